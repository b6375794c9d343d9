// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class QPrinter;

namespace dirvek::ui {

struct CommandContext;

// The printer the printouts go to, as Printer Setup last left it (the
// system's default printer at first, or a PDF file chosen in the dialog),
// on the locale's paper where no printer says otherwise. After a printout
// that failed it is a new printer with the same choices, so a reference to
// it is good only until the next printout.
QPrinter& sharedPrinter();

// Print: the totals report, built afresh, and the summary, with a page
// layout of its own. When no printer can be reached: "There was a problem
// printing."; a line that fails is reported in the error box and the
// printout goes on.
void printSummary(CommandContext& context);

// Prints text (lines ended with CR LF) with the program's page layout on the
// shared printer: its first lines head every page. Failures are told as
// printSummary() tells them, and a failed printer is made afresh.
void printText(const std::string& text);

// Printer Setup: the printer dialog; a cancel or a failure is not reported.
void printerSetup(CommandContext& context);

} // namespace dirvek::ui
