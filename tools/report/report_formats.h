// SPDX-License-Identifier: MIT
#pragma once

#include "core/compare/summary_comparison.h"
#include "core/units/number_format.h"
#include "core/units/size_measure.h"
#include "core/units/size_sum.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// One entry of an Auto Summary pass, as the csv and json outputs list it.
struct ReportRow {
    std::string path;
    SizeSum length; // the files' lengths
    SizeSum onDisk; // the space allocated to them
    // False when folders below path could not be read (or path itself, for a
    // drive root's used space): the sizes then leave their contents out.
    bool complete = true;

    SizeSum size(SizeMeasure measure) const { return measure == SizeMeasure::OnDisk ? onDisk : length; }
};

// RFC 4180 text: the header row "path,level,bytes,UNIT,complete,bytes_on_disk"
// (UNIT the unit's name, followed by " on disk" when measure is OnDisk),
// then one row per entry: path, level (folderLevel()), the files' length in
// bytes, the size in measure and the unit rounded as the desktop shows it
// (shownUnits(), digits only), "true" or "false" for complete, and the space
// the files take on the disk in bytes. Both byte counts are always there,
// whatever the measure; the new one comes last so that columns read by
// position keep their place. A size past 64 bits has "more than " before its
// number ("more than 18446744073709551615"), so that no script takes the
// number for the size. A field holding a comma, a double quote, CR or LF is
// quoted, its quotes doubled. Every row ends with CR LF. Paths are written as
// bytes, unchanged.
std::string reportCsv(const std::vector<ReportRow>& rows, int unitIndex, SizeMeasure measure);

// A JSON object: {"unit": name, "measure": "length" or "disk", "entries":
// [{"path", "level", "bytes", "bytes_on_disk", "size", "complete"}...],
// "levelTotals": [{"level", "size"}...]}, the entries as in reportCsv()
// (complete as true or false), the level totals (in measure) in increasing
// level as given (sizes in the unit). A number past 64 bits is written as 64
// bits hold it and followed by a field that says the size is more: "more_than":
// true for "bytes", "more_than_on_disk": true for "bytes_on_disk", and for
// "size" the one of its measure; for a level total "more_than": true. No other
// has these fields. The text is always UTF-8:
// strings escape '"', '\\' and control characters as JSON requires, and a
// path that is not valid UTF-8 (RFC 3629: no overlong forms, surrogates or
// code points past U+10FFFF) has each byte that starts no valid sequence
// written as U+FFFD in "path", and its exact bytes in one more field,
// "path_bytes", in base64 (RFC 4648, with padding) right after "path". A
// valid path has no "path_bytes". Ends with a line feed.
std::string reportJson(const std::vector<ReportRow>& rows, int unitIndex, SizeMeasure measure,
    const std::map<std::size_t, SizeSum>& levelTotals);

// A comparison (see core/compare/summary_comparison.h) for scripts, in bytes
// (the comparison's whole units times the unit's size, so as precise as the
// summaries were). RFC 4180 text: the header row
// "path,level,status,earlier_bytes,later_bytes,change_bytes,compared_in",
// then one row per folder in the comparison's order: status "same size",
// "grew", "shrank", "new" or "gone"; the missing size of a new or gone folder
// 0; the change with "-" before a shrink; compared_in the unit whose
// precision the sizes have. A size past 64 bits reads "more than N", and the
// change then "unknown". Fields quoted as reportCsv() quotes them.
std::string comparisonCsv(const SummaryComparison& comparison);

// The same as a JSON object: {"measure": "length" or "disk", "compared_in":
// unit name, "changes": [{"path", "level", "status", "earlier_bytes",
// "later_bytes", "change_bytes"}...], "levelTotals": [{"level",
// "earlier_bytes", "later_bytes", "change_bytes"}...]}, the change a signed
// number, null when a size is past 64 bits (which then has "more_than": true
// last); paths as reportJson() writes them. Ends with a line feed.
std::string comparisonJson(const SummaryComparison& comparison);

// What dirvek-report tells on standard error when its walks could not read
// count folders (count > 0), the first at firstPath (shown through
// shownPath()), each on one line:
//   "dirvek-report could not read 1 folder: PATH. The sizes it reported
//    leave its contents out."
//   "dirvek-report could not read N folders, the first: PATH. The sizes it
//    reported leave their contents out."
std::string reportUnreadableNote(std::uint64_t count, std::string_view firstPath, const NumberFormat& format);

// The line a summary file written by dirvek-report holds in its report part
// when count folders (count > 0) could not be read, without a line end:
//   "Incomplete: 1 folder could not be read: PATH. The sizes in this file
//    leave its contents out."
//   "Incomplete: N folders could not be read, the first: PATH. The sizes in
//    this file leave their contents out."
// The path is shown through shownPath(), so the line can never break into a
// unit or separator line of its own.
std::string reportIncompleteLine(std::uint64_t count, std::string_view firstPath, const NumberFormat& format);

} // namespace dirvek
