// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

namespace dirvek::ui {

class frmMain;
class frmSummaryTotals;

// The program's windows, one of each for the whole run.
struct Windows {
    frmMain* main = nullptr;
    frmSummaryTotals* summaryTotals = nullptr;
};
const Windows& windows();

// Start-up: shows the splash, creates and loads the windows, removes the
// splash and shows the main window. False when start-up failed.
bool Main();

// Ends the program at once: no window is asked, no thread is waited for.
// Tests replace it; an empty function restores it.
void exitProgram();
void setExitProgram(std::function<void()> replacement);

// Unloads every loaded window other than the main one, most recent first.
void unloadOtherWindows(QWidget* mainWindow);

} // namespace dirvek::ui
