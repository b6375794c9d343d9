// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/units/number_format.h"
#include "core/units/size_measure.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dirvek {

// The largest files below one folder that a report walked.
struct LargestBelow {
    std::string folder;
    std::vector<LargeFile> files; // largest first
};

// The list of the largest files that a summary file of dirvek-report holds
// after its entries, every line ended by CR LF:
//   kLargestFilesLine
//   for each folder: kLargestFilesTitle, the folder, ", by length:" or ", by
//   space on disk:", then one line per file: its size as formatSize() writes
//   it in measure, two blanks, timeText of when it was last written, two
//   blanks, its path; "(no files)" for a folder that has none.
// Paths are shown through shownPath(). No line has the form of a summary
// entry's size line, so that a build whose Open reads the list as part of the
// summary counts none of it in the level totals.
std::string largestFilesText(const std::vector<LargestBelow>& folders, int unitIndex, SizeMeasure measure,
    const NumberFormat& format, const std::function<std::string(std::int64_t)>& timeText);

} // namespace dirvek
