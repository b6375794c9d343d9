// SPDX-License-Identifier: MIT
#include "core/size_text.h"

#include "core/units.h"

namespace dirvek {

// The byte count is rounded to whole units first, then grouped by format, then followed by the
// unit name.
std::string formatSize(std::uint64_t bytes, int unitIndex, const NumberFormat& format)
{
    return formatCount(wholeUnits(bytes, unitIndex), format) + " " + std::string(unitAt(unitIndex).name);
}

} // namespace dirvek
