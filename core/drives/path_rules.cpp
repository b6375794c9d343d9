// SPDX-License-Identifier: MIT
#include "core/drives/path_rules.h"

#include <algorithm>
#include <cctype>

namespace dirvek {
namespace {

    bool isSeparator(char c)
    {
        return c == '/' || c == '\\';
    }

    bool sameChar(char a, char b, bool ignoreCase)
    {
        if (!ignoreCase)
            return a == b;
        // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
        // values, which is undefined.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    }

    // A root such as "C:\" names a drive letter, whose case does not matter.
    bool isLetterRoot(const std::string& root)
    {
        // Both "C:\" and "c:" count as letter roots.
        return root.size() >= 2 && std::isalpha(static_cast<unsigned char>(root[0])) && root[1] == ':';
    }

    bool rootHolds(const std::string& root, const std::string& path)
    {
        // An empty root never holds any path.
        if (root.empty() || path.size() < root.size())
            return false;
        const bool ignoreCase = isLetterRoot(root);
        for (std::size_t i = 0; i < root.size(); ++i) {
            if (!sameChar(root[i], path[i], ignoreCase))
                return false;
        }
        // Root "/" ends with a separator, so it holds "/home". Root "/home" holds "/home" and
        // "/home/a", but not "/homes", whose next character is no separator.
        if (path.size() == root.size() || isSeparator(root.back()))
            return true;
        return isSeparator(path[root.size()]);
    }

} // namespace

const Drive* driveHolding(const std::string& path, const std::vector<Drive>& drives)
{
    const Drive* best = nullptr;
    for (const Drive& drive : drives) {
        // The strict > keeps the first of equally long roots. The longest match wins, so "/home"
        // beats "/" for "/home/a".
        if (rootHolds(drive.root, path) && (!best || drive.root.size() > best->root.size()))
            best = &drive;
    }
    return best;
}

bool liesBelow(const std::string& path, const std::string& folder)
{
    // This comparison is case-sensitive, unlike rootHolds. Requiring path to be longer means a
    // folder never lies below itself.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return isSeparator(folder.back()) || isSeparator(path[folder.size()]);
}

bool isDriveRoot(const std::string& path, const std::vector<Drive>& drives)
{
    // Equal length together with rootHolds means path is the whole root. For a letter root case is
    // ignored, so "c:\" matches "C:\".
    return std::any_of(drives.begin(), drives.end(),
        [&](const Drive& drive) { return drive.root.size() == path.size() && rootHolds(drive.root, path); });
}

} // namespace dirvek
