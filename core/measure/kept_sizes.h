// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// The memory the kept sizes may take; past it, the folders seen longest ago
// are dropped. About four million folders of ordinary names fit.
inline constexpr std::size_t kKeptSizesMemoryLimit = std::size_t { 256 } << 20;

// What a walk found of one folder, as kept.
struct KeptSize {
    SizePair size;
    std::uint64_t unreadableFolders = 0; // below the folder: its size misses them
    // Every folder below it, down to the deepest, is kept as well (no part of
    // the subtree has been dropped for memory, and the walk listed it all).
    bool subtreeKept = true;
};

// The totals of every folder the window's walks passed through, so that a
// folder measured as part of a larger one can be shown at once. Folders
// only, never files. Each folder costs a fixed record of under 50 bytes plus
// its own name: a path's leading part is stored once, in the folder above.
// Never shown as a checked number: whoever shows one measures it again.
// Not safe for use from several threads at once.
class KeptSizes {
public:
    // separators: what parts a path's components ("/" on Linux, "\\/" on
    // Windows). memoryLimit: see memoryUsed().
    explicit KeptSizes(std::string_view separators, std::size_t memoryLimit = kKeptSizesMemoryLimit);

    // Keeps what a walk of rootPath found: the whole for rootPath, and each
    // of tree.folders (paths below rootPath, depth first, as the engine lists
    // them). Whatever was kept below rootPath before is replaced, so a folder
    // the walk no longer met is gone. A cancelled walk keeps nothing. A folder
    // that could not be opened is kept as unknown (find() gives nothing), and
    // so is everything below it. Drops the folders seen longest ago when the
    // memory limit is passed.
    void keep(const std::string& rootPath, const TreeMeasurement& tree);

    // The kept size of path, nullopt when none is kept. Counts as seeing
    // path and the folders above it.
    std::optional<KeptSize> find(const std::string& path);

    // The kept tree of path down to depth levels, in the engine's form (paths
    // spelled as rootPath's children are, depth first, subfolders in the
    // order they were kept), when every folder within those levels is kept
    // and path's subtree is whole; nullopt otherwise. Counts as seeing path.
    std::optional<TreeMeasurement> treeOf(const std::string& path, int depth);

    // Forgets path and everything below it (a folder found gone).
    void drop(const std::string& path);

    // Folders kept now, and the bytes the store takes (its records and names,
    // as allocated).
    std::size_t folders() const;
    std::size_t memoryUsed() const;

private:
    struct Node;
    // ... implementation-defined
};

} // namespace dirvek
