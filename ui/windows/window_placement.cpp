// SPDX-License-Identifier: MIT
#include "ui/windows/window_placement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace dirvek::ui {

void centreOver(QWidget* window, const QWidget* owner)
{
    QRect area;
    // A hidden owner gives no useful frame. With no owner and no screen the area stays invalid and
    // the window is not moved.
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

int execCentredOver(QDialog& dialog, const QWidget* owner)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    centreOver(&dialog, owner);
    return dialog.exec();
}

} // namespace dirvek::ui
