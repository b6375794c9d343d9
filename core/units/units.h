// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_sum.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace dirvek {

struct Unit {
    std::string_view name; // every name ends in "ytes": readers find the unit's end by it
    std::uint64_t divisor;
};

// Index order is fixed: a unit's index is its position in the unit selector
// and in saved summaries' unit line.
inline constexpr std::array<Unit, 5> kUnits { {
    { "Bytes", 1ULL },
    { "Kilobytes", 1024ULL },
    { "Megabytes", 1048576ULL },
    { "Gigabytes", 1073741824ULL },
    { "Terabytes", 1099511627776ULL },
} };

static_assert([] {
    for (const Unit& unit : kUnits) {
        if (!unit.name.ends_with("ytes"))
            return false;
    }
    return true;
}());

inline constexpr int kStartUnit = 1; // Kilobytes

// The unit at index, or the start unit for an index out of range.
const Unit& unitAt(int index);

// bytes in the unit at unitIndex (the start unit for an index out of range),
// rounded from the exact quotient with halves up: 1.5 units give 2, 1.46 give 1.
// Exact for every 64-bit value; 2^64 - 1 bytes give 2^54 Kilobytes.
std::uint64_t wholeUnits(std::uint64_t bytes, int unitIndex);

// The whole units a size of bytes shows in the unit at unitIndex: wholeUnits()
// of a size known exactly. A size known only to be more than its value gives
// its units rounded down, and is itself more than that: "more than" stays
// true of the number shown ("more than 18,014,398,509,481,983 Kilobytes" for
// a sum past 2^64 - 1 bytes).
SizeSum shownUnits(const SizeSum& bytes, int unitIndex);

// bytes divided by the unit's divisor, not rounded; for fractions only, never
// for a size the user reads, since a double cannot hold every 64-bit value.
double toUnits(std::uint64_t bytes, int unitIndex);

} // namespace dirvek
