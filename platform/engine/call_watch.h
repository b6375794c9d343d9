// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace dirvek::platform {

// Lets one thread watch another's calls into the file system, so that a call
// that never returns (a network or FUSE mount that stopped answering) can be
// given up on without waiting for it. The worker brackets each call with
// enter() and leave(); the watcher looks now and then, and a call it sees
// unchanged for too long it abandons. A worker whose leave() returns false
// was abandoned: it must end at once, touching nothing the walk's caller
// owns, since the walk has gone on without it.
class alignas(64) CallWatch {
public:
    // Worker: before a call that may block. subject says what the call is
    // for (the folder being read), for the watcher to report.
    void enter(const void* subject)
    {
        m_subject.store(subject, std::memory_order_relaxed);
        m_word.store(m_count | kBusy, std::memory_order_release);
    }

    // Worker: after the call. False when the watcher abandoned it meanwhile.
    bool leave()
    {
        std::uint64_t expected = m_count | kBusy;
        m_count += kStep;
        return m_word.compare_exchange_strong(expected, m_count, std::memory_order_acq_rel);
    }

    // Watcher: a snapshot that changes with every call; busy(snapshot) tells
    // whether a call was under way.
    std::uint64_t look() const { return m_word.load(std::memory_order_acquire); }
    static bool busy(std::uint64_t snapshot) { return (snapshot & kBusy) != 0; }

    // Watcher: gives up on the call seen in snapshot, unless it has ended
    // since. True when it was abandoned; subject() then stays what it was.
    bool abandon(std::uint64_t snapshot)
    {
        return busy(snapshot)
            && m_word.compare_exchange_strong(snapshot, snapshot | kAbandoned, std::memory_order_acq_rel);
    }
    const void* subject() const { return m_subject.load(std::memory_order_relaxed); }

    // The watch of the worker running on this thread; null on other threads.
    static CallWatch* current() { return s_current; }
    static void setCurrent(CallWatch* watch) { s_current = watch; }

private:
    static constexpr std::uint64_t kBusy = 1;
    static constexpr std::uint64_t kAbandoned = 2;
    static constexpr std::uint64_t kStep = 4;

    std::atomic<std::uint64_t> m_word { 0 };
    std::atomic<const void*> m_subject { nullptr };
    std::uint64_t m_count = 0; // the worker's own
    static inline thread_local CallWatch* s_current = nullptr;
};

// Thrown out of watched() in a worker whose call was given up on while it
// was under way.
struct CallAbandoned { };

// Makes call() under the watch of the worker on this thread (none on other
// threads), for subject, and returns what it returned, with errno as the call
// left it. Throws CallAbandoned when the watcher gave up on the call
// meanwhile; what it returned is then dropped.
template <typename Call> auto watched(const void* subject, Call&& call)
{
    CallWatch* const watch = CallWatch::current();
    if (!watch)
        return call();
    watch->enter(subject);
    auto result = call();
    const int error = errno;
    if (!watch->leave())
        throw CallAbandoned {};
    errno = error;
    return result;
}

} // namespace dirvek::platform
