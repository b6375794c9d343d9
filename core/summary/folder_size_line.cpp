// SPDX-License-Identifier: MIT
#include "core/summary/folder_size_line.h"

#include "core/text/display_text.h"
#include "core/units/size_text.h"

namespace dirvek {

std::string folderSizeLine(const SizeSum& bytes, int unitIndex, const std::string& path,
    const NumberFormat& format, SizeMeasure measure)
{
    // The measure goes on to formatSize(), which writes the on-disk words; this line only joins
    // the size and the shown path with one blank.
    return formatSize(bytes, unitIndex, format, measure) + " " + shownPath(path);
}

std::string folderSizeLine(const FolderSize& folder, const SizeStyle& style, const NumberFormat& format)
{
    // The size is taken from the pair in the style's own measure, so the number and the words
    // written with it match.
    return folderSizeLine(folder.size.of(style.measure), style.unitIndex, folder.path, format, style.measure);
}

} // namespace dirvek
