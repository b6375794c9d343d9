// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/exclusions.h"
#include "core/units/size_measure.h"
#include "platform/engine/left_out.h"
#include "platform/engine/tracked_folders.h"

namespace dirvek::platform {

// What a tree measurement asks of a walk besides the measured folder's total.
struct WalkTree {
    // Levels below the measured folder whose folders each get a total in
    // tracked; 0 for none (a plain measurement).
    int depth = 0;
    TrackedFolders* tracked = nullptr;
    // Folders not to enter, nor to track; null for none.
    const LeftOutFolders::Node* leftOut = nullptr;
    // Files and folders left out by pattern; null for none.
    const Exclusions* exclusions = nullptr;
    // The largest files to list, by their size in largestBy; 0 for none.
    std::size_t largestFiles = 0;
    SizeMeasure largestBy = SizeMeasure::Length;
};

} // namespace dirvek::platform
