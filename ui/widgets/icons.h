// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace dirvek::ui {

// The program's own pictures are SVG files in the resource, sharp at any
// scale; the icons need Qt's SVG icon engine plugin at run time.

// Dirvek's icon: a drive with a pie of the space its folders take.
QIcon programIcon();
// The toolbar picture for "New", "Open", "Save", "Print" or "Copy": the
// desktop theme's icon when the theme has all five, otherwise Dirvek's own;
// a null icon for any other key.
QIcon toolbarImage(const QString& key);
// The maker's banner, 262 x 33 logical pixels, rendered for a screen of the
// given device pixel ratio (the pixmap carries that ratio).
QPixmap bannerPicture(qreal devicePixelRatio = 1.0);

} // namespace dirvek::ui
