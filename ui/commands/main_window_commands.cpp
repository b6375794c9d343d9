// SPDX-License-Identifier: MIT
#include "ui/commands/main_window_commands.h"

#include "ui/commands/auto_summary_command.h"
#include "ui/commands/clipboard_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/print_command.h"
#include "ui/commands/summary_commands.h"
#include "ui/commands/summary_file_commands.h"
#include "ui/windows/frm_main.h"

namespace dirvek::ui {

void bindMainWindowCommands(frmMain& window)
{
    // New and Close share one command: both settle unsaved work and then clear the summary.
    window.setCommand(window.mnuFileNew, newSummary);
    window.setCommand(window.mnuFileClose, newSummary);
    window.setCommand(window.mnuSummaryClear, clearSummary);
    window.setCommand(window.mnuSummaryAdd, addToSummary);
    window.setCommand(window.mnuSummaryAuto, autoSummary);
    window.setCommand(window.mnuSummaryTotals, showSummaryTotals);
    // Exit settles unsaved work itself before it ends the program at once; closing the window goes
    // through the guard below instead.
    window.setCommand(window.mnuFileExit, exitProgramNow);
    window.setCommand(window.mnuFileOpen, openSummary);
    window.setCommand(window.mnuFileSave, saveSummary);
    window.setCommand(window.mnuFileSaveAs, saveSummaryAs);
    window.setCommand(window.mnuFilePrint, printSummary);
    window.setCommand(window.mnuFilePrinterSetup, printerSetup);
    window.setCommand(window.mnuEditCopy, copySelection);
    window.setCommand(window.mnuEditCopySummary, copySummary);
    window.setCommand(window.mnuEditCopyTotal, copyTotals);
    window.setCommand(window.mnuEditCopyAll, copyAll);
    window.setCommand(window.mnuHelpReadme, showReadMe);
    window.setCommand(window.mnuHelpAbout, showAbout);
    // The lambda keeps a reference to window, so the window must outlive its guard; the guard
    // answers as settleUnsavedWork does: true lets the close go on, false (Cancel, or a save that
    // was cancelled or failed) keeps the window open.
    window.setCloseGuard([&window] { return settleUnsavedWork(window); });
}

} // namespace dirvek::ui
