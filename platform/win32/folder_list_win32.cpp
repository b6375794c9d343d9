// SPDX-License-Identifier: MIT
#include "platform/folder_list.h"

#include "platform/folder_order.h"
#include "platform/system_error.h"
#include "platform/win32/folder_search.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace dirvek::platform {
namespace {

    bool isSeparator(char c)
    {
        return c == '\\' || c == '/';
    }

    // How many leading characters of path name its root: "C:\" (3), "C:" (2),
    // "\\server\share" up to the separator after the share, "\\?\C:\" (7), a
    // lone "\" (1); 0 for a relative path.
    std::size_t rootLength(const std::string& path)
    {
        const auto letterRoot = [&](std::size_t at) -> std::size_t {
            if (path.size() < at + 2 || !std::isalpha(static_cast<unsigned char>(path[at]))
                || path[at + 1] != ':')
                return 0;
            return path.size() > at + 2 && isSeparator(path[at + 2]) ? at + 3 : at + 2;
        };
        if (path.rfind("\\\\?\\UNC\\", 0) == 0
            || (path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1])
                && path.rfind("\\\\?\\", 0) != 0)) {
            // A share: the server and the share name together are the root.
            std::size_t at = path.rfind("\\\\?\\UNC\\", 0) == 0 ? 8 : 2;
            for (int part = 0; part < 2 && at < path.size(); ++part) {
                while (at < path.size() && !isSeparator(path[at]))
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
        return !path.empty() && isSeparator(path[0]) ? 1 : 0;
    }

    Result<std::vector<std::string>> readSubfolders(const std::string& path)
    {
        const std::wstring folder = systemPath(path);
        if (folder.empty())
            return lastWindowsError("opening folder", path);
        FolderSearch search(folder);
        std::vector<std::string> names;
        while (search.next()) {
            const WIN32_FIND_DATAW& entry = search.entry();
            // Junctions and symbolic links to folders are not listed: the size
            // engine does not follow them.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                names.push_back(toUtf8(entry.cFileName));
        }
        if (search.error() != 0)
            return windowsError(search.error(), names.empty() ? "opening folder" : "reading folder", path);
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
        const std::wstring folder = systemPath(path);
        if (folder.empty())
            return lastWindowsError("opening folder", path);
        const FolderSearch search(folder);
        if (search.error() != 0)
            return windowsError(search.error(), "opening folder", path);
        return Done {};
    } catch (...) {
        return exceptionError(std::current_exception(), "opening folder", path);
    }
}

std::string childPath(const std::string& parent, const std::string& name)
{
    if (parent.empty())
        return name;
    if (isSeparator(parent.back()))
        return parent + name;
    return parent + '\\' + name;
}

std::vector<std::string> pathChain(const std::string& path)
{
    std::vector<std::string> chain;
    const std::size_t root = rootLength(path);
    std::string current = path.substr(0, root);
    std::replace(current.begin(), current.end(), '/', '\\');
    if (!current.empty())
        chain.push_back(current);
    std::size_t position = root;
    while (position < path.size()) {
        std::size_t end = position;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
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
    const std::size_t root = rootLength(path);
    std::size_t end = path.size();
    while (end > root && isSeparator(path[end - 1]))
        --end;
    if (end == root)
        return path.substr(0, root);
    std::size_t begin = end;
    while (begin > root && !isSeparator(path[begin - 1]))
        --begin;
    return path.substr(begin, end - begin);
}

} // namespace dirvek::platform
