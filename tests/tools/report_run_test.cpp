// SPDX-License-Identifier: MIT
// dirvek-report's run inside the test process: given drives of the test's
// making, and interrupted while its walk is under way.
#include "core/file/summary_file.h"
#include "platform/text_file.h"
#include "tests/platform/fault_injection.h"
#include "tests/platform/tree_fixture.h"
#include "tools/report/report_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pty.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dirvek::test {
namespace {

    ReportOptions optionsFrom(const std::vector<std::string>& words)
    {
        const std::vector<std::string_view> arguments(words.begin(), words.end());
        Result<ReportOptions> options = parseReportOptions(arguments);
        EXPECT_TRUE(options.ok());
        return options.ok() ? *options : ReportOptions {};
    }

    // A summary entry as the desktop writes one, in Bytes without grouping.
    std::string entry(const std::string& path, std::uint64_t bytes)
    {
        return path + "\r\n      " + std::to_string(bytes) + " Bytes \r\n";
    }

    TEST(ReportRun, ScopeAllWalksEveryFixedNetworkAndRamDriveOnce)
    {
        TempFolder tree;
        const std::string fixed = tree / "fixed";
        const std::string nested = fixed + "/nested"; // a drive mounted inside another
        const std::string removable = tree / "removable";
        const std::string ram = tree / "ram";
        const std::string network = tree / "network";
        for (const std::string& folder :
            { fixed, fixed + "/sub", nested, nested + "/inner", removable, ram, network })
            makeFolder(folder);
        writeFile(fixed + "/sub/file", 4000);
        writeFile(nested + "/inner/file", 2500);
        writeFile(removable + "/file", 9000);
        writeFile(ram + "/file", 300);
        writeFile(network + "/file", 70);

        const std::vector<Drive> drives {
            { fixed, fixed, static_cast<int>(DriveType::Fixed) },
            { nested, nested, static_cast<int>(DriveType::Fixed) },
            { network, network, static_cast<int>(DriveType::Network), true },
            { ram, ram, static_cast<int>(DriveType::RamDisk) },
            { removable, removable, static_cast<int>(DriveType::Removable) },
        };
        // Used space unlike any folder's size, so that a root's entry shows where it came from.
        const std::map<std::string, std::uint64_t> used { { fixed, 111000 }, { nested, 222000 },
            { network, 333000 }, { ram, 444000 }, { removable, 555000 } };
        const report::DriveSource source { [&drives] { return Result<std::vector<Drive>>(drives); },
            [&used](const Drive& drive) {
                return Result<DriveSpace>(
                    DriveSpace { 1000000, used.at(drive.root), 1000000 - used.at(drive.root) });
            } };

        const std::string file = tree / "all.txt";
        ASSERT_EQ(report::runReport(optionsFrom({ "--scope", "all", "--levels", "2", "--unit", "Bytes",
                                        "--locale", "C", "--output", file }),
                      source),
            report::kExitOk);

        const std::string text = platform::readWholeFile(file).value();
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        // Each root shows its drive's used space; below it, what its files hold.
        EXPECT_EQ(opened->summaryText,
            entry(fixed, 111000) + entry(fixed + "/sub", 4000) + entry(nested, 222000)
                + entry(nested + "/inner", 2500) + entry(network, 333000) + entry(ram, 444000));
        // The nested drive is walked once, as a base of its own.
        EXPECT_EQ(opened->summaryText.find(nested), opened->summaryText.find(nested + "\r\n"));
        const std::size_t sub = opened->summaryText.find(fixed + "/sub\r\n");
        ASSERT_NE(sub, std::string::npos) << text;
        EXPECT_EQ(opened->summaryText.find(" 4000 Bytes", sub), opened->summaryText.find("\r\n", sub) + 7)
            << text;
        // A removable drive is neither walked nor in the drive blocks.
        EXPECT_EQ(text.find(removable), std::string::npos) << text;
        const std::string report = text.substr(0, text.find(kSeparatorLine));
        for (const std::string& root : { fixed, nested, network, ram })
            EXPECT_NE(report.find(root), std::string::npos) << root << "\n" << report;
    }

    TEST(ReportRun, InterruptStopsAWalkUnderWayAndWritesNothing)
    {
        TempFolder tree;
        constexpr int kFolders = 240;
        for (int i = 0; i < kFolders; ++i) {
            makeFolder(tree / ("f" + std::to_string(i)));
            writeFile(tree / ("f" + std::to_string(i) + "/file"), 10);
        }

        report::stopOnInterrupt();
        std::atomic<int> reads { 0 };
        std::atomic<int> readsAfterInterrupt { 0 };
        {
            // A slow tree: every folder takes 40 ms to read, so the whole walk
            // would take most of a second; the interrupt comes early in it.
            FaultScope slow({}, [&] {
                if (reads.fetch_add(1) == 5)
                    ::kill(::getpid(), SIGINT);
                else if (report::interrupted.load())
                    readsAfterInterrupt.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            });
            const std::string file = tree / "never.txt";
            EXPECT_EQ(
                report::runReport(optionsFrom({ "--output", file, tree.path() })), report::kExitInterrupted);
            EXPECT_NE(::access(file.c_str(), F_OK), 0);
        }
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        report::interrupted.store(false);

        EXPECT_GT(reads.load(), 5);
        // What was already reading goes on a moment; the walk takes up nothing new.
        EXPECT_LT(readsAfterInterrupt.load(), kFolders / 2) << reads.load() << " folders read in all";
    }

