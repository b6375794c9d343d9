// SPDX-License-Identifier: MIT
// SIGINT and SIGTERM stop the run (report_run.h).
#include "tools/report/report_run.h"
#include "tools/report/report_system.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace dirvek::report {

namespace {

    // The pipe that wakes the thread of exitOnInterrupt(); -1 without one.
    std::atomic<int> interruptWakeFd { -1 };
    static_assert(std::atomic<int>::is_always_lock_free);

    extern "C" void onInterrupt(int)
    {
        interrupted.store(true);
        const int fd = interruptWakeFd.load();
        if (fd >= 0) {
            const int savedErrno = errno;
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
            errno = savedErrno;
        }
    }

} // namespace

void stopOnInterrupt()
{
    struct sigaction action { };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A parent may have started us with these blocked; a pending one then
    // arrives here, after the handler is in place.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &stopping, nullptr);
}

Result<Done> exitOnInterrupt()
{
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        stopOnInterrupt();
        return Error { error, std::string("cannot make a pipe: ") + std::strerror(error) };
    }
    // The reading end blocks: the thread sleeps until the handler writes.
    ::fcntl(wake[0], F_SETFL, ::fcntl(wake[0], F_GETFL) & ~O_NONBLOCK);
    try {
        std::thread([readFd = wake[0]] {
            char byte = 0;
            while (::read(readFd, &byte, 1) < 0 && errno == EINTR) { }
            std::this_thread::sleep_for(kInterruptGrace);
            // Only calls that are safe while other threads hold locks: the
            // main thread may be anywhere, a worker inside the kernel.
            eraseProgressLine();
            ::_exit(kExitInterrupted);
        }).detach();
    } catch (const std::system_error& error) {
        ::close(wake[0]);
        ::close(wake[1]);
        stopOnInterrupt();
        return Error { error.code().value(), std::string("cannot start a thread: ") + error.what() };
    }
    interruptWakeFd.store(wake[1]);
    stopOnInterrupt();
    return Done {};
}

} // namespace dirvek::report
