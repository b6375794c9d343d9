// SPDX-License-Identifier: MIT
#include "core/report/largest_files_text.h"

#include "core/file/summary_file.h"
#include "core/text/display_text.h"
#include "core/units/size_text.h"

namespace dirvek {

std::string largestFilesText(const std::vector<LargestBelow>& folders, int unitIndex, SizeMeasure measure,
    const NumberFormat& format, const std::function<std::string(std::int64_t)>& timeText)
{
    constexpr std::string_view kCrLf = "\r\n";
    std::string text = std::string(kLargestFilesLine) + std::string(kCrLf);
    for (const LargestBelow& below : folders) {
        // The title names the measure, so a reader knows whether the sizes below are lengths or
        // space on disk.
        text += std::string(kLargestFilesTitle) + shownPath(below.folder)
            + (measure == SizeMeasure::OnDisk ? ", by space on disk:" : ", by length:") + std::string(kCrLf);
        // An empty list still gets a line, so each folder title is followed by at least one line.
        if (below.files.empty())
            text += "(no files)" + std::string(kCrLf);
        for (const LargeFile& file : below.files) {
            // Every file uses the same unit index, measure and format, and how the modification
            // time reads is left wholly to timeText.
            text += formatSize(file.size.of(measure), unitIndex, format, measure) + "  "
                + timeText(file.modified) + "  " + shownPath(file.path) + std::string(kCrLf);
        }
    }
    return text;
}

} // namespace dirvek
