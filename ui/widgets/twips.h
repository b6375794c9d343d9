// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

namespace dirvek::ui {

// Window layouts are given in twips: 1440 to the inch, 15 to a pixel at 96 dpi.
constexpr int twips(int value)
{
    return value >= 0 ? (value + 7) / 15 : -((-value + 7) / 15);
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace dirvek::ui
