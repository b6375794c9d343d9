// SPDX-License-Identifier: MIT
#include "ui/main_window_commands.h"

#include "ui/auto_summary_command.h"
#include "ui/frm_main.h"
#include "ui/summary_commands.h"

namespace dirvek::ui {

void bindMainWindowCommands(frmMain& window)
{
    // New, Close and Clear Summary are bound to the same clearSummary command, and each remaining
    // action gets its own command.
    for (QAction* entry : {window.mnuFileNew, window.mnuFileClose, window.mnuSummaryClear})
        window.setCommand(entry, clearSummary);
    window.setCommand(window.mnuSummaryAdd, addToSummary);
    window.setCommand(window.mnuSummaryAuto, autoSummary);
    window.setCommand(window.mnuSummaryTotals, showSummaryTotals);
    window.setCommand(window.mnuFileExit, exitProgramNow);
}

} // namespace dirvek::ui
