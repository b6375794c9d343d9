// SPDX-License-Identifier: MIT
#include "platform/folder_list_backend.h"

#include "platform/posix/folder_entries.h"
#include "platform/posix/system_calls.h"
#include "platform/system_error.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace dirvek::platform {

namespace {

    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

    constexpr std::size_t entryBufferSize = 32 * 1024;

} // namespace

Result<std::vector<std::string>> readSubfolderNames(const std::string& path)
{
    const SystemCalls& calls = systemCalls();
    // The path is resolved against the working folder when relative, and O_DIRECTORY makes a path
    // naming anything but a folder fail here with an error.
    const ScopedHandle folder(calls, calls.openAt(AT_FDCWD, path.c_str(), folderFlags));
    if (folder.fd() < 0)
        return systemError(errno, "opening folder", path);

    std::vector<std::string> names;
    const auto buffer = std::make_unique_for_overwrite<char[]>(entryBufferSize);
    for (;;) {
        // Each call fills the buffer with as many entries as fit and carries on from where the
        // last call stopped; 0 marks the end of the folder and a negative value an error.
        const long length = calls.readEntries(folder.fd(), buffer.get(), entryBufferSize);
        if (length == 0)
            break;
        // An error partway through discards the names already gathered.
        if (length < 0)
            return systemError(errno, "reading folder", path);
        forEachFolderEntry(buffer.get(), length, [&](const FolderEntry& entry) {
            bool isFolder = entry.type == DT_DIR;
            if (entry.type == DT_UNKNOWN) {
                // Some file systems (older XFS, some network ones) do not fill d_type.
                struct stat info { };
                // A symbolic link to a folder counts as no folder, since the stat does not follow
                // it, and an entry whose stat fails (removed since the read) is dropped.
                isFolder = calls.statAt(folder.fd(), entry.name, &info, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISDIR(info.st_mode);
            }
            if (isFolder)
                names.emplace_back(entry.name);
        });
    }
    // Names come in the order the file system listed them, unsorted.
    return names;
}

Result<Done> openFolderOnce(const std::string& path)
{
    const SystemCalls& calls = systemCalls();
    // The folder is only opened and then let go, to learn whether it can be opened at all.
    const ScopedHandle folder(calls, calls.openAt(AT_FDCWD, path.c_str(), folderFlags));
    if (folder.fd() < 0)
        return systemError(errno, "opening folder", path);
    return Done {};
}

char pathSeparator()
{
    return '/';
}

const char* pathSeparators()
{
    return "/";
}

bool isPathSeparator(char c)
{
    return c == '/';
}

std::size_t pathRootLength(const std::string& path)
{
    // An absolute path has a root of one character, and a relative or empty one has none.
    return !path.empty() && path.front() == '/' ? 1 : 0;
}

} // namespace dirvek::platform
