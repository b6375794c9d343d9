// SPDX-License-Identifier: MIT
#include "platform/folder_list_backend.h"

#include "platform/win32/folder_search.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <cctype>

namespace dirvek::platform {

Result<std::vector<std::string>> readSubfolderNames(const std::string& path)
{
    // An empty systemPath() result is taken as a failure whose reason is in the last Windows
    // error.
    const std::wstring folder = systemPath(path);
    if (folder.empty())
        return lastWindowsError("opening folder", path);
    FolderSearch search(folder);
    std::vector<std::string> names;
    while (search.next()) {
        const FolderEntry& entry = search.entry();
        // Junctions and symbolic links to folders are not listed: the size
        // engine does not follow them.
        if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY)
            && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            names.push_back(toUtf8(entry.name));
    }
    // The operation is named "opening folder" when no name was gathered, otherwise "reading
    // folder"; the names found so far are dropped either way.
    if (search.error() != 0)
        return windowsError(search.error(), names.empty() ? "opening folder" : "reading folder", path);
    return names;
}

Result<Done> openFolderOnce(const std::string& path)
{
    const std::wstring folder = systemPath(path);
    if (folder.empty())
        return lastWindowsError("opening folder", path);
    // FolderSearch opens the folder and reads its first batch in its constructor, so this checks
    // both steps; the handle is closed when search goes out of scope.
    const FolderSearch search(folder);
    if (search.error() != 0)
        return windowsError(search.error(), "opening folder", path);
    return Done {};
}

char pathSeparator()
{
    return '\\';
}

const char* pathSeparators()
{
    return "\\/";
}

bool isPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Length of the part of path that is its root: "C:\x" gives 3, "C:" gives 2, "\\?\C:\x" gives 7,
// "\x" gives 1 and "x" gives 0.
std::size_t pathRootLength(const std::string& path)
{
    // A letter and a colon at `at`, with the separator after them when there is one.
    const auto letterRoot = [&](std::size_t at) -> std::size_t {
        if (path.size() < at + 2 || !std::isalpha(static_cast<unsigned char>(path[at]))
            || path[at + 1] != ':')
            return 0;
        return path.size() > at + 2 && isPathSeparator(path[at + 2]) ? at + 3 : at + 2;
    };
    // A "\\?\UNC\" prefix, or two leading separators that are not the "\\?\" prefix, starts a
    // share.
    if (path.rfind("\\\\?\\UNC\\", 0) == 0
        || (path.size() > 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])
            && path.rfind("\\\\?\\", 0) != 0)) {
        // A share: the server and the share name together are the root.
        std::size_t at = path.rfind("\\\\?\\UNC\\", 0) == 0 ? 8 : 2;
        // Scans the server name, steps over the separator after it, then scans the share name; the
        // separator after the share is not in the root. "\\?\UNC\srv\sh\x" gives 14, ending after
        // "sh".
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !isPathSeparator(path[at]))
                ++at;
            if (part == 0 && at < path.size())
                ++at;
        }
        return at;
    }
    if (path.rfind("\\\\?\\", 0) == 0)
        return letterRoot(4);
    if (const std::size_t letter = letterRoot(0))
        return letter;
    // Otherwise a single leading separator is the root, of length 1.
    return !path.empty() && isPathSeparator(path[0]) ? 1 : 0;
}

} // namespace dirvek::platform
