// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::ui {

struct CommandContext;

// Compare With Saved Summary: asks for a file, a summary that Dirvek saved or
// a report of dirvek-report (text, CSV or JSON), and shows the Compare With
// Saved Summary window: the file is the earlier summary, the summary as it
// stands the later one, sizes in the summary's unit. Nothing is measured. A
// cancel in the file dialog shows nothing; a file that cannot be read (told
// as Open tells it), that is of neither kind (kNotComparableMessage) or whose
// sizes count the other measure (kMixedMeasuresMessage) is told in a message
// box and opens no window. The window's Print prints on the printer of
// Printer Setup, with the printout's own page layout.
void compareWithSavedSummary(CommandContext& context);

} // namespace dirvek::ui
