// SPDX-License-Identifier: MIT
#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dirvek::platform {

namespace {

    int realOpenAt(int dirFd, const char* name, int flags)
    {
        return ::openat(dirFd, name, flags);
    }

    long realReadEntries(int fd, void* buffer, std::size_t size)
    {
        // glibc 2.36 has getdents64(), but older ones do not: the raw call works everywhere.
        return ::syscall(SYS_getdents64, fd, buffer, size);
    }

    int realStatAt(int dirFd, const char* name, struct stat* out, int flags)
    {
        return ::fstatat(dirFd, name, out, flags);
    }

    int realStatHandle(int fd, struct stat* out)
    {
        return ::fstat(fd, out);
    }

    int realStatFileSystem(int fd, struct statfs* out)
    {
        return ::fstatfs(fd, out);
    }

    int realCloseHandle(int fd)
    {
        return ::close(fd);
    }

    // Starts as the real table at static initialization, so calls work without any setup;
    // replaceSystemCalls() assigns into this same object.
    SystemCalls g_calls = realSystemCalls();

} // namespace

// Aggregate initialization fills the members in declaration order, so this list must follow the
// order of the fields in SystemCalls.
SystemCalls realSystemCalls()
{
    return { realOpenAt, realReadEntries, realStatAt, realStatHandle, realStatFileSystem, realCloseHandle };
}

// A reference to the one shared table: a later replacement changes what references taken earlier
// see.
const SystemCalls& systemCalls()
{
    return g_calls;
}

SystemCalls replaceSystemCalls(const SystemCalls& calls)
{
    // The previous table is copied out before the assignment, so a test can restore it by passing
    // the result back.
    SystemCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

} // namespace dirvek::platform
