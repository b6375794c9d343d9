// SPDX-License-Identifier: MIT
#pragma once

class QDialog;
class QWidget;

namespace dirvek::ui {

// Moves window so that it stands centred over owner, or in the middle of
// the screen when owner is not shown yet (the main window while the splash
// is up).
void centreOver(QWidget* window, const QWidget* owner);

// Shows dialog modal, centred over owner, and returns when it is closed or hidden.
int execCentredOver(QDialog& dialog, const QWidget* owner);

} // namespace dirvek::ui
