// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::ui {

struct CommandContext;

// The four copy commands. The clipboard gets the system's own line ends
// (CR LF on Windows, LF elsewhere); the texts are otherwise exact.

// Copy: the selected part of the summary text (nothing selected: empty).
void copySelection(CommandContext& context);
// Copy Summary Data: the whole summary text.
void copySummary(CommandContext& context);
// Copy Total Data: the totals report, built afresh.
void copyTotals(CommandContext& context);
// Copy All Data: the report built afresh, 60 "=", CR LF, the summary text.
void copyAll(CommandContext& context);

} // namespace dirvek::ui
