// SPDX-License-Identifier: MIT
#pragma once

#include "platform/thread_start.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace dirvek::platform {

// What runWithTimeLimit() does when the system starts no thread for its job.
enum class WithoutThread {
    // Runs the job on the caller's thread, without a time limit: a system out
    // of threads must still be able to work.
    runHere,
    // Throws what starting the thread threw (std::system_error with EAGAIN),
    // for a job the caller must never wait on.
    fail,
};

// Runs job on a thread of its own and waits until it ends, timeout has
// passed, or stop() (asked every 50 ms; may be empty) returns true. Gives
// job's result, or nullopt when the wait gave up. A job the wait gave up on
// goes on alone and its thread is detached, so it never holds up the caller
// or the program's end: job must own everything it touches (capture by
// value). Its result, when it comes after all, is handed to dispose (which
// may be empty), on the job's thread, so that a handle it opened is closed.
// When no thread can be started, withoutThread says what happens. job must
// not throw.
template <typename T>
std::optional<T> runWithTimeLimit(std::function<T()> job, std::chrono::milliseconds timeout,
    const std::function<bool()>& stop = {}, std::function<void(T&)> dispose = {},
    WithoutThread withoutThread = WithoutThread::runHere)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
        bool givenUp = false;
        bool detached = false;
    };
    auto shared = std::make_shared<Shared>();
    auto body = [shared, job, dispose = std::move(dispose)] {
        T result = job();
        std::unique_lock lock(shared->mutex);
        // Not before the starter has detached this thread (thread_start.h).
        shared->done.wait(lock, [&] { return shared->detached; });
        if (shared->givenUp) {
            lock.unlock();
            if (dispose)
                dispose(result);
            return;
        }
        shared->result.emplace(std::move(result));
        shared->done.notify_all();
    };
    try {
        startThread(std::move(body)).detach();
    } catch (...) {
        if (withoutThread == WithoutThread::fail)
            throw;
        return job();
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(shared->mutex);
    shared->detached = true;
    shared->done.notify_all();
    for (;;) {
        const auto tick
            = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
        if (shared->done.wait_until(lock, tick, [&] { return shared->result.has_value(); }))
            return std::move(shared->result);
        if (std::chrono::steady_clock::now() >= deadline || (stop && stop())) {
            shared->givenUp = true;
            return std::nullopt;
        }
    }
}

} // namespace dirvek::platform
