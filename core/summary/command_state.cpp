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
    state.chooseUnit = !holdsText;
    state.newSummary = holdsText;
    state.save = saveable;
    state.saveAs = holdsText;
    state.print = holdsText;
    state.copySelection = holdsText;
    state.copySummary = holdsText;
    state.copyTotals = holdsText;
    state.copyAll = holdsText;
    state.showTotals = holdsText;
    // A comparison, as the totals, is of the summary's folders: nothing to
    // compare while it is empty.
    state.compare = holdsText;
    state.clearSummary = holdsText;
    return state;
}

} // namespace dirvek
