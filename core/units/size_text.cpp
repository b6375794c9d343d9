// SPDX-License-Identifier: MIT
#include "core/units/size_text.h"

#include "core/units/units.h"

namespace dirvek {

std::string formatSize(const SizeSum& bytes, int unitIndex, const NumberFormat& format, SizeMeasure measure)
{
    // shownUnits rounds an exact size halves up but a more-than size down, so "more than" stays
    // true of the written number.
    return formatUnits(shownUnits(bytes, unitIndex), unitIndex, format, measure);
}

std::string formatUnits(const SizeSum& units, int unitIndex, const NumberFormat& format, SizeMeasure measure)
{
    // The unit name comes from unitAt, so an out-of-range index writes the start unit's name.
    std::string text = (units.moreThan ? "more than " : "") + formatCount(units.value, format) + " "
        + std::string(unitAt(unitIndex).name);
    if (measure == SizeMeasure::OnDisk)
        text += " " + std::string(kOnDiskWords);
    return text;
}

} // namespace dirvek
