// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::platform {

// True for file systems whose getdents64 fills the buffer until the folder
// ends, so a read that leaves room for one more entry was the last one:
// ext2/3/4 and tmpfs. False for all others (FUSE and NFS may return less
// before the end), which are then read until getdents64 returns 0.
bool shortFolderReadMeansEnd(long fileSystemType);

} // namespace dirvek::platform
