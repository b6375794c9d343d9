// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/number_format.h"
#include "core/units/size_measure.h"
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

} // namespace dirvek
