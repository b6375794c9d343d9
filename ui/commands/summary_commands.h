// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

namespace dirvek::ui {

class frmMain;

// Add to Summary: measures the selected folder again and appends its entry.
// Asks before adding the line added last, and before adding a size that
// left unreadable folders out; a No, a cancelled measurement or measuring
// switched off leave the summary as it was.
Result<Done> addToSummary(frmMain& window);

// Clear Summary: empties the summary and drops its name, without a question.
Result<Done> clearSummary(frmMain& window);

// New and Close: as Clear Summary, once unsaved work is saved or given up
// (see settleUnsavedWork); Cancel, or a save that is cancelled or fails,
// leaves the summary as it was.
Result<Done> newSummary(frmMain& window);

// Summary Totals: builds the totals report and shows it modal.
Result<Done> showSummaryTotals(frmMain& window);

// Exit: ends the program at once, once unsaved work is saved or given up
// (see settleUnsavedWork); Cancel returns to the window.
Result<Done> exitProgramNow(frmMain& window);

} // namespace dirvek::ui
