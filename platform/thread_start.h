// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace dirvek::platform {

// Throws what std::thread throws when the system has no thread to give
// (std::system_error with EAGAIN) if tests have refused further threads;
// otherwise does nothing.
void throwIfThreadRefused();

// Starts body on a new thread, as std::thread does; every thread the
// platform layer starts goes through here.
template <typename Body> std::thread startThread(Body&& body)
{
    throwIfThreadRefused();
    return std::thread(std::forward<Body>(body));
}

// Runs work(0), work(1), ... on up to `threads` threads of their own and
// waits for all of them. When the system refuses a thread, the ones already
// running carry on alone (work must be able to share out what is left), and
// the result is still Done; it is an Error, naming what (the folder being
// measured), only when not one thread started.
Result<Done> runOnThreads(int threads, const std::function<void(int)>& work, const std::string& what);

// For tests: lets `allowed` more threads start, then refuses every further
// one, as a system out of threads would. A negative count lifts the limit.
void refuseThreadsForTesting(int allowed);

} // namespace dirvek::platform
