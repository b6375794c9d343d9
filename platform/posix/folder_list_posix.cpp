// SPDX-License-Identifier: MIT
#include "platform/folder_list.h"

#include "platform/folder_order.h"
#include "platform/posix/folder_entries.h"
#include "platform/posix/system_calls.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace dirvek::platform {

namespace {

    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

    constexpr std::size_t entryBufferSize = 32 * 1024;

    Result<std::vector<std::string>> readSubfolders(const std::string& path)
    {
        const SystemCalls& calls = systemCalls();
        const ScopedHandle folder(calls, calls.openAt(AT_FDCWD, path.c_str(), folderFlags));
        if (folder.fd() < 0)
            return systemError(errno, "opening folder", path);

        std::vector<std::string> names;
        const auto buffer = std::make_unique_for_overwrite<char[]>(entryBufferSize);
        for (;;) {
            const long length = calls.readEntries(folder.fd(), buffer.get(), entryBufferSize);
            if (length == 0)
                break;
            if (length < 0)
                return systemError(errno, "reading folder", path);
            forEachFolderEntry(buffer.get(), length, [&](const FolderEntry& entry) {
                bool isFolder = entry.type == DT_DIR;
                if (entry.type == DT_UNKNOWN) {
                    // Some file systems (older XFS, some network ones) do not fill d_type.
                    struct stat info { };
                    isFolder = calls.statAt(folder.fd(), entry.name, &info, AT_SYMLINK_NOFOLLOW) == 0
                        && S_ISDIR(info.st_mode);
                }
                if (isFolder)
                    names.emplace_back(entry.name);
            });
        }
        std::sort(names.begin(), names.end(), folderNameLess);
        return names;
    }

} // namespace

Result<std::vector<std::string>> listSubfolders(const std::string& path)
{
    try {
        return readSubfolders(path);
    } catch (...) {
        return exceptionError(std::current_exception(), "reading folder", path);
    }
}

Result<Done> checkFolder(const std::string& path)
{
    try {
        const SystemCalls& calls = systemCalls();
        const ScopedHandle folder(calls, calls.openAt(AT_FDCWD, path.c_str(), folderFlags));
        if (folder.fd() < 0)
            return systemError(errno, "opening folder", path);
        return Done {};
    } catch (...) {
        return exceptionError(std::current_exception(), "opening folder", path);
    }
}

std::string childPath(const std::string& parent, const std::string& name)
{
    if (parent.empty())
        return name;
    if (parent.back() == '/')
        return parent + name;
    return parent + '/' + name;
}

std::vector<std::string> pathChain(const std::string& path)
{
    std::vector<std::string> chain;
    std::string current;
    std::size_t position = 0;
    if (!path.empty() && path.front() == '/') {
        current = "/";
        chain.push_back(current);
        position = 1;
    }
    while (position < path.size()) {
        std::size_t end = path.find('/', position);
        if (end == std::string::npos)
            end = path.size();
        if (end > position) {
            current = childPath(current, path.substr(position, end - position));
            chain.push_back(current);
        }
        position = end + 1;
    }
    return chain;
}

std::string leafName(const std::string& path)
{
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    if (end == 1 && path[0] == '/')
        return "/";
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(begin, end - begin);
}

} // namespace dirvek::platform
