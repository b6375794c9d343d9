// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

namespace dirvek::ui {

// Ends the program at once: no window is asked, no thread is waited for.
// Tests replace it; an empty function restores it.
void exitProgram();
void setExitProgram(std::function<void()> replacement);

// Unloads every loaded window other than the main one, most recent first.
void unloadOtherWindows(QWidget* mainWindow);

} // namespace dirvek::ui
