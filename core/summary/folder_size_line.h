// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/number_format.h"
#include "core/units/size_measure.h"
#include "core/units/size_pair.h"
#include "core/units/size_style.h"
#include "core/units/size_sum.h"

#include <cstdint>
#include <string>

namespace dirvek {

// The folder size line: "1,500 Kilobytes /home/user" (the size as
// formatSize() writes it, one blank, the path as shownPath() shows it, so
// that a name holding a line feed cannot carry a line of its own into the
// summary).
// In the on-disk measure: "1,500 Kilobytes on disk /home/user".
std::string folderSizeLine(const SizeSum& bytes, int unitIndex, const std::string& path,
    const NumberFormat& format, SizeMeasure measure = SizeMeasure::Length);

// A folder and its size in both measures, as a measurement gives them: what
// the folder size line shows, and what an Add enters, each written in the
// summary's style from these numbers.
struct FolderSize {
    std::string path;
    SizePair size;

    bool operator==(const FolderSize&) const = default;
};

// The folder size line of folder, in style.
std::string folderSizeLine(const FolderSize& folder, const SizeStyle& style, const NumberFormat& format);

} // namespace dirvek
