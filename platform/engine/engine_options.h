// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace dirvek::platform {

// How the size engine (platform/size_engine.h) walks.
struct EngineOptions {
    // 0: the engine's own choice (12: a cold disk answers faster with many
    // requests in flight). Fewer run when the open-files limit is low, or
    // when the system will not start them all.
    int threads = 0;
    // False: folders that are mount points of other file systems below the
    // measured folder are not entered (a folder's size is the size on its own
    // drive). True: they are walked too.
    bool crossMounts = false;
    // A folder whose reading gives no answer for this long (a hung network or
    // FUSE mount) is given up: it counts as unreadable and the walk ends
    // without it.
    std::chrono::milliseconds stallTimeout { 5000 };
};

} // namespace dirvek::platform
