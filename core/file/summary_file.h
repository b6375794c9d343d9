// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_measure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dirvek {

// A summary file is plain text with CR LF line ends on every platform: the
// totals report (which ends with CR LF), CR LF, kSeparatorLine, CR LF, the
// summary text, CR LF. The core handles it as bytes; it never decodes them.

// The start of the totals report's unit line; the unit's name follows it.
inline constexpr std::string_view kUnitLinePrefix = "Folder Level Totals in ";

// Parts the report from the summary text: 60 "=".
inline constexpr std::string_view kSeparatorLine
    = "============================================================";
static_assert(kSeparatorLine.size() == 60 && kSeparatorLine.find_first_not_of('=') == std::string_view::npos);

// dirvek-report's list of the largest files, after the summary: a line of 60
// "-", then a line that starts with kLargestFilesTitle. Open passes over it.
inline constexpr std::string_view kLargestFilesLine
    = "------------------------------------------------------------";
static_assert(
    kLargestFilesLine.size() == 60 && kLargestFilesLine.find_first_not_of('-') == std::string_view::npos);
inline constexpr std::string_view kLargestFilesTitle = "Largest files below ";

// The UTF-8 byte-order mark, which some editors write at a text file's start.
// Open reads past it; Save never writes it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Told when Open refuses a file.
inline constexpr std::string_view kFileProblemMessage
    = "There was a problem with the file.\r\nIt will not be opened.";

// The largest file Open reads: over ten times a summary of 100,000 folders
// (about 5 MB), and small enough for the summary box to take at once.
inline constexpr std::uint64_t kLargestSummaryFile = 16 * 1024 * 1024;
// The further lines of kFileProblemMessage that say why, for a file above
// kLargestSummaryFile and for a name that leads to no regular file.
inline constexpr std::string_view kFileTooLargeReason
    = "It is larger than 16 MB, the largest summary file Dirvek opens.";
inline constexpr std::string_view kNotAFileReason = "It is not a file but a device, a pipe or a folder.";

// Told once after Open has read a file that is UTF-8 but also holds bytes
// that are not (a folder name that was not UTF-8 on its disk).
inline constexpr std::string_view kUnshowableCharactersMessage
    = "Some characters in this file are not valid UTF-8 and are shown as \"\xEF\xBF\xBD\".\r\n"
      "If you save the summary, they are saved that way.";

// Asked when Save As adds ".txt" to a typed name and a file of that name
// exists; the name of that file (without its folder) comes first.
inline constexpr std::string_view kReplaceQuestion = " already exists.\r\nDo you want to replace it?";
// Told when Save is asked for while the summary box is empty.
inline constexpr std::string_view kNoDataToSave = "No data in the Summary Box to be saved";
// Asked before unsaved work is discarded.
inline constexpr std::string_view kSaveQuestion = "Would you like to save the Summary Data?";

// The file's whole text: report, CR LF, kSeparatorLine, CR LF, summaryText,
// CR LF. Neither argument is changed or checked: an empty summary gives a
// file that ends with the separator line and an empty line.
std::string summaryFileText(std::string_view report, std::string_view summaryText);

// What Open takes back from a file.
struct OpenedSummary {
    std::string summaryText;
    // The index in kUnits (core/units.h) of the unit the unit line names;
    // nullopt when the rest of the unit line is none of kUnits' names exactly.
    std::optional<int> unitIndex;
    // What the sizes count, from the title line.
    SizeMeasure measure = SizeMeasure::Length;
};

// Reads a summary file's text; nullopt when the file is refused. The rules,
// applied in this order:
// - Byte-order mark: one kUtf8ByteOrderMark at the very start is passed over;
//   any other (a second one, one further on) is text like any other.
// - Lines: a CR ends a line, and an LF directly after it belongs to that line
//   end; an LF anywhere else is an ordinary character. The last line needs no
//   line end; text after the last line end is a line only when not empty, so
//   "a\r\n" is the one line "a" and "" holds no line at all.
// - Title: the first field of line 1 (up to its first comma, or the whole line
//   without one) must be exactly title, case included: for "Dirvek",
//   "Dirvek,more" passes, "Dirvek more" and "dirvek" are refused, and so is a
//   file with no line. Title followed by kOnDiskTitleWords ("Dirvek sizes on
//   disk") passes too: the file's sizes are then on disk, and its unit line
//   may end with " on disk" after the unit's name.
// - Unit line: from line 1 on, the first line whose first 23 characters are
//   exactly kUnitLinePrefix; refused when there is none. Its rest names the unit.
// - Separator: after the unit line, the first line that is exactly
//   kSeparatorLine ends the report; refused when there is none. A separator
//   line before the unit line does not count.
// - Summary: every line after the separator line, each followed by CR LF, less
//   the last two characters; up to, not including, a line that is exactly
//   kLargestFilesLine when the next line starts with kLargestFilesTitle (the
//   list dirvek-report adds after the entries). Refused when no line follows
//   the separator line (the file ends with it, or with it and its line end).
// Round trip: for every summary text s in which each CR is followed by LF and
// no kLargestFilesLine line is followed by a kLargestFilesTitle line,
// readSummaryFile(summaryFileText(r, s), "Dirvek") gives back s exactly, for
// every report r that begins with a "Dirvek" title field, holds a unit line
// and no separator line after it (separator lines before the unit line, and
// any in s, are fine). A lone CR in s comes back as CR LF.
// Any bytes are accepted (NUL, invalid UTF-8, a single line of any length):
// the time is linear in fileText's size, and the memory needed beyond the
// result is constant; the summary text is at most twice the size of fileText,
// and is allocated once, at its exact size.
std::optional<OpenedSummary> readSummaryFile(std::string_view fileText, std::string_view title);

// Whether discarding the summary loses work: changed is set, or the summary
// has no name (no file yet) and its text is not empty. A named, unchanged
// summary never has unsaved work, whatever its text.
bool hasUnsavedWork(std::string_view summaryText, bool named, bool changed);

// path with ".txt" appended when its file name (the part after the last '/'
// or '\\', the whole path without one) holds no '.'; otherwise path as it is.
// A dot in a folder name does not count: "/home/first.last/notes" gives
// "/home/first.last/notes.txt", "C:\\data\\report.log" stays as it is, and a
// path that ends with a separator (an empty file name) gets ".txt" too.
std::string withTextExtension(const std::string& path);

} // namespace dirvek
