// SPDX-License-Identifier: MIT
#include "core/measure/tree_folder.h"

#include "core/drives/path_rules.h"

#include <algorithm>

namespace dirvek {
namespace {

    // Folders come depth first: those in folders[at] follow it, deeper than it.
    std::string firstUnreadableIn(const TreeMeasurement& tree, std::size_t at)
    {
        const FolderTotal& folder = tree.folders[at];
        if (liesBelow(tree.whole.firstUnreadable, folder.path))
            return tree.whole.firstUnreadable;
        std::string deepestHolding = folder.path;
        for (std::size_t i = at + 1; i < tree.folders.size() && tree.folders[i].depth > folder.depth; ++i) {
            const FolderTotal& below = tree.folders[i];
            if (!below.opened)
                return below.path;
            if (below.unreadableFolders > 0 && deepestHolding.size() < below.path.size())
                deepestHolding = below.path;
        }
        return deepestHolding;
    }

} // namespace

std::optional<Measurement> measurementOfTreeFolder(
    const TreeMeasurement& tree, const std::string& rootPath, const std::string& path)
{
    if (path == rootPath)
        return tree.whole;
    const auto found = std::find_if(tree.folders.begin(), tree.folders.end(),
        [&](const FolderTotal& total) { return total.path == path; });
    if (found == tree.folders.end())
        return std::nullopt;
    Measurement measurement;
    measurement.size = found->size;
    measurement.unreadableFolders = found->unreadableFolders;
    if (found->unreadableFolders > 0)
        measurement.firstUnreadable
            = firstUnreadableIn(tree, static_cast<std::size_t>(found - tree.folders.begin()));
    return measurement;
}

} // namespace dirvek
