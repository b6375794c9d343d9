// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"
#include "core/units/size_measure.h"
#include "core/units/size_sum.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// Which folders a summary could list, had they existed: those within its
// levels below one of its folders, larger than its threshold, and not in a
// part of the tree it could not read. Every other folder's size is unknown
// to it, whether it is there or not.
struct SummaryReach {
    int levels = 0; // levels listed below each folder; 0 for every level
    // Folders at or under a threshold above 0 are not listed. (At 0 an empty
    // folder is not listed either: one missing is gone, or empty.)
    bool leavesOutSmall = false;
    std::vector<std::string> folders; // the folders it walked, as its paths spell them
    // Patterns of the files and folders it left out (core/measure/exclusions.h).
    std::vector<std::string> excluded = {};
    bool operator==(const SummaryReach&) const = default;
};

// One summary's folder sizes, as a comparison takes them.
struct ComparedSummary {
    struct Entry {
        std::string path;
        SizeSum size; // whole units of unitIndex
        // False when folders below could not be read (or the folder itself):
        // the size leaves them out.
        bool complete = true;
        bool operator==(const Entry&) const = default;
    };
    // In the order read. A folder listed twice keeps the size listed last,
    // the later measurement, at the place of its first listing.
    std::vector<Entry> entries;
    // The unit the sizes were written in, so also their precision: 0 (Bytes)
    // for exact sizes.
    int unitIndex = 0;
    SizeMeasure measure = SizeMeasure::Length;
    // What it could list, where it records that; nullopt for a summary that
    // does not (one the desktop saved, a report from before reports
    // recorded it), which is then taken to list every folder there is.
    std::optional<SummaryReach> reach;
    // Its paths show control characters as "?", as a summary file writes
    // them: a folder of another summary matches by its path shown so.
    bool pathsShown = false;
};

// Told when a file is none of the kinds compareSummaries() reads.
inline constexpr std::string_view kNotComparableMessage
    = "The file is neither a summary that Dirvek saved nor a report that dirvek-report wrote.";

// The entries of a summary text (as the summary box holds it) whose sizes
// are in unitIndex and measure, read as the totals report reads them: typed
// lines and entries of the other measure are passed over.
ComparedSummary comparedSummaryOf(std::string_view summaryText, int unitIndex, SizeMeasure measure);

// The sizes a file holds: a summary file that Dirvek or dirvek-report wrote
// (read as Open reads it, title being the program's title; its sizes in the
// unit its unit line names, its paths shown), or dirvek-report's CSV or JSON
// (exact bytes, in the measure their "measure" field names, or for an older
// CSV its unit column; a report from before sizes on disk holds the length
// only). What a report of dirvek-report records of its levels, threshold,
// folders and the folders it could not read completely gives reach and each
// entry's complete (readRecordedReach() for a summary file); a file that
// records none has no reach and every entry complete. CSV lines may end in
// LF or CR LF. Fails with kNotComparableMessage (code 0) for anything else,
// also for a summary file whose unit line names no unit, or a report whose
// rows are not all well formed. Any bytes are accepted; the time is linear in
// fileText's size.
Result<ComparedSummary> readComparedFile(std::string_view fileText, std::string_view title);

} // namespace dirvek
