// SPDX-License-Identifier: MIT
#pragma once

#include "core/folder_probe.h"
#include "core/result.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace dirvek::platform {

// Running counts of a measurement, written by the engine's workers and read
// by whoever shows progress (from any thread, at any time).
class MeasureProgress {
public:
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<std::uint64_t> files{0};
    std::atomic<std::uint64_t> folders{0};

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
    int threads = 0; // 0: the engine's own choice
};

// The apparent size (sum of st_size) of all regular files below path.
// Symbolic links are not followed, a file with several hard links counts once,
// kernel pseudo file systems are not entered; other file systems mounted below
// path are measured. Folders below path that cannot be read are counted in the
// result and skipped; only a path that cannot be opened itself fails.
// When control->cancel is set, the walk stops early and the result says cancelled.
Result<Measurement> measureFolder(const std::string& path, MeasureControl* control = nullptr,
                                  const EngineOptions& options = {});

} // namespace dirvek::platform
