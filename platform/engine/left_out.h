// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace dirvek::platform {

// The folders a walk must not enter, held as names below the measured
// folder, so that a worker decides on a subfolder by comparing its name only
// while its parent lies on the way to one of them.
class LeftOutFolders {
public:
    // A folder on the way to a left-out folder, or a left-out folder itself.
    struct Node {
        std::string name;
        bool leftOut = false; // when true, children is empty
        std::vector<Node> children;

        // The child of that name; null when nothing below it is left out.
        const Node* child(const char* childName) const;
    };

    // Keeps the paths of leftOut that lie strictly below root. Paths are
    // compared by their components ("//" and "/./" ignored, ".." taken back
    // without looking at the disk), to the root as spelled and, when
    // realRoot is not empty, to the root with its links resolved.
    LeftOutFolders(
        const std::string& root, const std::string& realRoot, const std::vector<std::string>& leftOut);

    // The measured folder's node; null when nothing below it is left out.
    const Node* root() const { return m_root.children.empty() ? nullptr : &m_root; }

private:
    Node m_root;
};

} // namespace dirvek::platform
