// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/number_format.h"
#include "core/units/size_measure.h"
#include "core/units/size_sum.h"

#include <cstdint>
#include <string>

namespace dirvek {

// A size as every line of the program writes it: the number of whole units
// (wholeUnits(): exact, halves rounded up), grouped as format says, one
// blank, the unit's name. "1,500 Kilobytes" for 1,536,000 bytes in unit 1;
// "18,446,744,073,709,551,615 Bytes" for 2^64 - 1 bytes in unit 0. An index
// out of range stands for the start unit. This is the only place that puts a
// unit name after a number. A size known only to be more than its value
// reads "more than " and its units rounded down (shownUnits()):
// "more than 18,446,744,073,709,551,615 Bytes".
// In the on-disk measure the size is followed by " on disk".
std::string formatSize(const SizeSum& bytes, int unitIndex, const NumberFormat& format,
    SizeMeasure measure = SizeMeasure::Length);

// A number of whole units of the unit at unitIndex, as formatSize() writes a
// size: "1,500 Kilobytes", "more than 18,446,744,073,709,551,615 Kilobytes".
std::string formatUnits(const SizeSum& units, int unitIndex, const NumberFormat& format,
    SizeMeasure measure = SizeMeasure::Length);

} // namespace dirvek
