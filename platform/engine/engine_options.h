// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/exclusions.h"
#include "core/units/size_measure.h"

#include <chrono>
#include <cstddef>
#include <memory>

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
    // Files and folders below the measured folder left out by pattern: never
    // opened, stat'ed or counted. Null or empty for none.
    std::shared_ptr<const Exclusions> exclusions = nullptr;
    // How many of the largest files below the measured folder its
    // measurement lists (largestFiles), by their size in largestBy; 0 for none.
    std::size_t largestFiles = 0;
    SizeMeasure largestBy = SizeMeasure::Length;
};

} // namespace dirvek::platform
