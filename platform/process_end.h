// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::platform {

// Closes every handle of the process but standard input, output and error,
// just before the process ends at once. A thread stuck in the kernel on a
// file system that stopped answering cannot be ended, and the kernel keeps
// the whole process, and every handle it holds, until it returns: without
// this, the connection to the display stays open and the program's windows
// stay on the screen, frozen, after it has ended.
// On Windows a window goes with the thread that made it when the process
// ends, whatever its other threads wait for: nothing to do.
void closeHandlesBeforeEnd();

} // namespace dirvek::platform
