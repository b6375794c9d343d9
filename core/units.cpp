// SPDX-License-Identifier: MIT
#include "core/units.h"

namespace dirvek {

const Unit& unitAt(int index)
{
    // An index below 0 or at or past the table's size falls back to kStartUnit, so callers never
    // read outside kUnits.
    if (index < 0 || index >= static_cast<int>(kUnits.size()))
        return kUnits[kStartUnit];
    return kUnits[static_cast<std::size_t>(index)];
}

double toUnits(std::uint64_t bytes, int unitIndex)
{
    return static_cast<double>(bytes) / static_cast<double>(unitAt(unitIndex).divisor);
}

} // namespace dirvek
