// SPDX-License-Identifier: MIT
#pragma once

#include <thread>
#include <utility>

namespace dirvek::platform {

// Throws what std::thread throws when the system has no thread to give
// (std::system_error with EAGAIN) if tests have refused further threads;
// otherwise does nothing.
void throwIfThreadRefused();

// Starts body on a new thread, as std::thread does; every thread the
// platform layer starts goes through here. A thread that its starter
// detaches must not return before detach() has been called on it:
// mingw-w64's threads free a thread's record when it is detached after its
// body has returned, while the ending thread still uses the record; a thread
// started later is given the same record, and joining it fails or ends the
// program.
template <typename Body> std::thread startThread(Body&& body)
{
    throwIfThreadRefused();
    return std::thread(std::forward<Body>(body));
}

// For tests: lets `allowed` more threads start, then refuses every further
// one, as a system out of threads would. A negative count lifts the limit.
void refuseThreadsForTesting(int allowed);

} // namespace dirvek::platform
