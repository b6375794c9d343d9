// SPDX-License-Identifier: MIT
#include "core/folder_size_line.h"

#include "core/display_text.h"
#include "core/size_text.h"

namespace dirvek {

std::string folderSizeLine(
    const SizeSum& bytes, int unitIndex, const std::string& path, const NumberFormat& format)
{
    // The size comes first, so the first "ytes" that cutSummaryEntry looks for lies in the unit
    // name, before any path holding those letters.
    return formatSize(bytes, unitIndex, format) + " " + shownPath(path);
}

} // namespace dirvek
