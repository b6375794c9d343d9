// SPDX-License-Identifier: MIT
#include "platform/thread_start.h"

#include <atomic>
#include <cerrno>
#include <system_error>

namespace dirvek::platform {

namespace {

    // -1 means no limit; 0 or more is how many more threads may start before each is refused.
    std::atomic<int> g_threadsAllowed { -1 };

} // namespace

void throwIfThreadRefused()
{
    int allowed = g_threadsAllowed.load(std::memory_order_relaxed);
    // A negative count skips the loop: every start is allowed.
    while (allowed >= 0) {
        if (allowed == 0)
            throw std::system_error(EAGAIN, std::generic_category(), "starting a thread");
        // On failure compare_exchange_weak reloads allowed, so a race or spurious failure retries
        // with the current count: 2 goes to 1, then 0, then EAGAIN.
        if (g_threadsAllowed.compare_exchange_weak(allowed, allowed - 1, std::memory_order_relaxed))
            return;
    }
}

void refuseThreadsForTesting(int allowed)
{
    // Any negative value brings back the unlimited state.
    g_threadsAllowed.store(allowed < 0 ? -1 : allowed);
}

} // namespace dirvek::platform
