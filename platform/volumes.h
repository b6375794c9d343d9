// SPDX-License-Identifier: MIT
#pragma once

#include "core/drive.h"
#include "core/result.h"

#include <chrono>
#include <string>
#include <vector>

namespace dirvek::platform {

// The machine's drives in a stable order: on POSIX systems the mounted file
// systems a user would call storage, sorted by mount point.
std::vector<Drive> listDrives();

// Total, used and free space of a drive. A drive that has not answered within
// timeout fails with ETIMEDOUT and is remembered as not answering, so later
// calls for it fail at once instead of waiting again. The thread left waiting
// on it is detached and never holds up the program's end.
Result<DriveSpace> driveSpace(const Drive& drive,
                              std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// The process's current directory, or "/" when it cannot be read.
std::string currentDirectory();

} // namespace dirvek::platform
