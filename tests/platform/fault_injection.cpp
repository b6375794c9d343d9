// SPDX-License-Identifier: MIT
#include "tests/platform/fault_injection.h"

#include "platform/posix/system_calls.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace dirvek::test {

namespace {

    using platform::SystemCalls;

    struct ActiveFault {
        explicit ActiveFault(Fault fault)
            : fault(std::move(fault))
        {
        }
        Fault fault;
        std::atomic<int> fired { 0 }; // calls that matched, counted while times limits them
        std::atomic<int> injected { 0 }; // calls that failed
    };

    // Plain function pointers carry no state, so the scope's state lives here.
    std::vector<std::unique_ptr<ActiveFault>> g_faults;
    std::function<void()> g_beforeReadEntries;
    bool g_hideEntryTypes = false;
    SystemCalls g_real;
    std::atomic<int> g_injected { 0 };
    std::atomic<int> g_calls { 0 };
    std::atomic<int> g_openHandles { 0 };
    std::mutex g_handleNamesMutex;
    std::map<int, std::string> g_handleNames; // open folder handles whose reads may fail

    const char* baseName(const char* name)
    {
        const char* slash = std::strrchr(name, '/');
        return slash ? slash + 1 : name;
    }

    // Never destroyed: the blocked threads outlive every static object.
    std::mutex& hangMutex()
    {
        static auto* mutex = new std::mutex;
        return *mutex;
    }

    [[noreturn]] void hangForever()
    {
        static auto* never = new std::condition_variable;
        std::unique_lock lock(hangMutex());
        for (;;)
            never->wait(lock);
    }

    // The error to inject for this call on name, or 0; throws for a fault that
    // throws, and never returns for one that hangs.
    int faultFor(Fault::Call call, const std::string& name)
    {
        g_calls.fetch_add(1);
        for (const auto& active : g_faults) {
            if (active->fault.call != call || active->fault.name != name)
                continue;
            if (active->fault.times > 0 && active->fired.fetch_add(1) >= active->fault.times)
                continue;
            g_injected.fetch_add(1);
            active->injected.fetch_add(1);
            if (active->fault.throws)
                throw std::bad_alloc();
            if (active->fault.hangs)
                hangForever();
            return active->fault.error;
        }
        return 0;
    }

    bool hasFault(Fault::Call call, const std::string& name)
    {
        for (const auto& active : g_faults) {
            if (active->fault.call == call && active->fault.name == name)
                return true;
        }
        return false;
    }

    int fakeOpenAt(int dirFd, const char* name, int flags)
    {
        const std::string leaf = baseName(name);
        if (const int error = faultFor(Fault::Call::openAt, leaf)) {
            errno = error;
            return -1;
        }
        const int fd = g_real.openAt(dirFd, name, flags);
        if (fd >= 0)
            g_openHandles.fetch_add(1);
        if (fd >= 0 && hasFault(Fault::Call::readEntries, leaf)) {
            std::lock_guard lock(g_handleNamesMutex);
            g_handleNames[fd] = leaf;
        }
        return fd;
    }

    long fakeReadEntries(int fd, void* buffer, std::size_t size)
    {
        if (g_beforeReadEntries)
            g_beforeReadEntries();
        std::string name;
        {
            std::lock_guard lock(g_handleNamesMutex);
            if (const auto found = g_handleNames.find(fd); found != g_handleNames.end())
                name = found->second;
        }
        if (!name.empty()) {
            if (const int error = faultFor(Fault::Call::readEntries, name)) {
                errno = error;
                return -1;
            }
        } else {
            g_calls.fetch_add(1);
        }
        const long length = g_real.readEntries(fd, buffer, size);
        if (g_hideEntryTypes) {
            // linux_dirent64: inode (8 bytes), offset (8), record length (2), type (1), name.
            auto* bytes = static_cast<unsigned char*>(buffer);
            for (long offset = 0; offset < length;) {
                unsigned short recordLength = 0;
                std::memcpy(&recordLength, bytes + offset + 16, sizeof recordLength);
                bytes[offset + 18] = DT_UNKNOWN;
                offset += recordLength;
            }
        }
        return length;
    }

    int fakeStatAt(int dirFd, const char* name, struct stat* out, int flags)
    {
        if (const int error = faultFor(Fault::Call::statAt, baseName(name))) {
            errno = error;
            return -1;
        }
        return g_real.statAt(dirFd, name, out, flags);
    }

    int fakeStatHandle(int fd, struct stat* out)
    {
        g_calls.fetch_add(1);
        return g_real.statHandle(fd, out);
    }

    int fakeStatFileSystem(int fd, struct statfs* out)
    {
        g_calls.fetch_add(1);
        return g_real.statFileSystem(fd, out);
    }

    int fakeCloseHandle(int fd)
    {
        g_calls.fetch_add(1);
        g_openHandles.fetch_sub(1);
        {
            std::lock_guard lock(g_handleNamesMutex);
            g_handleNames.erase(fd);
        }
        return g_real.closeHandle(fd);
    }

} // namespace

FaultScope::FaultScope(
    std::vector<Fault> faults, std::function<void()> beforeReadEntries, bool hideEntryTypes)
{
    g_hideEntryTypes = hideEntryTypes;
    g_faults.clear();
    for (Fault& fault : faults) {
        g_faults.push_back(std::make_unique<ActiveFault>(std::move(fault)));
    }
    g_beforeReadEntries = std::move(beforeReadEntries);
    g_injected.store(0);
    g_calls.store(0);
    g_openHandles.store(0);
    g_real = platform::realSystemCalls();
    SystemCalls fake = g_real;
    fake.openAt = fakeOpenAt;
    fake.readEntries = fakeReadEntries;
    fake.statAt = fakeStatAt;
    fake.statHandle = fakeStatHandle;
    fake.statFileSystem = fakeStatFileSystem;
    fake.closeHandle = fakeCloseHandle;
    platform::replaceSystemCalls(fake);
}

FaultScope::~FaultScope()
{
    // A thread blocked in a hanging call read the faults before it blocked,
    // and holds this lock until then: taking it orders that read before the
    // faults are cleared.
    {
        std::lock_guard hung(hangMutex());
    }
    platform::replaceSystemCalls(g_real);
    g_faults.clear();
    g_beforeReadEntries = {};
    g_hideEntryTypes = false;
    std::lock_guard lock(g_handleNamesMutex);
    g_handleNames.clear();
}

int FaultScope::injected() const
{
    return g_injected.load();
}

int FaultScope::injected(std::size_t index) const
{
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
