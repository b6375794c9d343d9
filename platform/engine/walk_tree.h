// SPDX-License-Identifier: MIT
#pragma once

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
};

} // namespace dirvek::platform
