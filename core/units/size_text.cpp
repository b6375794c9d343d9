// SPDX-License-Identifier: MIT
#include "core/units/size_text.h"

#include "core/units/units.h"

namespace dirvek {

std::string formatSize(const SizeSum& bytes, int unitIndex, const NumberFormat& format)
{
    return formatUnits(shownUnits(bytes, unitIndex), unitIndex, format);
}

std::string formatUnits(const SizeSum& units, int unitIndex, const NumberFormat& format)
{
    return (units.moreThan ? "more than " : "") + formatCount(units.value, format) + " "
        + std::string(unitAt(unitIndex).name);
}

} // namespace dirvek
