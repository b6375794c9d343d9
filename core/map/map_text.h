// SPDX-License-Identifier: MIT
#pragma once

#include "core/map/tree_map.h"
#include "core/units/number_format.h"
#include "core/units/size_measure.h"

#include <string>

namespace dirvek {

// What the folder map says of a tile, sizes in the unit at unitIndex in
// measure.
struct MapTextStyle {
    int unitIndex = 1;
    NumberFormat format;
    SizeMeasure measure = SizeMeasure::Length;
};

// The tile's whole name, for its tool tip and for a screen reader: the path
// and the size, and for a folder that could not be wholly read that its size
// is what could be counted.
//   "/usr/share, 1,500 Kilobytes"
//   "Files in /usr/share, 12 Kilobytes"
//   "37 smaller folders in /usr/share, 3 Kilobytes"
//   "/root/private, 0 Kilobytes, some folders could not be read"
std::string mapTileName(const MapTile& tile, const MapTextStyle& style);

// The two lines drawn in a tile where they fit: its last name (or "Files",
// or "37 folders") and its size.
struct MapTileLabel {
    std::string name;
    std::string size;
};
MapTileLabel mapTileLabel(const MapTile& tile, const MapTextStyle& style);

// The line above the map: the root's path and size, as the folder size line.
std::string mapRootLine(const MapFolder& root, const MapTextStyle& style);

} // namespace dirvek
