// SPDX-License-Identifier: MIT
#pragma once

#include "core/summary/folder_size_line.h"
#include "core/units/number_format.h"
#include "core/units/size_measure.h"
#include "core/units/size_sum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// The one home of the summary entry's form, for every code that writes
// entries (Add, Auto Summary) or reads them (the totals, a summary file).
//
// An entry is two lines:
//   the folder's path, as shownPath() shows it
//   six blanks, the size as formatSize() writes it, one blank
// "/home/user" and "      1,500 Kilobytes ".

// A summary entry's two lines, without their line ends.
struct SummaryEntry {
    std::string pathLine; // the folder's path
    std::string sizeLine; // six blanks, the number, a blank, the unit name, a blank
    // Both lines, each ended by CR LF, as the summary text holds them.
    std::string text() const;

    bool operator==(const SummaryEntry&) const = default;
};

// Cuts the entry from a folder size line at its first "ytes", which ends
// every unit name: the path line is what follows "ytes" and the blank after
// it, or "ytes on disk " in the on-disk measure (a path never starts with
// "on disk ": it starts at a root); the size line is six blanks and the
// folder size line's start up to and including that blank. nullopt when the line holds no "ytes" with a
// character after it (an empty line while measuring is off, or a line
// edited by hand), since no entry can be cut from it.
std::optional<SummaryEntry> cutSummaryEntry(const std::string& folderSizeLine);

// The entry of a folder of bytes measured in the unit at unitIndex: the very
// entry that cutSummaryEntry() gives for that folder's folderSizeLine(), for
// any group separator without "ytes" in it.
SummaryEntry summaryEntryFor(const SizeSum& bytes, int unitIndex, const std::string& path,
    const NumberFormat& format, SizeMeasure measure = SizeMeasure::Length);
// The entry of folder in style.
SummaryEntry summaryEntryFor(const FolderSize& folder, const SizeStyle& style, const NumberFormat& format);

// The size a line in the entry's size form shows, or nullopt for any other
// line. The form: six blanks, optionally "more than " (as formatSize() writes
// a size past 64 bits), a number that starts and ends with a digit, a blank,
// one of the unit names, a blank, and nothing else. Between its digits the
// number may hold grouping marks: any characters but letters, runs of two or
// more blanks, and control characters. The digits read in order give the
// size, whatever the marks: "      1.234 Kilobytes " gives 1234. The unit name
// is not read: all entries of a summary share the unit in force. After "more
// than " the size is more than the number; a number past 2^64 - 1 (typed by
// hand) gives more than 2^64 - 1, never a wrapped or dropped size.
// In the on-disk measure the unit name is followed by " on disk" before the
// last blank ("      1,500 Kilobytes on disk "); a line reads as a size only
// in its own measure.
std::optional<SizeSum> entrySize(std::string_view sizeLine, SizeMeasure measure = SizeMeasure::Length);

// One entry as read back from a summary text.
struct ReadEntry {
    std::string_view path; // a line of the text read
    SizeSum size; // in the unit the entry was written in
};

// The entries of summaryText in measure, in order: every line in the size
// form of that measure (entrySize()) whose line before it is neither empty
// nor a size line of either measure, that line being its path. Each size
// line finds its own path rather than lines being taken two by two, so that
// one typed line cannot shift every later entry out of step; every other
// line is passed over. Text after the last line end is one more line.
std::vector<ReadEntry> readEntries(std::string_view summaryText, SizeMeasure measure);

} // namespace dirvek
