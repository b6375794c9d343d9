// SPDX-License-Identifier: MIT
#pragma once

#include "core/measurement.h"
#include "core/result.h"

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
    std::atomic<std::uint64_t> bytes{0};   // bytes counted so far; at the end, the result's bytes
    std::atomic<std::uint64_t> files{0};   // regular files counted, each file of several links once
    std::atomic<std::uint64_t> folders{0}; // folders read, the measured one included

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
    std::atomic<bool> cancel{false}; // set from any thread to stop the walk soon
    MeasureProgress progress;
};

struct EngineOptions {
    // 0: the engine's own choice (12: a cold disk answers faster with many
    // requests in flight). Fewer run when the open-files limit is low, or
    // when the system will not start them all.
    int threads = 0;
};

// The apparent size (sum of st_size) of all regular files below path.
// Symbolic links below path are not followed (path itself may be one), a file
// with several hard links counts once per measurement, kernel pseudo file
// systems (proc, sysfs, cgroup, ...) are not entered and measure 0 when path
// is on one; other file systems mounted below path are measured, and a folder
// mounted twice below path (a bind mount) counts twice.
// Folders below path that cannot be opened or read are skipped and counted in
// unreadableFolders, the first one met with its error; entries that vanish
// during the walk are passed over. A path that cannot be opened itself
// fails, with the system's error number (ENOENT, ENOTDIR, EACCES, ...).
// The walk runs on as many of its threads as the system starts; it fails with
// EAGAIN when not one starts, and with ENOMEM (naming the folder being read)
// when memory runs out on the way. Nothing is thrown.
// When control->cancel is set, the walk stops soon and the result has
// cancelled = true and the bytes counted until then.
Result<Measurement> measureFolder(const std::string& path, MeasureControl* control = nullptr,
                                  const EngineOptions& options = {});

} // namespace dirvek::platform
