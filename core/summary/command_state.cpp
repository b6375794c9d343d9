// SPDX-License-Identifier: MIT
#include "core/summary/command_state.h"

namespace dirvek {

bool isSummaryEmpty(std::string_view summaryText)
{
    return summaryText.empty();
}

CommandState commandState(std::string_view summaryText, bool summaryChanged)
{
    const bool holdsText = !isSummaryEmpty(summaryText);
    const bool saveable = holdsText && summaryChanged;
    CommandState state;
    state.cboSizeType = !holdsText;
    state.toolbarSave = saveable;
    state.mnuFileSave = saveable;
    state.toolbarPrint = holdsText;
    state.toolbarCopy = holdsText;
    state.mnuFileNew = holdsText;
    state.mnuFileSaveAs = holdsText;
    state.mnuFileClose = holdsText;
    state.mnuFilePrint = holdsText;
    state.mnuEditCopy = holdsText;
    state.mnuEditCopySummary = holdsText;
    state.mnuEditCopyTotal = holdsText;
    state.mnuEditCopyAll = holdsText;
    state.mnuSummaryTotals = holdsText;
    state.mnuSummaryClear = holdsText;
    state.cmdTotal = holdsText;
    state.cmdClearSummary = holdsText;
    return state;
}

} // namespace dirvek
