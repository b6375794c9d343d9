// SPDX-License-Identifier: MIT
#include "tests/platform/fault_injection.h"

#include "tests/platform/fault_calls.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

namespace dirvek::test {

namespace {

    // std::atomic can be neither copied nor moved, so each ActiveFault sits behind a unique_ptr;
    // g_faults can then grow without moving the counters that the fake calls update.
    struct ActiveFault {
        explicit ActiveFault(Fault fault)
            : fault(std::move(fault))
        {
        }
        Fault fault;
        // Only bumped when times > 0, because the check short-circuits; with times 0, a matching
        // fault fires on every call and this stays 0.
        std::atomic<int> fired { 0 }; // calls that matched, counted while times limits them
        std::atomic<int> injected { 0 }; // calls that failed
    };

    // Shared with the fake calls through the functions in faults; the FaultScope constructor
    // resets all of it and the destructor empties it again.
    std::vector<std::unique_ptr<ActiveFault>> g_faults;
    std::function<void()> g_beforeReadEntries;
    bool g_hideEntryTypes = false;
    std::atomic<int> g_injected { 0 };
    std::atomic<int> g_calls { 0 };
    std::atomic<int> g_openHandles { 0 };

    // Never destroyed: the blocked threads outlive every static object.
    std::mutex& hangMutex()
    {
        static auto* mutex = new std::mutex;
        return *mutex;
    }

    [[noreturn]] void hangForever()
    {
        static auto* never = new std::condition_variable;
        // wait() releases the lock while it sleeps, so the destructor's lock_guard does not block
        // behind a hung thread; nothing ever notifies this condition, and the loop sends each
        // spurious wake-up back to sleep.
        std::unique_lock lock(hangMutex());
        for (;;)
            never->wait(lock);
    }

} // namespace

namespace faults {

    int faultFor(Fault::Call call, const std::string& name)
    {
        g_calls.fetch_add(1);
        for (const auto& active : g_faults) {
            if (active->fault.call != call || active->fault.name != name)
                continue;
            // Example with times 2: the first two matches see fetch_add return 0 and 1 and inject;
            // the third sees 2 >= 2 and the loop moves on to later faults, so the call may still
            // reach the real system.
            if (active->fault.times > 0 && active->fired.fetch_add(1) >= active->fault.times)
                continue;
            // The counters rise before the call throws or hangs, so a fault that never returns
            // still shows in injected().
            g_injected.fetch_add(1);
            active->injected.fetch_add(1);
            if (active->fault.throws)
                throw std::bad_alloc();
            if (active->fault.hangs)
                hangForever();
            // The first matching fault in the order given wins; an error of 0 without throws or
            // hangs returns 0, as if nothing matched.
            return active->fault.error;
        }
        return 0;
    }

    // Unlike faultFor, this ignores times and counts nothing; it only tells the open whether to
    // remember the handle.
    bool hasFault(Fault::Call call, const std::string& name)
    {
        for (const auto& active : g_faults) {
            if (active->fault.call == call && active->fault.name == name)
                return true;
        }
        return false;
    }

    void countCall()
    {
        g_calls.fetch_add(1);
    }

    void handleOpened()
    {
        g_openHandles.fetch_add(1);
    }

    void handleClosed()
    {
        g_openHandles.fetch_sub(1);
    }

    void beforeReadEntries()
    {
        if (g_beforeReadEntries)
            g_beforeReadEntries();
    }

    bool hideEntryTypes()
    {
        return g_hideEntryTypes;
    }

} // namespace faults

FaultScope::FaultScope(
    std::vector<Fault> faults, std::function<void()> beforeReadEntries, bool hideEntryTypes)
{
    g_hideEntryTypes = hideEntryTypes;
    // Leftovers from an earlier scope are dropped first, and the fake calls are installed only
    // after every global is set, so no fake call sees a half-built state.
    g_faults.clear();
    for (Fault& fault : faults) {
        g_faults.push_back(std::make_unique<ActiveFault>(std::move(fault)));
    }
    g_beforeReadEntries = std::move(beforeReadEntries);
    g_injected.store(0);
    g_calls.store(0);
    g_openHandles.store(0);
    faults::installFakeCalls();
}

FaultScope::~FaultScope()
{
    // A thread blocked in a hanging call read the faults before it blocked,
    // and holds this lock until then: taking it orders that read before the
    // faults are cleared.
    {
        std::lock_guard hung(hangMutex());
    }
    faults::removeFakeCalls();
    g_faults.clear();
    g_beforeReadEntries = {};
    g_hideEntryTypes = false;
}

int FaultScope::injected() const
{
    return g_injected.load();
}

int FaultScope::injected(std::size_t index) const
{
    // at() throws std::out_of_range for an index past the faults given.
    return g_faults.at(index)->injected.load();
}

int FaultScope::calls() const
{
    return g_calls.load();
}

int FaultScope::openHandles() const
{
    return g_openHandles.load();
}

} // namespace dirvek::test
