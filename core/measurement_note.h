// SPDX-License-Identifier: MIT
#pragma once

#include "core/measurement.h"
#include "core/number_format.h"

#include <string>

namespace dirvek {

// What the status bar says after a measurement, so that a size that leaves
// folders out never passes for a complete one: empty for a complete or
// cancelled measurement, else how many folders could not be read and the
// first of them, as shownPath() shows it.
std::string incompleteSizeNote(const Measurement& measurement, const NumberFormat& format);

} // namespace dirvek
