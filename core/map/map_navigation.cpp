// SPDX-License-Identifier: MIT
#include "core/map/map_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dirvek {
namespace {

    // Layouts place tiles side by side to within rounding.
    constexpr double kSlack = 0.5;

    // How far a range lies from another along one axis; 0 when they overlap.
    double gapBetween(double start, double length, double otherStart, double otherLength)
    {
        return std::max({ 0.0, otherStart - (start + length), start - (otherStart + otherLength) });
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
        if (i == from || tiles[i].depth != tiles[from].depth)
            continue;
        const MapRect& there = tiles[i].rect;
        double ahead = 0; // how far beyond here's edge, along the direction
        double aside = 0; // how far off to the side
        switch (direction) {
        case MapDirection::Right:
            ahead = there.x - (here.x + here.width);
            aside = gapBetween(here.y, here.height, there.y, there.height);
            break;
        case MapDirection::Left:
            ahead = here.x - (there.x + there.width);
            aside = gapBetween(here.y, here.height, there.y, there.height);
            break;
        case MapDirection::Down:
            ahead = there.y - (here.y + here.height);
            aside = gapBetween(here.x, here.width, there.x, there.width);
            break;
        case MapDirection::Up:
            ahead = here.y - (there.y + there.height);
            aside = gapBetween(here.x, here.width, there.x, there.width);
            break;
        }
        if (ahead < -kSlack)
            continue;
        // Of tiles equally near, the one most in line with here's centre.
        const bool across = direction == MapDirection::Left || direction == MapDirection::Right;
        const double offCentre = across ? std::abs((there.y + there.height / 2) - (here.y + here.height / 2))
                                        : std::abs((there.x + there.width / 2) - (here.x + here.width / 2));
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
    while (index-- > 0) {
        if (tiles[index].depth == depth - 1)
            return index;
    }
    return std::nullopt;
}

std::optional<std::size_t> tileOfFolder(const std::vector<MapTile>& tiles, const std::string& path)
{
    const auto found = std::find_if(tiles.begin(), tiles.end(),
        [&](const MapTile& tile) { return tile.kind == MapTile::Kind::Folder && tile.folder->path == path; });
    if (found == tiles.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - tiles.begin());
}

} // namespace dirvek
