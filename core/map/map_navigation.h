// SPDX-License-Identifier: MIT
#pragma once

#include "core/map/tree_map.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace dirvek {

enum class MapDirection { Left, Right, Up, Down };

// The tile the arrow key for direction moves to from tiles[from]: of the
// tiles at the same depth, those lying wholly on that side of it, the
// nearest, a tile beside it in line counting nearer than one as far off to
// the side. nullopt at the map's edge.
std::optional<std::size_t> tileInDirection(
    const std::vector<MapTile>& tiles, std::size_t from, MapDirection direction);

// The topmost tile under the point (the deepest, as tiles come parents
// first); nullopt outside every tile.
std::optional<std::size_t> tileAt(const std::vector<MapTile>& tiles, double x, double y);

// The tile of the folder whose rectangle holds tiles[index]: the nearest
// before it one level up. nullopt for a tile of the top level, which lies in
// the map's root.
std::optional<std::size_t> enclosingTile(const std::vector<MapTile>& tiles, std::size_t index);

// The folder tiles[index] stands for (for files of a folder's own and
// folders merged, the folder they lie in) and the folder that holds it:
// root for the top level, nullptr for root itself, whose parent the map does
// not know. Both nullptr for an index past the tiles.
struct TileFolder {
    const MapFolder* folder = nullptr;
    const MapFolder* parent = nullptr;
};
TileFolder folderOfTile(const std::vector<MapTile>& tiles, const MapFolder& root, std::size_t index);

// The tile of the folder at path; nullopt when the map has none.
std::optional<std::size_t> tileOfFolder(const std::vector<MapTile>& tiles, const std::string& path);

} // namespace dirvek
