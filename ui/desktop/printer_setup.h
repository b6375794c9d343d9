// SPDX-License-Identifier: MIT
#pragma once

class QPrintDialog;
class QPrinter;

namespace dirvek::ui {

// The printer dialog as Printer Setup shows it: it chooses and sets up the
// printer and prints nothing, so its accept button reads "OK", not "Print".
void labelForSetup(QPrintDialog& dialog);

// A new printer's paper, where no printer says otherwise (a PDF file, or no
// printer known): Letter or A4 as the locale's territory uses.
void applyLocalePaper(QPrinter& printer);

} // namespace dirvek::ui
