// SPDX-License-Identifier: MIT
#include "platform/thread_start.h"

#include "platform/system_error.h"

#include <atomic>
#include <cerrno>
#include <system_error>
#include <vector>

namespace dirvek::platform {

namespace {

    std::atomic<int> g_threadsAllowed { -1 };

} // namespace

void throwIfThreadRefused()
{
    int allowed = g_threadsAllowed.load(std::memory_order_relaxed);
    while (allowed >= 0) {
        if (allowed == 0)
            throw std::system_error(EAGAIN, std::generic_category(), "starting a thread");
        if (g_threadsAllowed.compare_exchange_weak(allowed, allowed - 1, std::memory_order_relaxed))
            return;
    }
}

Result<Done> runOnThreads(int threads, const std::function<void(int)>& work, const std::string& what)
{
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    Error refused;
    for (int i = 0; i < threads; ++i) {
        try {
            workers.push_back(startThread([&work, i] { work(i); }));
        } catch (...) {
            refused = exceptionError(std::current_exception(), "starting a thread to measure", what);
            break;
        }
    }
    for (std::thread& worker : workers)
        worker.join();
    if (workers.empty())
        return refused;
    return Done {};
}

void refuseThreadsForTesting(int allowed)
{
    g_threadsAllowed.store(allowed < 0 ? -1 : allowed);
}

} // namespace dirvek::platform
