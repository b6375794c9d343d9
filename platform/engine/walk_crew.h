// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"
#include "platform/engine/call_watch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dirvek::platform {

// The workers of one walk and the watch on their calls into the file system.
// A call (made through watched()) that has not returned for stallTimeout, or
// for a moment once the walk is cancelled, is given up on: its worker is
// left behind and a new one takes its place, so that a file system that
// stopped answering never holds up the walk. Walkers derive from it and must
// be owned by a std::shared_ptr: a worker stuck in a call keeps the walker
// alive after the walk has gone on without it.
class WalkCrew : public std::enable_shared_from_this<WalkCrew> {
public:
    WalkCrew(const WalkCrew&) = delete;
    WalkCrew& operator=(const WalkCrew&) = delete;
    virtual ~WalkCrew() = default;

protected:
    // cancel must outlive runWorkers().
    WalkCrew(const std::atomic<bool>& cancel, int threads, std::chrono::milliseconds stallTimeout);

    // Runs work(0), work(1), ... each on a thread of its own, as many as the
    // system starts, and watches their calls until every worker has ended or
    // been given up on. Fails, naming path, when not one worker starts.
    Result<Done> runWorkers(const std::string& path);

    // A worker's whole life; false when the walk gave up on it. Must not throw.
    virtual bool work(int worker) = 0;
    // On the watching thread, once the call of a worker on subject (as given
    // to watched()) was given up on: the worker will never finish its task.
    virtual void gaveUpOn(const void* subject) = 0;
    // No worker is left to go on with the walk, and none can be started: the
    // walk has failed (failure() says why) and its work must stop.
    virtual void stopWork() = 0;

    // Keeps what an abandoned worker held until the walker goes, since the
    // walk may still be reporting it, and returns once the worker's thread
    // is detached. Only what the walker itself owns may be touched from an
    // abandoned worker.
    void keepAbandoned(std::shared_ptr<void> held);

    // Records the walk's first failure; later ones are dropped. Never throws.
    void fail(const std::exception_ptr& exception, const char* operation, const std::string& path) noexcept;
    // Once every worker has ended: whether and why the walk failed.
    bool failed() const { return m_failed.load(); }
    const Error& failure() const { return m_failure; }

    bool cancelled() const { return m_cancel.load(std::memory_order_relaxed); }

private:
    bool startWorker(int worker, Error& refused);
    void watchWorkers();
    void giveUp(std::size_t worker);
    void workerEnded();

    const std::atomic<bool>& m_cancel;
    const int m_threads;
    const std::chrono::milliseconds m_stallTimeout;
    std::string m_path; // the measured folder, for the error when no thread starts

    // A worker given up on is detached and replaced by a new one on its
    // index; its watch is kept in m_abandonedWatches, since the stuck thread
    // still holds it.
    std::mutex m_crewMutex;
    std::condition_variable m_crewChanged;
    int m_activeWorkers = 0; // started and not given up on, nor ended
    std::vector<std::thread> m_workers;
    std::vector<std::unique_ptr<CallWatch>> m_watches;
    std::vector<std::unique_ptr<CallWatch>> m_abandonedWatches;
    std::vector<std::shared_ptr<void>> m_abandonedHeld;

    // The first failure; read once every worker has ended.
    std::atomic<bool> m_failed { false };
    Error m_failure;
};

} // namespace dirvek::platform
