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
    // Every folder kept counts as whole below (subtreeKept), so tree.folders
    // must reach every depth: a walk that stopped at a depth (the engine's
    // tree walk of 1 to 3 levels) must not be kept as it is, or treeOf()
    // would give its deepest folders as empty. Folders the walk left out on
    // purpose (other drives) are missing from treeOf() as from the walk.
    void keep(const std::string& rootPath, const TreeMeasurement& tree);

    // The kept size of path, nullopt when none is kept. Counts as seeing
    // path and the folders above it; the folders below path are then dropped
    // for memory only after those seen longer ago, since they are the ones
    // the user opens next.
    std::optional<KeptSize> find(const std::string& path);

    // The kept tree of path down to depth levels, in the engine's form (paths
    // spelled as rootPath's children are, depth first, subfolders in the
    // order they were kept), when every folder within those levels is kept
    // and path's subtree is whole; nullopt otherwise. Counts as seeing path.
    std::optional<TreeMeasurement> treeOf(const std::string& path, int depth);

    // Forgets path and everything below it (a folder found gone). The folders
    // above it keep their sizes but are no longer whole (subtreeKept false,
    // treeOf() nullopt) until a walk of one of them is kept again; so are
    // those above a folder that keep() adds where their own walk had none.
    void drop(const std::string& path);

    // Folders kept now (with a size, or as unknown: listed but not opened;
    // not the folders above a kept one, which only lead to it), and the bytes
    // the store takes (its records and names, as allocated). memoryUsed() is
    // at most the memory limit after keep() and drop(), unless the limit is
    // smaller than the few records any path needs.
    std::size_t folders() const;
    std::size_t memoryUsed() const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // One folder. Records point at each other by index, and a parent always
    // lies before its children in the vector. Stamps come from a counter that
    // every keep(), find() and treeOf() moves on; a folder's seen stamp is
    // never newer than its parent's.
    struct Node {
        std::uint64_t length = 0;
        std::uint64_t onDisk = 0;
        std::uint32_t parent = kNone;
        std::uint32_t firstChild = kNone;
        std::uint32_t nextSibling = kNone; // siblings in the order they were kept
        std::uint32_t nameOffset = 0; // in m_names
        std::uint32_t unreadableFolders = 0; // saturates
        std::uint32_t seen = 0; // the folder, or one below it, was last seen
        std::uint32_t wholeSeen = 0; // the folder was last seen with all below it
        std::uint16_t nameLength = 0;
        std::uint16_t flags = 0;
    };

    std::uint32_t nextStamp();
    std::string_view nameOf(const Node& node) const;
    std::uint32_t lookup(std::string_view path) const;
    std::uint32_t childNamed(std::uint32_t parent, std::string_view name) const;
    std::uint32_t append(std::uint32_t parent, std::string_view name, std::uint32_t stamp);
    std::uint32_t findOrCreate(std::string_view path, std::uint32_t stamp);
    void see(std::uint32_t node, std::uint32_t stamp);
    void markNotWhole(std::uint32_t node);
    void kill(std::uint32_t top);
    void killChildren(std::uint32_t node);
    void makeRoomFor(std::size_t nodes, std::size_t nameBytes);
    void compactIfDue();
    void dropSeenLongestAgo();
    void rebuild(std::vector<std::uint32_t>& keptMarks);

    std::string m_separators;
    std::size_t m_memoryLimit;
    std::vector<Node> m_nodes; // [0]: the top, above every root
    std::vector<char> m_names; // exact capacities, unlike std::string's
    std::size_t m_deadNodes = 0; // unreachable records, until the next rebuild
    std::size_t m_deadNameBytes = 0;
    std::size_t m_listed = 0; // folders()
    std::uint32_t m_stamp = 0;
};

} // namespace dirvek
