// SPDX-License-Identifier: MIT
#pragma once

#include "platform/engine/shared_size_sum.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace dirvek::platform {

// Running counts of a measurement, written by the engine's workers and read
// by whoever shows progress (from any thread, at any time). Workers add a
// folder's counts once they have read it, so the counts grow in steps.
class MeasureProgress {
public:
    // The length of the files and the space on disk counted so far; at the
    // end, the result's size.
    SharedSizePair size;
    std::atomic<std::uint64_t> files { 0 }; // regular files counted, each file of several links once
    std::atomic<std::uint64_t> folders { 0 }; // folders read, the measured one included

    // The engine sets a folder a worker has just started, at most every few
    // milliseconds; empty until the first one.
    void setCurrentFolder(const std::string& path);
    std::string currentFolder() const;

private:
    mutable std::mutex m_mutex;
    std::string m_currentFolder;
};

// Shared between the caller and the engine for one measurement.
struct MeasureControl {
    std::atomic<bool> cancel { false }; // set from any thread to stop the walk soon
    MeasureProgress progress;
};

} // namespace dirvek::platform
