// SPDX-License-Identifier: MIT
#include "ui/widgets/folder_map_painter.h"

#include "ui/qt_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cmath>

namespace dirvek::ui {
namespace {

    // Pixel edges: a tile's sides rounded to whole device pixels, so that
    // neighbours meet without a seam or an overlap.
    QRect devicePixels(const MapRect& rect)
    {
        const int left = static_cast<int>(std::lround(rect.x));
        const int top = static_cast<int>(std::lround(rect.y));
        const int right = static_cast<int>(std::lround(rect.x + rect.width));
        const int bottom = static_cast<int>(std::lround(rect.y + rect.height));
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

    // Black or white, whichever reads better on fill.
    QColor textOn(const QColor& fill)
    {
        const double luminance = 0.2126 * fill.redF() + 0.7152 * fill.greenF() + 0.0722 * fill.blueF();
        return luminance > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
    }

    QColor fillOf(const MapTile& tile)
    {
        const QColor level = levelColour(tile.depth);
        switch (tile.kind) {
        case MapTile::Kind::OwnFiles:
            return level.lighter(135);
        case MapTile::Kind::Merged:
            return QColor(0x99, 0x99, 0x99);
        case MapTile::Kind::Folder:
            break;
        }
        return level;
    }

    // A folder with folders drawn inside names itself on one line, in the
    // header above them; any other tile on two, where they fit. A name that
    // does not fit loses its end, not its middle: names are told apart by
    // their start ("google-clo…"), and the tool tip gives the whole path.
    void drawLabel(QPainter& painter, const MapTile& tile, const QRectF& logical, bool headerOnly,
        const FolderMapLook& look, const QFontMetricsF& metrics)
    {
        const qreal line = metrics.height();
        const qreal room = logical.width() - 6;
        if (room < metrics.averageCharWidth() * 4 || logical.height() < line + 2)
            return;
        const MapTileLabel label = mapTileLabel(tile, look.text);
        painter.setPen(textOn(fillOf(tile)));
        const QRectF first(logical.left() + 3, logical.top() + 1, room, line);
        if (headerOnly) {
            // The size whole where it fits beside the name, the name shortened first.
            const QString size = QStringLiteral("  ") + toQt(label.size);
            const qreal sizeWidth = metrics.horizontalAdvance(size);
            const bool withSize = room >= sizeWidth + metrics.averageCharWidth() * 6;
            const QString name
                = metrics.elidedText(toQt(label.name), Qt::ElideRight, withSize ? room - sizeWidth : room);
            painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, withSize ? name + size : name);
            return;
        }
        painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(toQt(label.name), Qt::ElideRight, room));
        // A size cut short would read as another size: whole, or not at all.
        const QString size = toQt(label.size);
        if (logical.height() >= 2 * line + 4 && metrics.horizontalAdvance(size) <= room)
            painter.drawText(first.translated(0, line), Qt::AlignLeft | Qt::AlignVCenter, size);
    }

} // namespace

QColor levelColour(int depth)
{
    // Sky blue, orange and bluish green of the Okabe-Ito set, which keep
    // apart under protanopia, deuteranopia and tritanopia, with falling
    // lightness so that they stay apart in grey too.
    static const std::array<QColor, 3> colours { QColor(0x9f, 0xd4, 0xf3), QColor(0xe6, 0x9f, 0x00),
        QColor(0x00, 0x7a, 0x5a) };
    return colours[static_cast<std::size_t>(std::clamp(depth, 1, 3) - 1)];
}

qreal mapHeaderHeight(const QFont& font, qreal devicePixelRatio)
{
    return std::ceil((QFontMetricsF(font).height() + 2) * devicePixelRatio);
}

QRectF logicalRect(const MapTile& tile, qreal devicePixelRatio)
{
    const QRect pixels = devicePixels(tile.rect);
    return QRectF(pixels.left() / devicePixelRatio, pixels.top() / devicePixelRatio,
        (pixels.width()) / devicePixelRatio, (pixels.height()) / devicePixelRatio);
}

void paintFolderMap(QPainter& painter, const std::vector<MapTile>& tiles, const FolderMapLook& look)
{
    const qreal ratio = look.devicePixelRatio;
    const QColor frame = look.palette.color(QPalette::Window).darker(170);
    const QFontMetricsF metrics(look.font);
    const qreal labelWidth = metrics.averageCharWidth() * 4 * ratio;
    const qreal labelHeight = (metrics.height() + 2) * ratio;
    painter.setFont(look.font);

    // Filled in device pixels, with no scaling to round.
    painter.save();
    painter.resetTransform();
    painter.scale(1 / ratio, 1 / ratio);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const MapTile& tile : tiles) {
        const QRect pixels = devicePixels(tile.rect);
        if (pixels.isEmpty())
            continue;
        const QColor fill = fillOf(tile);
        if (pixels.width() < 3 || pixels.height() < 3) {
            painter.fillRect(pixels, fill);
            continue;
        }
        painter.fillRect(pixels, frame);
        const QRect inside = pixels.adjusted(1, 1, -1, -1);
        painter.fillRect(inside, fill);
        if (tile.kind == MapTile::Kind::Merged)
            painter.fillRect(inside, QBrush(QColor(0x55, 0x55, 0x55), Qt::Dense6Pattern));
        if (tile.kind == MapTile::Kind::Folder && tile.folder->unreadable)
            painter.fillRect(inside, QBrush(QColor(0xd5, 0x5e, 0x00), Qt::BDiagPattern));
    }
    painter.restore();

    // Words in logical pixels, where they fit: few tiles are that large.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const MapTile& tile = tiles[i];
        if (tile.rect.width < labelWidth || tile.rect.height < labelHeight)
            continue;
        const bool holdsTiles = i + 1 < tiles.size() && tiles[i + 1].depth > tile.depth;
        if (holdsTiles && tile.rect.height < 3 * labelHeight)
            continue; // no header: its folders fill it
        drawLabel(painter, tile, logicalRect(tile, ratio), holdsTiles, look, metrics);
    }

    if (look.selected && *look.selected < tiles.size()) {
        const QRectF ring = logicalRect(tiles[*look.selected], ratio);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look.palette.color(QPalette::Highlight), 3));
        painter.drawRect(ring.adjusted(1.5, 1.5, -1.5, -1.5));
        painter.setPen(QPen(look.palette.color(QPalette::HighlightedText), 1, Qt::DashLine));
        painter.drawRect(ring.adjusted(3.5, 3.5, -3.5, -3.5));
    }
}

} // namespace dirvek::ui
