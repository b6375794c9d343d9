// SPDX-License-Identifier: MIT
#include "tools/report/guarded_run.h"

namespace dirvek::report {

// No child here: Windows has no fork, and a child that copies the whole
// program would be started anew, options and all. Nor is one needed as on
// Linux: the interrupt's handler (exitOnInterrupt()) ends this process with
// TerminateProcess after kInterruptGrace, and ending a thread cancels the
// requests it has waiting in the kernel, which the network redirectors
// honour, so a walk stuck on a server that stopped answering holds up
// neither the exit status nor the process's end. A driver that ignores
// cancelling keeps the process until the system gives the request up.
int runGuarded(const std::function<int()>& run)
{
    return run();
}

} // namespace dirvek::report
