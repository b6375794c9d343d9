// SPDX-License-Identifier: MIT
#pragma once

#include "core/compare/summary_comparison.h"
#include "core/report/largest_files_text.h"
#include "core/report/report_record.h"
#include "core/units/number_format.h"
#include "core/units/size_measure.h"
#include "core/units/size_pair.h"
#include "core/units/size_sum.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// One entry of an Auto Summary pass, as the csv and json outputs list it.
struct ReportRow {
    std::string path;
    SizePair size; // the files' lengths and the space taken on the disk
    // False when folders below path could not be read (or path itself, for a
    // drive root's used space): the sizes then leave their contents out.
    bool complete = true;
    std::string folder; // the folder walked that holds it (ReportRecord::folders)
    // Why nothing of it could be read, for a folder given that could not be
    // opened (its sizes 0, complete false); "" for every other.
    std::string error;
};

// A moment (seconds since 1970) as text: isoTime() of it, for the formats.
using TimeText = std::function<std::string(std::int64_t)>;

// RFC 4180 text: the header row of schema::kReportColumns, then one row per
// entry: path, level (folderLevel()), the files' length in bytes, the size in
// the record's measure and unit rounded as the desktop shows it (shownUnits(),
// digits only), "true" or "false" for complete, the space on disk in bytes,
// then the record's unit name, measure ("length" or "disk"), the row's
// folder, the record's levels, threshold (thresholdText()), scope and
// creation time, the row's error, its kind "folder", an empty modified and
// the record's patterns left out (parted by LF within the field). Then a row
// for each of the largest files of each folder, its kind "file": its path,
// level, length, size, "true", space on disk, the same options, the folder
// walked that holds it, no error, and modified, isoTimeOf() of when it was
// last written; a reader by column name tells them from the folders by
// kind. The header never changes, whatever the
// options: a script reads the columns by name or by place, and the first six
// keep the places they always had. A size past 64 bits has "more than "
// before its number ("more than 18446744073709551615"), so that no script
// takes the number for the size. A field holding a comma, a double quote, CR
// or LF is quoted, its quotes doubled. Every row ends with LF, on every
// system. Paths are written as bytes, unchanged.
std::string reportCsv(const std::vector<ReportRow>& rows, const ReportRecord& record,
    const std::vector<LargestBelow>& largest = {}, const TimeText& isoTimeOf = {});

// A JSON object, every key in snake_case:
//   "unit", "measure" ("length" or "disk"), "levels", "threshold", "scope",
//   "created" as reportCsv() writes them;
//   "folders": [{"path"}...], the folders walked;
//   "excluded": the patterns left out;
//   "complete": false when folders could not be read or opened;
//   "unreadable_folders": the count below the folders walked, and
//   "first_unreadable": the first of them, null when none;
//   "not_opened": [{"path", "error"}...], the folders given that could not be opened;
//   "entries": [{"path", "level", "bytes", "bytes_on_disk", "size",
//   "complete", "folder"}...] as in reportCsv() (complete as true or false),
//   with "error" on a row that has one;
//   "level_totals": [{"level", "size", "bytes", "bytes_on_disk"}...] in
//   increasing level: size the summary's total of the level (levelTotals, in
//   the unit, rounded as the totals report adds them), bytes and
//   bytes_on_disk the exact sums of the level's entries;
//   "largest_files": [{"path", "bytes", "bytes_on_disk", "size", "modified",
//   "folder"}...], each folder's largest files, largest first, modified as
//   isoTimeOf() writes it.
// A number past 64 bits is written as 64 bits hold it and followed by a field
// that says the size is more: "more_than": true for "bytes",
// "more_than_on_disk": true for "bytes_on_disk", and for "size" the one of
// its measure; for a level total "more_than" for "size" and "bytes".
// No other has these fields. The text is always UTF-8: strings escape '"', '\\'
// and control characters as JSON requires, and a path that is not valid
// UTF-8 (RFC 3629: no overlong forms, surrogates or code points past
// U+10FFFF) has each byte that starts no valid sequence written as U+FFFD in
// "path", and its exact bytes in one more field, "path_bytes", in base64 (RFC
// 4648, with padding) right after "path" (so too "folder_bytes" after
// "folder"). A valid path has no "path_bytes". Ends with a line feed.
std::string reportJson(const std::vector<ReportRow>& rows, const ReportRecord& record,
    const std::map<std::size_t, SizeSum>& levelTotals, const std::vector<LargestBelow>& largest = {},
    const TimeText& isoTimeOf = {});

// What the metrics tell of a folder walked, or given and not opened.
struct FolderRun {
    std::string folder;
    double seconds = 0; // how long its walk took
    std::uint64_t unreadableFolders = 0; // below it
    bool opened = true;
};

// Metrics in Prometheus's text exposition format, for node_exporter's
// textfile collector: gauges with HELP and TYPE lines, lines ended by LF.
//   dirvek_folder_size_bytes{folder, path}           the files' length
//   dirvek_folder_size_on_disk_bytes{folder, path}   the space on disk
//   dirvek_folder_complete{folder, path}             1 read whole, 0 not
//   dirvek_report_end_time_seconds{folder}           when the run ended (endTime)
//   dirvek_report_duration_seconds{folder}           how long the folder's walk took
//   dirvek_report_unreadable_folders{folder}         folders below not read
// for each row (path) and each folder walked or given (folder: the folder
// walked that holds the row, or the folder given that could not be opened,
// which has only its complete 0 and the run's end time). The length and the
// space on disk are two metrics, not one with a label for the measure: a
// sum over such a label would mean nothing. Label values are escaped as the
// format says ("\\", "\"", "\n"); a path that is not valid UTF-8 has each
// byte that starts no valid sequence written as U+FFFD followed by the byte
// in two upper-case hex digits, and a U+FFFD of its own doubled, so that no
// two paths share a label. Nothing but the values changes from run to run.
std::string reportPrometheus(
    const std::vector<ReportRow>& rows, const std::vector<FolderRun>& folders, std::int64_t endTime);

// A comparison (see core/compare/summary_comparison.h) for scripts, in bytes
// (the comparison's whole units times the unit's size, so as precise as the
// summaries were). RFC 4180 text: the header row of
// schema::kComparisonColumns, then one row per folder in the comparison's
// order: status "grew", "shrank", "unchanged", "new", "gone",
// "earlier_unknown" or "later_unknown"; the size a side does not have, and
// an unknown change, empty; the change with "-" before a shrink; compared_in
// the unit whose precision the sizes have; earlier_complete and
// later_complete "true" or "false", empty for a side the folder does not
// have. A size past 64 bits reads "more than N", and the change then
// "unknown". Fields quoted as reportCsv() quotes them; lines end with LF.
std::string comparisonCsv(const SummaryComparison& comparison);

// The same as a JSON object: {"measure": "length" or "disk", "compared_in":
// unit name, "changes": [{"path", "level", "status", "earlier_bytes",
// "later_bytes", "change_bytes", "earlier_complete", "later_complete"}...],
// "level_totals": [{"level", "earlier_bytes", "later_bytes",
// "change_bytes"}...]}, the change a signed number; null for a side a folder
// does not have (earlier of a new folder, later of one gone) and its
// completeness, for an unknown change and for one past 64 bits (which then
// has "more_than": true last); paths as reportJson() writes them. Ends with
// a line feed.
std::string comparisonJson(const SummaryComparison& comparison);

} // namespace dirvek
