// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"
#include "core/units/size_measure.h"
#include "core/units/size_sum.h"

#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// One summary's folder sizes, as a comparison takes them.
struct ComparedSummary {
    struct Entry {
        std::string path;
        SizeSum size; // whole units of unitIndex
        bool operator==(const Entry&) const = default;
    };
    // In the order read. A folder listed twice keeps the size listed last,
    // the later measurement, at the place of its first listing.
    std::vector<Entry> entries;
    // The unit the sizes were written in, so also their precision: 0 (Bytes)
    // for exact sizes.
    int unitIndex = 0;
    SizeMeasure measure = SizeMeasure::Length;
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
// unit its unit line names), or dirvek-report's CSV or JSON (exact bytes, in
// the measure their unit column or "measure" names; a report from before
// sizes on disk holds the length only). Fails with kNotComparableMessage
// (code 0) for anything else, also for a summary file whose unit line names
// no unit, or a report whose rows are not all well formed. Any bytes are
// accepted; the time is linear in fileText's size.
Result<ComparedSummary> readComparedFile(std::string_view fileText, std::string_view title);

} // namespace dirvek
