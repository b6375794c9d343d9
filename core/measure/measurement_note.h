// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/units/number_format.h"

#include <string>
#include <string_view>

namespace dirvek {

// The texts that tell the user a measured size is not the whole one. Counts
// are grouped as format says; paths are shown through shownPath().

// What the status bar says after a measurement, so that a size that leaves
// folders out never passes for a complete one: empty for a complete or
// cancelled measurement, else how many folders could not be read and the
// first of them:
//   "Size incomplete: 1 folder could not be read: PATH"
//   "Size incomplete: N folders could not be read, the first: PATH"
std::string incompleteSizeNote(const Measurement& measurement, const NumberFormat& format);

// What the status bar says, in place of incompleteSizeNote(), after the
// measurement of the folder at measuredPath was cancelled:
// "Measurement cancelled: the size of PATH is unknown."
std::string cancelledMeasurementNote(std::string_view measuredPath);

// The question Add asks, with Yes and No, before it adds the entry of a
// measurement that left folders out:
//   "The size of this folder is incomplete: 1 folder below it could not be
//    read: PATH. Add it to the summary anyway?"
//   "The size of this folder is incomplete: N folders below it could not be
//    read, the first: PATH. Add it to the summary anyway?"
// (each on one line). Empty when the measurement left nothing out or was
// cancelled: then there is nothing to ask.
std::string incompleteAddQuestion(const Measurement& measurement, const NumberFormat& format);

// What an Auto Summary pass tells at its end when the walks of its base
// folders could not read count folders (count > 0), the first at firstPath:
//   "Auto Summary could not read 1 folder: PATH. The sizes it added leave
//    its contents out."
//   "Auto Summary could not read N folders, the first: PATH. The sizes it
//    added leave their contents out."
// (each on one line).
std::string autoSummaryUnreadableNote(
    std::uint64_t count, std::string_view firstPath, const NumberFormat& format);

} // namespace dirvek
