// SPDX-License-Identifier: MIT
#include "platform/process_end.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace dirvek::test {
namespace {

    // A child that holds the writing end of a pipe closes it while it still
    // runs: the reader sees the end at once, and the child's own output still
    // works. Without the close the reader would wait for the child to end.
    TEST(ProcessEnd, ClosesEveryHandleButTheStandardOnesWhileTheProcessStillRuns)
    {
        int held[2];
        int output[2];
        int release[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(output), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::close(held[0]);
            ::close(output[0]);
            ::close(output[1]);
            ::close(release[1]);
            const int waitOn = ::dup(release[0]);
            platform::closeHandlesBeforeEnd();
            const bool closed = ::write(held[1], "x", 1) < 0 && errno == EBADF;
            const char* said = closed ? "closed" : "open";
            [[maybe_unused]] const ssize_t written
                = ::write(STDOUT_FILENO, said, std::char_traits<char>::length(said));
            // Stays alive until the parent lets it go, were its handles still open.
            char byte;
            [[maybe_unused]] const ssize_t got = ::read(waitOn, &byte, 1);
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(output[1]);
        ::close(release[0]);
        // The child has said what it saw and still runs (it waits on release),
        // yet its copy of the pipe is gone: reading gives the end, not "wait".
        char said[16] = {};
        EXPECT_GT(::read(output[0], said, sizeof said - 1), 0);
        EXPECT_STREQ(said, "closed");
        ::fcntl(held[0], F_SETFL, O_NONBLOCK);
        char byte;
        EXPECT_EQ(::read(held[0], &byte, 1), 0) << std::strerror(errno);
        ::close(release[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        ::close(held[0]);
        ::close(output[0]);
    }

} // namespace
} // namespace dirvek::test
