// SPDX-License-Identifier: MIT
#pragma once

#include "core/compare/summary_comparison.h"
#include "core/units/number_format.h"

#include <string>
#include <string_view>

namespace dirvek {

// What a comparison's sizes are shown in: the unit at unitIndex, or the
// comparison's own when that is coarser, since a size known to the Megabyte
// does not tell its Kilobytes.
int comparisonShownUnit(const SummaryComparison& comparison, int unitIndex);

// A size of the comparison in the unit at shownUnit (at least the
// comparison's), as formatSize() writes it in the comparison's measure.
std::string comparedSize(
    const SummaryComparison& comparison, const SizeSum& size, int shownUnit, const NumberFormat& format);

// A change as comparedSize() writes a size, with "+" before a growth and "-"
// before a shrink, nothing before no change: "+1,500 Kilobytes",
// "-3 Megabytes on disk", "0 Bytes".
std::string comparedChange(
    const SummaryComparison& comparison, const SizeChange& change, int shownUnit, const NumberFormat& format);

// The status of a folder as the comparison's text names it: "" (in both),
// "new", "gone", "not covered by the earlier summary" or "not covered by
// the later summary".
std::string_view statusWord(FolderChange::Status status);

// A folder's change as comparedChange() writes it, "unknown" when it is not
// known.
std::string folderChangeText(const SummaryComparison& comparison, const FolderChange& folder, int shownUnit,
    const NumberFormat& format);

// What the comparison's text says of a folder after its path, without the
// parentheses, "" when nothing: its statusWord(), the size the one summary
// that covers it gives ("later 1,500 Kilobytes", "earlier ..."), then
// "earlier incomplete" and "later incomplete" where a size it has leaves
// out folders that could not be read; parted by ", ".
std::string folderNotes(const SummaryComparison& comparison, const FolderChange& folder, int shownUnit,
    const NumberFormat& format);

// The line that says what the sizes are in, for a reader who needs to know
// they are rounded: "Sizes in Kilobytes." or, when the comparison's own unit
// is coarser than unitIndex's, "Sizes in whole Megabytes, as precise as the
// summaries are." (with " on disk" after the unit in that measure).
std::string comparisonUnitLine(const SummaryComparison& comparison, int unitIndex);

// The comparison as a person reads it, lines ended with CR LF:
//   "Dirvek comparison" (" of sizes on disk" in that measure)
//   "Earlier: " earlierName
//   "Later: " laterName
//   the unit line
//   (empty line)
//   "Level N: EARLIER -> LATER, CHANGE" for each level
//   (empty line)
//   "CHANGE  PATH" (CHANGE as folderChangeText() writes it), with
//   " (NOTES)" after the path where folderNotes() says anything, for each
//   folder in the comparison's order
// Sizes as comparisonShownUnit() of unitIndex, paths as shownPath() shows them.
std::string comparisonText(const SummaryComparison& comparison, std::string_view earlierName,
    std::string_view laterName, int unitIndex, const NumberFormat& format);

// comparisonText() as the desktop prints it: the folders in the order given
// by order (indexes into comparison.changes), and one more empty line after
// the head, so that its first six lines, which the page layout repeats on
// every page, are the head alone.
std::string comparisonPrintout(const SummaryComparison& comparison, const std::vector<std::size_t>& order,
    std::string_view earlierName, std::string_view laterName, int unitIndex, const NumberFormat& format);

// The rows as the desktop copies them: a header "Folder\tEarlier\tNow\tChange",
// then one row per folder in the order given by order (indexes into
// comparison.changes), the sizes as comparedSize() and comparedChange()
// write them, "" for the missing side of a folder that appeared or
// disappeared, the change as folderChangeText() writes it, every line ended
// with lineEnd.
std::string comparisonTable(const SummaryComparison& comparison, const std::vector<std::size_t>& order,
    int unitIndex, const NumberFormat& format, std::string_view lineEnd);

} // namespace dirvek
