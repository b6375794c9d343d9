// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace dirvek::ui {

class frmAutoSum;
class frmMain;
class frmSummaryTotals;

// The program's windows, one of each for the whole run.
struct Windows {
    frmMain* main = nullptr;
    frmSummaryTotals* summaryTotals = nullptr;
    frmAutoSum* autoSum = nullptr;
};
const Windows& windows();

// Start-up: shows the splash, creates and loads the windows, removes the
// splash and shows the main window. Nothing here can fail on its own: the
// load sequence reports each of its failures and goes on, so the main
// window always comes up.
void Main();

} // namespace dirvek::ui