    TEST(ReportRun, ProgressShowsControlCharactersInNamesAsQuestionMarks)
    {
        TempFolder tree;
        // What it would do raw: set the terminal's title, then its colour.
        // It is the measured folder itself: the walk puts its first folder on
        // the line at once, but a folder further in only once a few
        // milliseconds have passed, which no condition could wait for.
        const std::string named = tree / "x\x1b]0;owned\x07\x1b[31mred";
        const std::string shown = "x?]0;owned??[31mred";
        makeFolder(named);
        makeFolder(named + "/sub");
        writeFile(named + "/sub/file", 10);

        int terminal = -1;
        int side = -1;
        ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
        std::mutex seenMutex;
        std::condition_variable seenGrew;
        std::string seen;
        std::thread reader([&] {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(terminal, buffer, sizeof buffer)) > 0) {
                {
                    std::lock_guard lock(seenMutex);
                    seen.append(buffer, static_cast<std::size_t>(got));
                }
                seenGrew.notify_all();
            }
        });
        const int savedErr = ::dup(STDERR_FILENO);
        ::dup2(side, STDERR_FILENO);
        int status = -1;
        {
            // The walk holds in each folder until the terminal has shown the
            // line with the name on it, so the line is drawn before the walk
            // ends and erases it. The deadline, one for the whole walk, only
            // keeps a line that never comes from hanging the test; the check
            // below then fails.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            FaultScope held({}, [&] {
                std::unique_lock lock(seenMutex);
                seenGrew.wait_until(lock, deadline, [&] { return seen.find(shown) != std::string::npos; });
            });
            status = report::runReport(optionsFrom({ "--output", tree / "out.txt", named }));
        }
        std::fflush(stderr);
        ::dup2(savedErr, STDERR_FILENO);
        ::close(savedErr);
        ::close(side);
        reader.join(); // the read fails once no one holds the terminal's side
        ::close(terminal);

        EXPECT_EQ(status, report::kExitOk);
        EXPECT_NE(seen.find(shown), std::string::npos) << seen;
        // The line's own erase is the only escape sequence left.
        std::string rest = seen;
        for (std::size_t at = rest.find("\x1b[K"); at != std::string::npos; at = rest.find("\x1b[K"))
            rest.erase(at, 3);
        EXPECT_EQ(rest.find_first_of("\x1b\x07"), std::string::npos) << seen;
    }

    // A run that blocks for good, as on a file system that stopped answering,
    // in a process of its own that exitOnInterrupt() may end: in every folder
    // read of the walk, or in the listing of the drives before it, which no
    // cancelling of the walk can reach.
    TEST(ReportRun, InterruptEndsTheProcessAtOnceWhileTheRunIsStuck)
    {
        TempFolder tree;
        makeFolder(tree / "a");
        const std::string file = tree / "never.txt";
        const std::pair<int, bool> cases[]
            = { { SIGINT, true }, { SIGTERM, true }, { SIGINT, false }, { SIGTERM, false } };
        for (const auto& [signal, inTheWalk] : cases) {
            SCOPED_TRACE(std::to_string(signal) + (inTheWalk ? " in the walk" : " in the drive list"));
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ready[0]);
                if (!report::exitOnInterrupt().ok())
                    ::_exit(99);
                const auto blockForGood = [writeEnd = ready[1]] {
                    const char byte = 1;
                    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
                    for (;;)
                        std::this_thread::sleep_for(std::chrono::hours(1));
                };
                report::DriveSource drives = report::systemDrives();
                if (!inTheWalk) {
                    drives.list = [blockForGood]() -> Result<std::vector<Drive>> {
                        blockForGood();
                        return Error {};
                    };
                }
                FaultScope stuck(
                    {}, inTheWalk ? std::function<void()>(blockForGood) : std::function<void()>());
                // A day's timeout: the walk itself never gives up here.
                ::_exit(report::runReport(
                    optionsFrom({ "--timeout", "86400", "--output", file, tree.path() }), drives));
            }
            ::close(ready[1]);
            char byte = 0;
            ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the walk never started";
            ::close(ready[0]);
            ::kill(pid, signal);

            // Ample time for a process to end; a walk that is waited for never does.
            int wstatus = 0;
            pid_t ended = 0;
            for (int i = 0; i < 500 && ended == 0; ++i) {
                ended = ::waitpid(pid, &wstatus, WNOHANG);
                if (ended == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (ended == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &wstatus, 0);
                FAIL() << "still running 10 s after the signal";
            }
            ASSERT_TRUE(WIFEXITED(wstatus)) << wstatus;
            EXPECT_EQ(WEXITSTATUS(wstatus), report::kExitInterrupted);
            EXPECT_NE(::access(file.c_str(), F_OK), 0);
        }
    }

} // namespace
} // namespace dirvek::test
