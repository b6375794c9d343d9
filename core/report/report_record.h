// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/number_format.h"
#include "core/units/size_measure.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// What every report of dirvek-report records of how it was made and what it
// could not read, so that a script, a person and a later comparison know
// what it could have listed.

// A folder given that could not be opened: the report holds nothing of it.
struct NotOpenedFolder {
    std::string path;
    std::string error; // the system's words, as "No such file or directory"
    bool operator==(const NotOpenedFolder&) const = default;
};

struct ReportRecord {
    int levels = 1; // folder levels listed below each folder walked
    double threshold = 0; // in the unit: folders at or under it are not listed
    int unitIndex = 0;
    SizeMeasure measure = SizeMeasure::Length;
    std::string scope = "folder"; // "folder", "drive" or "all", as the option is written
    // The folders walked: those given (each once, one inside another as part
    // of the outer), or for scope drive and all the drives' roots; as the
    // report's paths spell them.
    std::vector<std::string> folders;
    std::string created; // isoTime() of when the report was made
    std::vector<NotOpenedFolder> notOpened;
    std::uint64_t unreadableFolders = 0; // below the folders walked
    std::string firstUnreadable;
    std::vector<std::string> excluded; // the patterns of files and folders left out
};

// A moment as ISO 8601 local time with its offset from UTC, to the second,
// from its local and its universal calendar times: "2026-12-13T03:00:00+01:00",
// "2026-06-01T23:30:00-05:30", "+00:00" for UTC.
std::string isoTime(const std::tm& local, const std::tm& universal);

// A threshold as the options write it: the shortest decimal that reads back
// as the same number ("0", "500", "0.5", "1e+30").
std::string thresholdText(double threshold);

// The levels and the threshold as a report writes them, read back: "1",
// "2" or "3"; a number of 0 or more as thresholdText() writes it (any form
// std::from_chars takes). nullopt for anything else.
std::optional<int> levelsFrom(std::string_view text);
std::optional<double> thresholdFrom(std::string_view text);

// The lines a summary file written by dirvek-report adds to its report part,
// after the level totals, each ended by CR LF, and an empty line before each
// group that is there:
//   when folders below could not be read, the line reportIncompleteLine() gives;
//   for each folder of notOpened: "Incomplete: PATH could not be opened
//   (ERROR), and this file holds nothing of it.";
//   for each path of incompletePaths: "Not read completely: PATH";
//   then always "Options: --levels N --threshold T --unit UNIT --size
//   length|disk --scope SCOPE", "Created: " and the time, "Folder: PATH"
//   for each folder walked, and "Excluded: PATTERN" for each pattern.
// Paths are shown through shownPath(), as the summary's entries show them, so
// no line can break into a unit or separator line of its own. Open skips
// the report part but for its unit line, so every build opens the file.
std::string reportRecordLines(
    const ReportRecord& record, const std::vector<std::string>& incompletePaths, const NumberFormat& format);

// What reportRecordLines() wrote, read back from a summary file's report
// part (the text before its separator line, CR LF or LF line ends): the
// levels, the threshold (above 0 or not), the folders walked, the patterns
// left out and the paths not read completely; nullopt when the text holds no
// well-formed options line (a file from before reports recorded them, or the
// desktop's).
struct RecordedReach {
    int levels = 1;
    double threshold = 0;
    std::vector<std::string> folders;
    std::vector<std::string> excluded;
    std::vector<std::string> incompletePaths;
};
std::optional<RecordedReach> readRecordedReach(std::string_view reportPart);

// The line a summary file written by dirvek-report holds in its report part
// when count folders (count > 0) could not be read, without a line end:
//   "Incomplete: 1 folder could not be read: PATH. The sizes in this file
//    leave its contents out."
//   "Incomplete: N folders could not be read, the first: PATH. The sizes in
//    this file leave their contents out."
std::string reportIncompleteLine(std::uint64_t count, std::string_view firstPath, const NumberFormat& format);

// What dirvek-report tells on standard error when its walks could not read
// count folders (count > 0), the first at firstPath, on one line:
//   "dirvek-report: could not read 1 folder: PATH. The sizes it reported
//    leave its contents out."
//   "dirvek-report: could not read N folders, the first: PATH. The sizes it
//    reported leave their contents out."
std::string reportUnreadableNote(std::uint64_t count, std::string_view firstPath, const NumberFormat& format);

} // namespace dirvek
