// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1String>
#include <QRect>
#include <QWidget>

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

// widget, named name for tests and the accessibility tree, at place.
template <typename Widget> Widget* placed(Widget* widget, const char* name, QRect place)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

} // namespace dirvek::ui
