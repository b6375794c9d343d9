// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

namespace dirvek::platform {

// The few system calls the size engine and the folder listing make, behind
// one table so that tests can make a folder unreadable or vanish without
// changing permissions, and count the calls made.
// Each entry behaves like the call it names: -1 (or a negative count) with
// errno set on failure.
struct SystemCalls {
    int (*openAt)(int dirFd, const char* name, int flags);
    // getdents64: the number of bytes of entries written, 0 at the end.
    long (*readEntries)(int fd, void* buffer, std::size_t size);
    int (*statAt)(int dirFd, const char* name, struct stat* out, int flags);
    int (*statHandle)(int fd, struct stat* out);
    int (*statFileSystem)(int fd, struct statfs* out);
    int (*closeHandle)(int fd);
};

// The calls in use; the real ones unless a test replaced them.
const SystemCalls& systemCalls();

// The real system calls.
SystemCalls realSystemCalls();

// Replaces the calls in use and returns the previous table. Not thread-safe:
// only call it while no measurement runs.
SystemCalls replaceSystemCalls(const SystemCalls& calls);

// A handle that is closed through the table it was opened with, however the
// scope that holds it ends. A negative handle (a failed open) is never closed.
class ScopedHandle {
public:
    ScopedHandle(const SystemCalls& calls, int fd)
        : m_calls(calls)
        , m_fd(fd)
    {
    }
    ~ScopedHandle()
    {
        if (m_fd >= 0)
            m_calls.closeHandle(m_fd);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    int fd() const { return m_fd; }

private:
    const SystemCalls& m_calls;
    const int m_fd;
};

} // namespace dirvek::platform
