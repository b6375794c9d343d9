// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

namespace dirvek::ui {

struct CommandContext;

// Save: writes the summary to its file, or asks for a name through Save As
// when it has none. An empty summary is not saved: the user is told.
void saveSummary(CommandContext& context);

// Save As: asks for a file name (".txt" added to a name without a dot; when
// that name is an existing file, asks whether to replace it, and No shows the
// dialog again) and writes the summary to it. A cancel changes nothing, and
// so does a write that fails: the document keeps its name and its unsaved
// state. The Open and Save As dialogs start in the folder of the document,
// or of the file last opened or saved.
void saveSummaryAs(CommandContext& context);

// Open: replaces the summary with the one of a chosen summary file, and
// selects its unit. Unsaved work is offered for saving first; a cancel, a
// refused file or one that cannot be read leaves the summary as it was. Only
// a regular file of at most kLargestSummaryFile bytes is read, never waited
// on; the file message says so when that is the reason. A file that is UTF-8
// with invalid bytes is opened, and the user told once that some characters
// are shown as stand-ins.
void openSummary(CommandContext& context);

// Before the summary would be lost (Exit, closing the window): when it holds
// unsaved work, asks whether to save it. True when the caller may go on: no
// unsaved work, No, or Yes and the save succeeded. False on Cancel or when
// the save was cancelled or failed.
bool settleUnsavedWork(CommandContext& context);

// Tells that a file chosen to be read could not be, with a further line that
// says why where the reason is one the user could not guess (too large, not
// a file).
void showFileProblem(const Error& error);

} // namespace dirvek::ui
