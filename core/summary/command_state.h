// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace dirvek {

// Whether each summary command of the main window is enabled. One field per
// element, named after it, so that UpdateCommandState applies them one to one.
// Every command not listed here (Open, Printer Setup, Exit, Add, Auto Summary,
// the Help entries, the main window's other buttons, lists, check box and the
// summary box) is enabled at all times.
struct CommandState {
    bool cboSizeType = false; // the unit selector
    bool toolbarSave = false; // toolbar button 2
    bool mnuFileSave = false;
    bool toolbarPrint = false; // toolbar button 4
    bool toolbarCopy = false; // toolbar button 6
    bool mnuFileNew = false;
    bool mnuFileSaveAs = false;
    bool mnuFileClose = false;
    bool mnuFilePrint = false;
    bool mnuEditCopy = false;
    bool mnuEditCopySummary = false;
    bool mnuEditCopyTotal = false;
    bool mnuEditCopyAll = false;
    bool mnuSummaryTotals = false;
    bool mnuSummaryClear = false;
    bool cmdTotal = false;
    bool cmdClearSummary = false;

    bool operator==(const CommandState&) const = default;
};

// True only for the empty string: a summary of nothing but blanks or line
// breaks is not empty, since it is still a document the user may save.
bool isSummaryEmpty(std::string_view summaryText);

// The command state for a summary text and blnSummaryChanged.
// An empty summary enables the unit selector and nothing else of the set.
// A non-empty one disables the unit selector, which keeps all entries of a
// summary in one unit, and enables every other element, except that both Save
// elements follow summaryChanged.
CommandState commandState(std::string_view summaryText, bool summaryChanged);

} // namespace dirvek
