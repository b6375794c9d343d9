// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::platform {

// True for the kernel's own file systems (proc, sysfs, cgroup, debugfs, ...):
// their files describe the running system rather than hold data, and some
// report sizes that are not real (/proc/kcore). False for everything else,
// tmpfs and devtmpfs included, since the kernel gives both the same number.
bool isKernelPseudoFileSystem(long fileSystemType);

} // namespace dirvek::platform
