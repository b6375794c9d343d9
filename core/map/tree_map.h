// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/units/size_measure.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dirvek {

// A folder as the folder map draws it: its size, and the folders below it
// down to the map's depth.
struct MapFolder {
    std::string path;
    std::uint64_t size = 0;
    bool unreadable = false; // it, or folders below it, could not be read: size is what could be counted
    std::vector<MapFolder> children;
};

// The tree a tree measurement gives, in measure: the measured folder at
// rootPath and the folders below it, each with the folders directly below it.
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
// Folders of size 0 take no room. Tiles come parents first, each folder
// before the folders inside it. Linear in the folders after sorting each
// folder's own: 100,000 folders lay out in a few milliseconds.
std::vector<MapTile> layoutTreeMap(
    const MapFolder& root, const MapRect& area, int maxDepth, double inset = 0, double minArea = 1);

} // namespace dirvek
