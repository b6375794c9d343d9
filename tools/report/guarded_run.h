// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace dirvek::report {

// Runs run() in a child process and returns its exit status as soon as the
// child has told it, or kExitInterrupted at once on SIGINT or SIGTERM (passed
// on to the child, which then stops its walk and writes nothing).
//
// Why a child: a thread waiting in the kernel on a file system that stopped
// answering (a FUSE request its server has taken, a hard NFS mount) can be
// ended by no signal, and the kernel keeps the whole process, exit status
// and all, until that file system answers or is aborted. The child may stay
// behind that way; this process never waits on it, so a script or a cron job
// always gets its status. Where no child can be made, run() runs here.
// On Windows run() always runs here (guarded_run_win32.cpp says why).
int runGuarded(const std::function<int()>& run);

} // namespace dirvek::report
