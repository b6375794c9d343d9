// SPDX-License-Identifier: MIT
#include "core/units/units.h"

namespace dirvek {

const Unit& unitAt(int index)
{
    if (index < 0 || index >= static_cast<int>(kUnits.size()))
        return kUnits[kStartUnit];
    return kUnits[static_cast<std::size_t>(index)];
}

std::uint64_t wholeUnits(std::uint64_t bytes, int unitIndex)
{
    const std::uint64_t divisor = unitAt(unitIndex).divisor;
    // With divisor 1024, a remainder of 512 rounds up (512 >= 512) and 511 rounds down; the sum
    // cannot overflow, since the quotient stays below 2^64 - 1.
    const std::uint64_t remainder = bytes % divisor;
    // remainder >= divisor / 2, written so that odd divisors round as well.
    return bytes / divisor + (remainder >= divisor - remainder ? 1 : 0);
}

SizeSum shownUnits(const SizeSum& bytes, int unitIndex)
{
    if (!bytes.moreThan)
        return wholeUnits(bytes.value, unitIndex);
    // Rounded down, since the true size only exceeds value: rounding up could claim more units
    // than the size is known to reach.
    return { bytes.value / unitAt(unitIndex).divisor, true };
}

double toUnits(std::uint64_t bytes, int unitIndex)
{
    return static_cast<double>(bytes) / static_cast<double>(unitAt(unitIndex).divisor);
}

} // namespace dirvek
