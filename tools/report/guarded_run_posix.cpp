// SPDX-License-Identifier: MIT
#include "tools/report/guarded_run.h"

#include "tools/report/report_run.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dirvek::report {

namespace {

    std::atomic<int> g_stopSignal { 0 };

    extern "C" void onStopSignal(int number)
    {
        g_stopSignal.store(number);
    }

    // The status of a child that ended without telling its own.
    int statusOfEndedChild(pid_t child)
    {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0) {
            if (errno != EINTR)
                return kExitFolderFailed;
        }
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            return 128 + WTERMSIG(status);
        return kExitFolderFailed;
    }

} // namespace

int runGuarded(const std::function<int()>& run)
{
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    // Blocked from before the fork: a signal that comes meanwhile waits for
    // the handler here, and the child unblocks them once its own are in place.
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &stopping, &previous);

    int word[2];
    if (::pipe2(word, O_CLOEXEC) != 0) {
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        return run();
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(word[0]);
        ::close(word[1]);
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        return run();
    }
    if (child == 0) {
        ::close(word[0]);
        const int status = run();
        std::fflush(nullptr);
        const auto byte = static_cast<unsigned char>(status);
        while (::write(word[1], &byte, 1) < 0 && errno == EINTR) { }
        return status;
    }

    ::close(word[1]);
    struct sigaction action { };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    sigset_t waiting = previous;
    sigdelset(&waiting, SIGINT);
    sigdelset(&waiting, SIGTERM);

    pollfd told { word[0], POLLIN, 0 };
    for (;;) {
        // The signals are let in only while waiting, so none is missed
        // between the look at the flag and the wait.
        if (const int number = g_stopSignal.load(); number != 0) {
            // A Ctrl+C reached the child too; a kill aimed at this process only did not.
            ::kill(child, number);
            return kExitInterrupted;
        }
        if (::ppoll(&told, 1, nullptr, &waiting) < 0) {
            if (errno == EINTR)
                continue;
            return statusOfEndedChild(child);
        }
        unsigned char byte = 0;
        const ssize_t got = ::read(word[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 1) {
            // Reaped when it can be; a child stuck in the kernel is left to the system.
            ::waitpid(child, nullptr, WNOHANG);
            return byte;
        }
        return statusOfEndedChild(child);
    }
}

} // namespace dirvek::report
