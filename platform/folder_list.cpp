// SPDX-License-Identifier: MIT
#include "platform/folder_list.h"

#include "platform/folder_list_backend.h"
#include "platform/folder_order.h"
#include "platform/system_error.h"

#include <algorithm>

namespace dirvek::platform {

// Names are sorted with folderNameLess only when the read succeeded. A throw becomes an error with
// "reading folder" and path.
Result<std::vector<std::string>> listSubfolders(const std::string& path)
{
    return withErrorsCaught("reading folder", path, [&] {
        Result<std::vector<std::string>> names = readSubfolderNames(path);
        if (names)
            std::sort(names.value().begin(), names.value().end(), folderNameLess);
        return names;
    });
}

Result<Done> checkFolder(const std::string& path)
{
    return withErrorsCaught("opening folder", path, [&] { return openFolderOnce(path); });
}

// An empty parent gives name alone, and a parent already ending in a separator gets none added;
// otherwise pathSeparator() joins them, so "/a" and "b" give "/a" followed by that separator and
// "b".
std::string childPath(const std::string& parent, const std::string& name)
{
    if (parent.empty())
        return name;
    if (isPathSeparator(parent.back()))
        return parent + name;
    return parent + pathSeparator() + name;
}

// Every folder from the root down to path, each built with childPath(), so empty parts from
// doubled or trailing separators are skipped and every separator becomes pathSeparator(). For
// "/a//b/" with a root of "/", the chain is "/", "/a", "/a/b".
std::vector<std::string> pathChain(const std::string& path)
{
    std::vector<std::string> chain;
    const std::size_t root = pathRootLength(path);
    std::string current = path.substr(0, root);
    std::replace_if(current.begin(), current.end(), isPathSeparator, pathSeparator());
    if (!current.empty())
        chain.push_back(current);
    std::size_t position = root;
    while (position < path.size()) {
        std::size_t end = position;
        while (end < path.size() && !isPathSeparator(path[end]))
            ++end;
        if (end > position) {
            current = childPath(current, path.substr(position, end - position));
            chain.push_back(current);
        }
        position = end + 1;
    }
    return chain;
}

// Trailing separators are ignored, so "/a/b/" gives "b". A path that is only its root, with or
// without trailing separators, gives the root itself.
std::string leafName(const std::string& path)
{
    const std::size_t root = pathRootLength(path);
    std::size_t end = path.size();
    while (end > root && isPathSeparator(path[end - 1]))
        --end;
    if (end == root)
        return path.substr(0, root);
    std::size_t begin = end;
    while (begin > root && !isPathSeparator(path[begin - 1]))
        --begin;
    return path.substr(begin, end - begin);
}

} // namespace dirvek::platform
