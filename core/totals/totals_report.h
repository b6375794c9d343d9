// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive_line.h"
#include "core/units/number_format.h"
#include "core/units/size_measure.h"
#include "core/units/size_sum.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// The texts at the head of a totals report that do not come from the summary.
struct ReportStamp {
    std::string title; // the application title: "Dirvek"
    std::string versionText; // "Version 1.0.1"
    std::string date; // today in the locale's short date format
    std::string time; // now: hours, minutes and seconds in the locale's format
};

// The sum of the entry sizes per folder level, for levels whose entries were
// found; a level maps to 0 when its entries all show 0. A sum past 2^64 - 1,
// or one holding an entry that shows "more than", is more than its value.
//
// summaryText is read as if followed by one CR LF, line by line (a line ends
// at CR LF or a lone CR; a lone LF stays inside it). Each line in the entry's
// size form (one that entrySize() reads a size from) counts, with the line
// just above it as its path; every other line is left out. A size line also
// is left out when it is the first line, or when the line above it is empty
// or is itself in the size form. So a line typed anywhere costs no entry
// around it, and text typed at the end of the last line, without a line
// break, becomes the start of the path line that the next Add appends there.
// No entry is left out of its level's sum, however large: nothing in the
// text makes the build fail.
//
// The level is that of the path. Paths beginning with a drive letter, ":" and
// "\", or with "\\", have "\" as their separator; all others "/". The root
// ("C:\", "\\server\share", "/") is level 1, and each separator followed by a
// name one level deeper: "/home" is 2 and "/home/user/" 3. Levels have no
// upper limit.
// Only entries in measure count: a size line of the other measure is left
// out as any other line is.
std::map<std::size_t, SizeSum> levelTotals(
    std::string_view summaryText, SizeMeasure measure = SizeMeasure::Length);

// The level of a folder as levelTotals() counts it, from its path alone:
// "/" and "C:\\" are 1, "/home" 2, "/home/user/" 3.
std::size_t folderLevel(std::string_view path);

// The totals report, every line ended by CR LF, the last included:
//   title, version text, "Summary Created " date " " time, an empty line,
//   "Folder Level Totals in " unit name, an empty line,
//   one block per drive line, in the order given,
//   an empty line,
//   "Level " n " = " total " " unit name, for each level with a total other
//   than 0, in increasing order, the total as formatUnits() writes it
//   ("more than " before a total past 64 bits).
// A drive block is the drive's name, as shownPath() shows it, and its type
// label on one line; a drive with amounts adds three lines, four blanks then
// the total, the used amount and " used", the free amount and " free". unitIndex is the unit in force; the
// entries' own unit words are not read, since all entries of a summary share
// the unit in force. The result depends on its arguments alone.
//
// In the on-disk measure the title is followed by kOnDiskTitleWords, the
// unit name in the unit line and each level's total by " on disk", and only
// entries on disk count. The drive blocks are the same in both measures: a
// drive's used space is already space on its disk.
std::string summaryTotalsReport(std::string_view summaryText, const std::vector<DriveLine>& drives,
    int unitIndex, const NumberFormat& format, const ReportStamp& stamp,
    SizeMeasure measure = SizeMeasure::Length);

} // namespace dirvek
