// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::platform {

struct HandleLimits {
    int threads = 1; // workers the walk may run
    int heldFolders = 0; // folder handles the walk may keep open for subfolders
};

// How many workers and held folder handles fit in this process's open-files
// limit next to the handles already open, leaving room for the program around
// the walk. At least one worker even when the limit is nearly reached.
HandleLimits handleLimits(int wantedThreads);

} // namespace dirvek::platform
