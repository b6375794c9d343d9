// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace dirvek {

// Whether each command of the main window can run now. One field per
// command, whatever runs it: a menu entry, a toolbar button and a button of
// the window that run the same command share its field, and the window
// applies the fields from one table. Every command not listed here (Open,
// Printer Setup, Exit, Add, Auto Summary, the Help entries) and the window's
// lists, check box and summary box are enabled at all times.
struct CommandState {
    bool chooseUnit = false; // the unit selector
    bool chooseMeasure = true; // Size or Size on Disk
    bool newSummary = false; // New and Close
    bool save = false;
    bool saveAs = false;
    bool print = false;
    bool copySelection = false;
    bool copySummary = false;
    bool copyTotals = false;
    bool copyAll = false;
    bool showTotals = false; // Summary Totals and the Total button
    bool compare = false; // Compare With Saved Summary
    bool showMap = true; // Folder Map
    bool clearSummary = false; // Clear Summary and the Clear button

    bool operator==(const CommandState&) const = default;
};

// True only for the empty string: a summary of nothing but blanks or line
// breaks is not empty, since it is still a document the user may save.
bool isSummaryEmpty(std::string_view summaryText);

// The command state for a summary text and blnSummaryChanged.
// An empty summary lets the unit be chosen, and of the commands on the
// summary only those that need none: the measure and the map. A non-empty
// one keeps its unit, which keeps all entries of a summary in one unit, and
// enables every other command, except that Save follows summaryChanged.
CommandState commandState(std::string_view summaryText, bool summaryChanged);

} // namespace dirvek
