// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace dirvek::ui {

// The program's own pictures, drawn in code so that no theme or file is needed.
QIcon programIcon();
// A 16 x 16 toolbar image for "New", "Open", "Save", "Print" or "Copy".
QPixmap toolbarImage(const QString& key);
// The maker's banner, 262 x 33 pixels.
QPixmap bannerPicture();

} // namespace dirvek::ui
