// SPDX-License-Identifier: MIT
#pragma once

#include "core/measurement.h"
#include "core/result.h"
#include "platform/engine/measure_progress.h"

#include <string>

namespace dirvek::platform {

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
