// SPDX-License-Identifier: MIT
#include "core/summary/folder_size_line.h"

#include "core/text/display_text.h"
#include "core/units/size_text.h"

namespace dirvek {

std::string folderSizeLine(const SizeSum& bytes, int unitIndex, const std::string& path,
    const NumberFormat& format, SizeMeasure measure)
{
    return formatSize(bytes, unitIndex, format, measure) + " " + shownPath(path);
}

} // namespace dirvek
