// SPDX-License-Identifier: MIT
#include "platform/folder_list.h"

#include "platform/system_error.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dirvek::platform {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Names that differ only in case fall back to their raw bytes, so the order
// does not depend on the order the file system hands them out.
bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const auto foldedLess = [](char x, char y) {
        return foldAscii(static_cast<unsigned char>(x)) < foldAscii(static_cast<unsigned char>(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), foldedLess))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), foldedLess))
        return false;
    return a < b;
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

Result<std::vector<std::string>> listSubfolders(const std::string& path)
{
    const int fd = ::open(path.c_str(), folderFlags);
    if (fd < 0)
        return systemError(errno, "opening folder", path);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return systemError(error, "opening folder", path);
    }

    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // Some file systems (older XFS, some network ones) do not fill d_type.
            struct stat info {};
            isFolder = ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        return systemError(readError, "reading folder", path);

    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

Result<Done> checkFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), folderFlags);
    if (fd < 0)
        return systemError(errno, "opening folder", path);
    ::close(fd);
    return Done{};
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
