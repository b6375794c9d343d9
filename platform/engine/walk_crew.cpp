// SPDX-License-Identifier: MIT
#include "platform/engine/walk_crew.h"

#include "platform/system_error.h"
#include "platform/thread_start.h"

#include <algorithm>

namespace dirvek::platform {

namespace {

    // How often the walk looks for calls that stopped answering, and how long
    // a call may go on once the walk is cancelled: Cancel must give control back
    // within a second even when a worker is stuck in the kernel.
    constexpr std::chrono::milliseconds watchTick { 100 };
    constexpr std::chrono::milliseconds cancelGrace { 300 };

} // namespace

WalkCrew::WalkCrew(const std::atomic<bool>& cancel, int threads, std::chrono::milliseconds stallTimeout)
    : m_cancel(cancel)
    , m_threads(threads)
    , m_stallTimeout(stallTimeout)
{
}

Result<Done> WalkCrew::runWorkers(const std::string& path)
{
    m_path = path;
    m_workers.resize(static_cast<std::size_t>(m_threads));
    for (int i = 0; i < m_threads; ++i)
        m_watches.push_back(std::make_unique<CallWatch>());
    // Workers steal from each other, so those that start share out every
    // folder when the system refuses the rest.
    Error refused;
    int started = 0;
    for (; started < m_threads; ++started) {
        if (!startWorker(started, refused))
            break;
    }
    if (started == 0)
        return refused;
    watchWorkers();
    for (std::thread& worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
    return Done {};
}

bool WalkCrew::startWorker(int worker, Error& refused)
{
    const auto index = static_cast<std::size_t>(worker);
    try {
        CallWatch* watch = m_watches[index].get();
        {
            std::lock_guard lock(m_crewMutex);
            ++m_activeWorkers;
        }
        try {
            m_workers[index] = startThread([self = shared_from_this(), worker, watch] {
                CallWatch::setCurrent(watch);
                if (self->work(worker))
                    self->workerEnded();
            });
        } catch (...) {
            workerEnded();
            throw;
        }
        return true;
    } catch (...) {
        refused = exceptionError(std::current_exception(), "starting a thread to measure", m_path);
        return false;
    }
}

void WalkCrew::workerEnded()
{
    std::lock_guard lock(m_crewMutex);
    --m_activeWorkers;
    m_crewChanged.notify_all();
}

void WalkCrew::watchWorkers()
{
    struct Seen {
        std::uint64_t snapshot = 0;
        std::chrono::steady_clock::time_point since;
    };
    std::vector<Seen> seen(m_watches.size());
    std::unique_lock lock(m_crewMutex);
    while (m_activeWorkers > 0) {
        m_crewChanged.wait_for(lock, watchTick, [this] { return m_activeWorkers == 0; });
        if (m_activeWorkers == 0)
            break;
        const auto now = std::chrono::steady_clock::now();
        const auto limit = cancelled() ? cancelGrace : m_stallTimeout;
        for (std::size_t i = 0; i < m_watches.size(); ++i) {
            CallWatch& watch = *m_watches[i];
            const std::uint64_t snapshot = watch.look();
            if (!CallWatch::busy(snapshot) || snapshot != seen[i].snapshot) {
                seen[i] = { snapshot, now };
                continue;
            }
            if (now - seen[i].since < limit || !watch.abandon(snapshot))
                continue;
            lock.unlock();
            giveUp(i);
            lock.lock();
            seen[i] = {};
        }
    }
}

void WalkCrew::giveUp(std::size_t worker)
{
    const void* subject = m_watches[worker]->subject();
    {
        std::lock_guard lock(m_crewMutex);
        m_workers[worker].detach();
        m_abandonedWatches.push_back(std::move(m_watches[worker]));
        m_watches[worker] = std::make_unique<CallWatch>();
        --m_activeWorkers;
    }
    // The worker may be waiting for the detach to end (keepAbandoned()).
    m_crewChanged.notify_all();
    gaveUpOn(subject);
    if (cancelled())
        return;
    Error refused;
    if (!startWorker(static_cast<int>(worker), refused)) {
        std::lock_guard lock(m_crewMutex);
        if (m_activeWorkers == 0 && !m_failed.exchange(true)) {
            m_failure = refused;
            stopWork();
        }
    }
}

void WalkCrew::keepAbandoned(std::shared_ptr<void> held)
{
    std::unique_lock lock(m_crewMutex);
    m_abandonedHeld.push_back(std::move(held));
    // Not before the watcher has detached this worker's thread (thread_start.h),
    // which it does as it moves the worker's watch among the abandoned ones.
    const CallWatch* const watch = CallWatch::current();
    m_crewChanged.wait(lock, [&] {
        return std::any_of(m_abandonedWatches.begin(), m_abandonedWatches.end(),
            [&](const std::unique_ptr<CallWatch>& abandoned) { return abandoned.get() == watch; });
    });
}

void WalkCrew::fail(
    const std::exception_ptr& exception, const char* operation, const std::string& path) noexcept
{
    if (m_failed.exchange(true))
        return;
    m_failure = exceptionError(exception, operation, path);
}

} // namespace dirvek::platform
