// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_measure.h"
#include "core/units/units.h"

namespace dirvek {

// How sizes are written: in which unit, and of which measure. A summary has
// one, so that its entries add up; the folder size line, the drive lines,
// the progress of a walk and every report of the summary are written in it.
struct SizeStyle {
    int unitIndex = kStartUnit; // into kUnits
    SizeMeasure measure = SizeMeasure::Length;

    bool operator==(const SizeStyle&) const = default;
};

} // namespace dirvek
