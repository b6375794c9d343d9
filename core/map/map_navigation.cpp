// SPDX-License-Identifier: MIT
#include "core/map/map_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dirvek {
namespace {

    // Layouts place tiles side by side to within rounding.
    constexpr double kSlack = 0.5;

    // Where a rectangle lies on one axis.
    struct Span {
        double start = 0;
        double length = 0;
        double end() const { return start + length; }
        double middle() const { return start + length / 2; }
    };

    // Its span on the axis a direction moves along.
    Span along(const MapRect& rect, MapDirection direction)
    {
        // Left and Right move along x, so the span is taken from x and width; Up and Down use y
        // and height.
        const bool across = direction == MapDirection::Left || direction == MapDirection::Right;
        return across ? Span { rect.x, rect.width } : Span { rect.y, rect.height };
    }

    // Returns the perpendicular axis. Only the axis matters to along(), not the sign, so Down
    // stands for y and Right for x.
    MapDirection sideways(MapDirection direction)
    {
        const bool across = direction == MapDirection::Left || direction == MapDirection::Right;
        return across ? MapDirection::Down : MapDirection::Right;
    }

    // Right and Down move toward larger coordinates, so there ahead is measured from here's end;
    // for Left and Up it is measured from here's start.
    bool forward(MapDirection direction)
    {
        return direction == MapDirection::Right || direction == MapDirection::Down;
    }

} // namespace

std::optional<std::size_t> tileInDirection(
    const std::vector<MapTile>& tiles, std::size_t from, MapDirection direction)
{
    if (from >= tiles.size())
        return std::nullopt;
    const MapRect& here = tiles[from].rect;
    std::optional<std::size_t> best;
    double bestScore = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Only tiles at the same depth are candidates, so a move never enters or leaves a folder.
        if (i == from || tiles[i].depth != tiles[from].depth)
            continue;
        const MapRect& there = tiles[i].rect;
        const Span hereAlong = along(here, direction);
        const Span thereAlong = along(there, direction);
        const Span hereAside = along(here, sideways(direction));
        const Span thereAside = along(there, sideways(direction));
        // How far beyond here's edge, in the direction; how far off to the side.
        const double ahead
            = forward(direction) ? thereAlong.start - hereAlong.end() : hereAlong.start - thereAlong.end();
        // The gap between the two spans on the other axis; it is 0 when they overlap.
        const double aside
            = std::max({ 0.0, thereAside.start - hereAside.end(), hereAside.start - thereAside.end() });
        // A tile that reaches back past here's edge by more than kSlack lies behind or beside it,
        // not ahead. The slack lets tiles that touch, up to rounding, still count.
        if (ahead < -kSlack)
            continue;
        // Of tiles equally near, the one most in line with here's centre.
        const double offCentre = std::abs(thereAside.middle() - hereAside.middle());
        // For example, a tile 10 ahead and in line scores 10 plus a little, while one 2 ahead but
        // 5 to the side scores 2 + 10 = 12, so the in-line tile wins. Because the comparison is
        // strict, the lower index wins on equal scores.
        const double score = std::max(ahead, 0.0) + 2 * aside + offCentre / 1024;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

std::optional<std::size_t> tileAt(const std::vector<MapTile>& tiles, double x, double y)
{
    // The walk starts at the end: tiles come parents first, so the first hit is the deepest. Right
    // and bottom edges are excluded, so a point on a shared edge falls in one tile only.
    for (std::size_t i = tiles.size(); i-- > 0;) {
        const MapRect& r = tiles[i].rect;
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> enclosingTile(const std::vector<MapTile>& tiles, std::size_t index)
{
    if (index >= tiles.size())
        return std::nullopt;
    const int depth = tiles[index].depth;
    // This relies on each folder's tiles following it, so the nearest earlier tile one level up is
    // the one that encloses it. A depth-1 tile finds no depth-0 tile and gets nullopt.
    while (index-- > 0) {
        if (tiles[index].depth == depth - 1)
            return index;
    }
    return std::nullopt;
}

TileFolder folderOfTile(const std::vector<MapTile>& tiles, const MapFolder& root, std::size_t index)
{
    if (index >= tiles.size())
        return {};
    // The folder whose rectangle holds the tile at at: the root for the top level.
    const auto around = [&](std::optional<std::size_t> at) { return at ? tiles[*at].folder : &root; };
    const std::optional<std::size_t> enclosing = enclosingTile(tiles, index);
    // A Folder tile stands for its own folder; its parent is the enclosing tile's folder, or root
    // at the top level.
    if (tiles[index].kind == MapTile::Kind::Folder)
        return { tiles[index].folder, around(enclosing) };
    // An OwnFiles or Merged tile at the top level lies in root itself, whose parent the map does
    // not know.
    if (!enclosing)
        return { &root, nullptr };
    // An OwnFiles or Merged tile stands for its enclosing folder; the parent comes from that
    // tile's own enclosing tile.
    return { tiles[*enclosing].folder, around(enclosingTile(tiles, *enclosing)) };
}

std::optional<std::size_t> tileOfFolder(const std::vector<MapTile>& tiles, const std::string& path)
{
    // The first Folder tile whose path equals path exactly, compared as plain strings.
    const auto found = std::find_if(tiles.begin(), tiles.end(),
        [&](const MapTile& tile) { return tile.kind == MapTile::Kind::Folder && tile.folder->path == path; });
    if (found == tiles.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - tiles.begin());
}

} // namespace dirvek
