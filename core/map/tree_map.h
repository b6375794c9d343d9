// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/units/size_measure.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dirvek {

// How many levels of folders the folder map shows below its root.
inline constexpr int kMapLevels = 3;

// A folder as the folder map draws it: its size, and the folders below it
// down to the map's depth.
struct MapFolder {
    std::string path;
    std::uint64_t size = 0;
    bool unreadable = false; // it, or folders below it, could not be read: size is what could be counted
    std::vector<MapFolder> children;
};

// The tree a tree measurement gives, in measure: the measured folder at
// rootPath and the folders below it, each with the folders directly below
// it, the largest first.
MapFolder mapFolderOf(const TreeMeasurement& tree, const std::string& rootPath, SizeMeasure measure);

struct MapRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double area() const { return width * height; }
};

// One rectangle of the map.
struct MapTile {
    enum class Kind {
        Folder, // folder
        OwnFiles, // the files directly in folder, outside its subfolders
        Merged, // folders of folder each too small to draw, drawn as one
    };
    Kind kind = Kind::Folder;
    const MapFolder* folder = nullptr; // for OwnFiles and Merged, the folder they lie in
    MapRect rect;
    int depth = 1; // 1: directly in the map's root
    std::uint64_t size = 0; // what the area stands for
    std::size_t merged = 0; // for Merged, how many folders
};

// A squarified tree map of root's folders inside area: each folder a
// rectangle whose area is in proportion to its size, as near to a square as
// the layout allows, the largest first; below a folder, down to maxDepth,
// its own folders inside its rectangle (less inset on each side) with the
// files directly in it as one rectangle of its own. Folders whose rectangle
// would be smaller than minArea are drawn as one Merged rectangle, so that
// no rectangle is lost to rounding and none is drawn that no one could see.
// Folders of size 0 take no room, but for those that could not be read,
// which take a small place of their own (a hundredth of the room each),
// so that none is hidden. Tiles come parents first, each folder
// followed at once by the tiles inside it. Linear in the folders when each
// folder's own come largest first, as mapFolderOf() gives them; otherwise
// they are sorted on each layout.
//
// A window lays its map out again at each resize: the object keeps its
// buffers from one layout to the next, so that a map of 100,000 folders
// takes no fresh memory, and no time to fetch it, on the second.
class TreeMapLayout {
public:
    // The tiles stay valid until the next layout, as long as root lives.
    // header, when larger than inset, is the room left above a folder's
    // inside for its name, where the folder's rectangle is tall enough to
    // spare it (three headers); elsewhere inset stands there too.
    const std::vector<MapTile>& layout(const MapFolder& root, const MapRect& area, int maxDepth,
        double inset = 0, double minArea = 1, double header = 0);
    const std::vector<MapTile>& tiles() const { return m_tiles; }

    // One place in a folder's rectangle, before it is placed.
    struct Item {
        std::uint64_t size = 0; // what the tile says
        double weight = 0; // the share of the room it takes: its size, but for unreadable empty folders
        MapTile::Kind kind = MapTile::Kind::Folder;
        const MapFolder* folder = nullptr; // the folder itself, or for the others the one they lie in
        std::size_t merged = 0;
    };

private:
    void placeInside(const MapFolder& parent, const MapRect& rect, int depth);
    void squarify(std::size_t first, std::size_t end, MapRect rect, double scale, int depth);
    void place(const Item& item, const MapRect& rect, int depth);

    int m_maxDepth = 3;
    double m_inset = 0;
    double m_minArea = 1;
    double m_header = 0;
    std::vector<MapTile> m_tiles;
    // Each folder's items, one level's after the level above's: a stack
    // that grows with the deepest chain of folders, kept between layouts.
    std::vector<Item> m_items;
};

// The same, once: for a map laid out a single time.
std::vector<MapTile> layoutTreeMap(const MapFolder& root, const MapRect& area, int maxDepth, double inset = 0,
    double minArea = 1, double header = 0);

} // namespace dirvek
