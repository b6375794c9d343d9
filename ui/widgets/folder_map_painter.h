// SPDX-License-Identifier: MIT
#pragma once

#include "core/map/map_text.h"
#include "core/map/tree_map.h"

#include <QColor>
#include <QFont>
#include <QPalette>

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace dirvek::ui {

// How the folder map is drawn. Tiles are laid out in device pixels, so that
// every edge falls on a pixel at any scale: 100 %, 150 % or 200 %.
struct FolderMapLook {
    qreal devicePixelRatio = 1;
    QPalette palette; // the window's: the theme's light or dark colours
    QFont font;
    MapTextStyle text;
    std::optional<std::size_t> selected;
};

// The map's geometry, in logical pixels as the window's style knows them:
// what the layout leaves round a folder's inside and above it for its name.
inline constexpr qreal kMapInset = 3;
// The colour of a level, 1 to 3: from a set told apart by people with each
// of the common forms of colour blindness, and by their lightness alone
// (each darker than the one above it), on light and dark themes alike.
QColor levelColour(int depth);

// The header above a folder's inside, in device pixels, for font at ratio.
qreal mapHeaderHeight(const QFont& font, qreal devicePixelRatio);

// Draws tiles (laid out in device pixels) with painter, which draws in
// logical pixels of a surface of look.devicePixelRatio: each tile filled in
// its level's colour and framed, files of a folder's own lighter, merged
// folders dotted and folders that could not be wholly read hatched, each
// named with its size where the words fit; the selected tile ringed in the
// palette's highlight.
void paintFolderMap(QPainter& painter, const std::vector<MapTile>& tiles, const FolderMapLook& look);

// A tile's rectangle in logical pixels, as the painter draws it.
QRectF logicalRect(const MapTile& tile, qreal devicePixelRatio);

} // namespace dirvek::ui
