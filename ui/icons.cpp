// SPDX-License-Identifier: MIT
#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace dirvek::ui {
namespace {

QPixmap blank(int width, int height)
{
    // A new QPixmap's contents are undefined, so it is filled with transparent before anything is
    // drawn on it.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A disk with a slice taken out: the share of space a folder holds.
QPixmap programPicture(int size)
{
    QPixmap pixmap = blank(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The disk is inset by 6% on each side so the outline pen stays inside the pixmap.
    const QRectF disk(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    p.setPen(QPen(QColor(0, 60, 120), size / 24.0));
    p.setBrush(QColor(40, 120, 200));
    p.drawEllipse(disk);
    p.setBrush(QColor(250, 190, 40));
    // Qt measures angles in sixteenths of a degree: the slice starts at 12 o'clock (90°), and the
    // negative span sweeps 110° clockwise.
    p.drawPie(disk, 90 * 16, -110 * 16);
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    // Several sizes are added so the icon can use a picture drawn at or near each size it is shown
    // at.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(programPicture(size));
    return icon;
}

QPixmap toolbarImage(const QString& key)
{
    QPixmap pixmap = blank(16, 16);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 40, 40));
    // The page is a white 9 x 11 rectangle with three ruled lines, drawn at offset (x, y) so that
    // Copy can draw two overlapping pages.
    const auto page = [&](int x, int y) {
        p.setBrush(Qt::white);
        p.drawRect(x, y, 9, 11);
        p.drawLine(x + 2, y + 3, x + 7, y + 3);
        p.drawLine(x + 2, y + 5, x + 7, y + 5);
        p.drawLine(x + 2, y + 7, x + 7, y + 7);
    };
    if (key == QLatin1String("New")) {
        page(3, 2);
    } else if (key == QLatin1String("Open")) {
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 3, 5, 1);
    } else if (key == QLatin1String("Save")) {
        p.setBrush(QColor(60, 90, 160));
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Qt::white);
        p.drawRect(4, 2, 7, 5);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(4, 9, 7, 5);
    } else if (key == QLatin1String("Print")) {
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(1, 6, 13, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 7, 4);
    } else if (key == QLatin1String("Copy")) {
        page(1, 1);
        page(6, 4);
    }
    // A key not listed above yields a blank transparent image.
    return pixmap;
}

QPixmap bannerPicture()
{
    QPixmap pixmap = blank(262, 33);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs horizontally across the full width of the banner.
    QLinearGradient fill(0, 0, 262, 0);
    fill.setColorAt(0, QColor(40, 120, 200));
    fill.setColorAt(1, QColor(0, 200, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, 262, 33), 6, 6);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(16);
    p.setFont(font);
    p.drawText(QRect(0, 0, 262, 33), Qt::AlignCenter, QStringLiteral("Dirvek disk space"));
    return pixmap;
}

} // namespace dirvek::ui
