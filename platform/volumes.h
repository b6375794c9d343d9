// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "core/result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dirvek::platform {

// The machine's drives in a stable order: on POSIX systems the mounted file
// systems a user would call storage, sorted by mount point; a file mounted
// over a file is not a drive. Network and FUSE mount points are not looked
// at, since they may not answer; their space is asked, within driveSpace()'s
// time limit. A mount this user may not reach (its mount point or, for a
// network or FUSE mount, its space fails with EACCES or EPERM: it lies below
// a folder closed to the user) is left out, for the desktop and dirvek-report
// alike; it costs one stat, no thread. A drive whose capacity cannot be read
// for any other reason (its query failed or timed out) is listed as
// DriveType::Unknown where its type rests on its capacity. Fails only when
// the list itself cannot be made (ENOMEM).
Result<std::vector<Drive>> listDrives();

// Total, used and free space of a drive. A drive that has not answered within
// timeout fails with ETIMEDOUT and is remembered as not answering, so later
// calls for it fail at once instead of waiting again. The thread left waiting
// on it is detached and never holds up the program's end. Fails with EAGAIN
// when that thread cannot be started and ENOMEM when memory runs out; neither
// is remembered against the drive.
Result<DriveSpace> driveSpace(
    const Drive& drive, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// Whether a folder on drive can be opened without the risk of waiting for
// minutes on a server or a FUSE process that stopped answering; asked before
// listing or measuring a folder there.
// - A drive remembered as not answering (driveSpace timed out on it earlier in
//   this run, whatever its type, such as a drive listed as Unknown because its
//   capacity did not come) fails at once with the ETIMEDOUT error driveSpace
//   gives, with no call into its file system.
// - A drive with mayHang is asked for its space within timeout, as driveSpace
//   asks, and fails with driveSpace's error (ETIMEDOUT when it did not answer,
//   and it is then remembered) or passes.
// - Any other drive passes at once, with no call at all.
Result<Done> checkAnswering(
    const Drive& drive, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// Replaces the system call behind driveSpace(), so that tests can make a
// drive hang or fail (checkAnswering() and listDrives() ask through it too);
// it returns 0 or the system's error number (a Windows error code on
// Windows). An empty function restores the real call, and the memory of
// drives that did not answer is forgotten either way.
struct SpaceFigures {
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    std::uint64_t free = 0;
};
void setSpaceQueryForTesting(std::function<int(const std::string& root, SpaceFigures& figures)> query);

// The process's current directory, or "/" ("C:\" on Windows) when it cannot be read.
std::string currentDirectory();

} // namespace dirvek::platform
