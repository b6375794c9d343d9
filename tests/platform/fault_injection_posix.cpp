// SPDX-License-Identifier: MIT
// The fake system calls on POSIX systems: faults are matched by the last
// name of a path, and a folder whose reads are to fail by its handle.
#include "tests/platform/fault_calls.h"

#include "platform/posix/system_calls.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>

namespace dirvek::test::faults {

namespace {

    using platform::SystemCalls;

    // The real table is saved by installFakeCalls; each fake forwards to it once no fault applies.
    SystemCalls g_real;
    std::mutex g_handleNamesMutex;
    // Only handles whose leaf names a readEntries fault are kept; entries are erased on close, so
    // a reused descriptor number does not inherit an old name.
    std::map<int, std::string> g_handleNames; // open folder handles whose reads may fail

    const char* baseName(const char* name)
    {
        // "a/b/listed" gives "listed", and a name without a slash is returned whole; faults
        // therefore match only the last component.
        const char* slash = std::strrchr(name, '/');
        return slash ? slash + 1 : name;
    }

    int fakeOpenAt(int dirFd, const char* name, int flags)
    {
        const std::string leaf = baseName(name);
        // A faulted open never reaches the real call, so no handle is counted as opened.
        if (const int error = faultFor(Fault::Call::openAt, leaf)) {
            errno = error;
            return -1;
        }
        const int fd = g_real.openAt(dirFd, name, flags);
        if (fd >= 0)
            handleOpened();
        // The handle is remembered whenever some readEntries fault names this leaf; that fault's
        // times limit is checked later, on each read.
        if (fd >= 0 && hasFault(Fault::Call::readEntries, leaf)) {
            std::lock_guard lock(g_handleNamesMutex);
            g_handleNames[fd] = leaf;
        }
        return fd;
    }

    long fakeReadEntries(int fd, void* buffer, std::size_t size)
    {
        // The hook runs before the fault lookup, so it also runs for reads that are going to fail.
        beforeReadEntries();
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
            // Reads on handles without a named fault still count, so calls() covers every read.
            countCall();
        }
        const long length = g_real.readEntries(fd, buffer, size);
        if (hideEntryTypes()) {
            // linux_dirent64: inode (8 bytes), offset (8), record length (2), type (1), name.
            auto* bytes = static_cast<unsigned char*>(buffer);
            // A failed or empty read (length -1 or 0) skips the loop; each record's length at byte
            // 16 moves on to the next record, and memcpy avoids an unaligned read.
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
        countCall();
        return g_real.statHandle(fd, out);
    }

    int fakeStatFileSystem(int fd, struct statfs* out)
    {
        countCall();
        return g_real.statFileSystem(fd, out);
    }

    int fakeCloseHandle(int fd)
    {
        countCall();
        handleClosed();
        {
            // The name is erased before the real close; afterwards another thread could get the
            // same number from a new open and register it, and a later erase would drop that new
            // entry.
            std::lock_guard lock(g_handleNamesMutex);
            g_handleNames.erase(fd);
        }
        return g_real.closeHandle(fd);
    }

} // namespace

void installFakeCalls()
{
    g_real = platform::realSystemCalls();
    // Starting from a copy of the real table keeps every member not replaced below on the real
    // system.
    SystemCalls fake = g_real;
    fake.openAt = fakeOpenAt;
    fake.readEntries = fakeReadEntries;
    fake.statAt = fakeStatAt;
    fake.statHandle = fakeStatHandle;
    fake.statFileSystem = fakeStatFileSystem;
    fake.closeHandle = fakeCloseHandle;
    platform::replaceSystemCalls(fake);
}

void removeFakeCalls()
{
    // The real calls go back first, so no fake open can register a handle after the map is
    // cleared.
    platform::replaceSystemCalls(g_real);
    std::lock_guard lock(g_handleNamesMutex);
    g_handleNames.clear();
}

} // namespace dirvek::test::faults
