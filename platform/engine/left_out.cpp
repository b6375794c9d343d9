// SPDX-License-Identifier: MIT
#include "platform/engine/left_out.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace dirvek::platform {

namespace {

    struct Components {
        bool absolute = false;
        std::vector<std::string> names;
    };

    Components componentsOf(const std::string& path)
    {
        Components result;
        // Tracing "/a/./b//../c": absolute is true, the names read are "", "a", ".", "b", "", ".."
        // and "c", the empty and "." ones are skipped, and ".." drops "b", leaving a and c.
        result.absolute = !path.empty() && path.front() == '/';
        std::size_t position = 0;
        // The test is "<=" so that the name after the last slash is read too; a trailing slash
        // yields one empty name, which is skipped, and then position passes the end.
        while (position <= path.size()) {
            std::size_t end = path.find('/', position);
            if (end == std::string::npos)
                end = path.size();
            const std::string name = path.substr(position, end - position);
            if (name == "..") {
                // A ".." takes back the name before it, but not an earlier "..": in a relative
                // path such as "../../x" both are kept, while above "/" they are dropped.
                if (!result.names.empty() && result.names.back() != "..")
                    result.names.pop_back();
                else if (!result.absolute)
                    result.names.push_back(name);
            } else if (!name.empty() && name != ".") {
                result.names.push_back(name);
            }
            position = end + 1;
        }
        return result;
    }

    // The names of path below root; nothing when path is not strictly below it.
    std::optional<std::vector<std::string>> namesBelow(const Components& root, const Components& path)
    {
        // The root must match on both absoluteness and every leading name, and the path must be
        // longer. Root a/b with path a/b/c/d gives c and d; the root itself gives nothing.
        if (root.absolute != path.absolute || path.names.size() <= root.names.size()
            || !std::equal(root.names.begin(), root.names.end(), path.names.begin()))
            return std::nullopt;
        return std::vector<std::string>(
            path.names.begin() + static_cast<std::ptrdiff_t>(root.names.size()), path.names.end());
    }

    // Adds the path of names below the root to the tree, making missing folders on the way.
    void insert(LeftOutFolders::Node& root, const std::vector<std::string>& names)
    {
        LeftOutFolders::Node* node = &root;
        for (const std::string& name : names) {
            // The walk stops at a left-out ancestor, so a later path below one already kept adds
            // nothing.
            if (node->leftOut)
                return; // a folder above is left out already, and with it everything below
            auto found = std::find_if(node->children.begin(), node->children.end(),
                [&](const LeftOutFolders::Node& child) { return child.name == name; });
            if (found == node->children.end()) {
                node->children.push_back({ name, false, {} });
                // The iterator is taken afresh after push_back, which may have moved the vector's
                // elements.
                found = node->children.end() - 1;
            }
            node = &*found;
        }
        // Marks the end of the path as left out. Its children are cleared because everything below
        // it is left out anyway, which keeps the rule on Node::leftOut.
        node->leftOut = true;
        node->children.clear();
    }

} // namespace

// A linear search by name; a worker asks only while its parent is on a node of this tree.
const LeftOutFolders::Node* LeftOutFolders::Node::child(const char* childName) const
{
    for (const Node& node : children) {
        if (std::strcmp(node.name.c_str(), childName) == 0)
            return &node;
    }
    return nullptr;
}

LeftOutFolders::LeftOutFolders(
    const std::string& root, const std::string& realRoot, const std::vector<std::string>& leftOut)
{
    // The root as spelled comes first and the resolved root second. A left-out path is kept below
    // the first spelling that holds it; the break stops it being inserted twice.
    std::vector<Components> roots { componentsOf(root) };
    if (!realRoot.empty())
        roots.push_back(componentsOf(realRoot));
    for (const std::string& path : leftOut) {
        const Components components = componentsOf(path);
        for (const Components& spelling : roots) {
            if (const auto names = namesBelow(spelling, components)) {
                insert(m_root, *names);
                break;
            }
        }
    }
}

} // namespace dirvek::platform
