// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::ui {

class frmMain;

// Binds every command of the main window to its menu entries, and so to the
// buttons and toolbar buttons that do the same.
void bindMainWindowCommands(frmMain& window);

} // namespace dirvek::ui
