// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_measure.h"

namespace dirvek::ui {

struct CommandContext;

// Add to Summary: measures the selected folder again and appends its entry.
// Asks before adding the line added last, and before adding a size that
// left unreadable folders out; a No, a cancelled measurement or measuring
// switched off leave the summary as it was.
void addToSummary(CommandContext& context);

// Clear Summary: empties the summary and drops its name, without a question.
void clearSummary(CommandContext& context);

// New and Close: as Clear Summary, once unsaved work is saved or given up
// (see settleUnsavedWork); Cancel, or a save that is cancelled or fails,
// leaves the summary as it was.
void newSummary(CommandContext& context);

// Size and Size on Disk: the summary counts in measure from now on. When it
// holds text or has a file, that was in the other measure: the user is asked
// whether to start a new summary, and unsaved work is settled first (see
// settleUnsavedWork); a No or a Cancel leaves the summary and its measure as
// they were.
void chooseMeasure(CommandContext& context, SizeMeasure measure);

// Summary Totals: builds the totals report and shows it modal.
void showSummaryTotals(CommandContext& context);

// Exit: ends the program at once, once unsaved work is saved or given up
// (see settleUnsavedWork); Cancel returns to the window.
void exitProgramNow(CommandContext& context);

} // namespace dirvek::ui
