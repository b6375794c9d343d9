// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

namespace dirvek::ui {

class frmMain;

// The four copy commands. The clipboard gets the system's own line ends
// (CR LF on Windows, LF elsewhere); the texts are otherwise exact.

// Copy: the selected part of the summary text (nothing selected: empty).
Result<Done> copySelection(frmMain& window);
// Copy Summary Data: the whole summary text.
Result<Done> copySummary(frmMain& window);
// Copy Total Data: the totals report, built afresh.
Result<Done> copyTotals(frmMain& window);
// Copy All Data: the report built afresh, 60 "=", CR LF, the summary text.
Result<Done> copyAll(frmMain& window);

} // namespace dirvek::ui
