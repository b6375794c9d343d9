// SPDX-License-Identifier: MIT
// The built dirvek-report run as a user runs it, on trees made for each test,
// its output read back with the core's readers and checked against the engine.
#include "core/auto_summary_plan.h"
#include "core/summary_file.h"
#include "core/units.h"
#include "platform/size_engine.h"
#include "platform/text_file.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dirvek::test {
namespace {

    struct ToolRun {
        int status = -1; // the exit status; -1 when the program did not exit normally
        std::string out;
        std::string err;
    };

    // How the child is prepared before the program starts.
    enum class Before { Nothing, SignalPending, DropPermissionOverride };

    constexpr int kCannotDrop = 77;

    ToolRun runReport(
        const std::vector<std::string>& arguments, Before before = Before::Nothing, int signal = SIGINT)
    {
        TempFolder streams;
        const std::string outPath = streams / "out";
        const std::string errPath = streams / "err";
        std::vector<std::string> words { DIRVEK_REPORT_PROGRAM };
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            if (before == Before::SignalPending) {
                // Blocked and pending across exec: it arrives as soon as the
                // program unblocks it, whatever the speed of the machine.
                sigset_t set;
                sigemptyset(&set);
                sigaddset(&set, signal);
                sigprocmask(SIG_BLOCK, &set, nullptr);
                ::kill(::getpid(), signal);
            }
            if (before == Before::DropPermissionOverride && ::geteuid() == 0) {
                // Root regains its capabilities at exec unless the bounding set loses them.
                if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0
                    || ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0
                    || !dropPermissionOverride())
                    ::_exit(kCannotDrop);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        ToolRun run;
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        run.out = platform::readWholeFile(outPath).value();
        run.err = platform::readWholeFile(errPath).value();
        return run;
    }

    // base/a (two files, a/deep below it), base/b, base/empty.
    class ReportTool : public ::testing::Test {
    protected:
        void SetUp() override
        {
            makeFolder(m_tree / "base");
            makeFolder(base() + "/a");
            makeFolder(base() + "/a/deep");
            makeFolder(base() + "/b");
            makeFolder(base() + "/empty");
            writeFile(base() + "/top", 700);
            writeFile(base() + "/a/one", 3000);
            writeFile(base() + "/a/deep/two", 5000);
            writeFile(base() + "/b/three", 1500);
        }

        std::string base() const { return m_tree / "base"; }

        static std::string expectedEntries(const std::string& path, int levels, int unit)
        {
            const Result<TreeMeasurement> tree = platform::measureFolderTree(path, levels);
            EXPECT_TRUE(tree.ok());
            return autoSummaryEntries(
                path, tree->whole.bytes, tree->folders, 0, unit, NumberFormat { "", {} });
        }

        TempFolder m_tree;
    };

    TEST_F(ReportTool, SummaryOpensAsTheDesktopSavedIt)
    {
        const std::string file = m_tree / "weekly.txt";
        const ToolRun run = runReport(
            { "--levels", "2", "--unit", "Bytes", "--locale", "C", "--output", file, base() + "/b", base() });
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.empty());
        const std::string text = platform::readWholeFile(file).value();
        EXPECT_TRUE(text.starts_with("Dirvek\r\nVersion " DIRVEK_VERSION "\r\nSummary Created ")) << text;
        EXPECT_NE(text.find("\r\n\r\nFolder Level Totals in Bytes\r\n\r\n"), std::string::npos) << text;
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        EXPECT_EQ(opened->unitIndex, 0);
        EXPECT_EQ(opened->summaryText, expectedEntries(base() + "/b", 2, 0) + expectedEntries(base(), 2, 0));
    }

    TEST_F(ReportTool, RowsHoldWhatTheEngineMeasures)
    {
        for (const char* format : { "csv", "json" }) {
            SCOPED_TRACE(format);
            const ToolRun run
                = runReport({ "--levels", "2", "--unit", "Kilobytes", "--format", format, base() });
            ASSERT_EQ(run.status, 0) << run.err;
            // base, a, a/deep, b; empty measures 0 and is not above the threshold.
            for (const std::string& folder : { base(), base() + "/a", base() + "/a/deep", base() + "/b" }) {
                SCOPED_TRACE(folder);
                const std::uint64_t bytes = platform::measureFolder(folder)->bytes;
                const std::string level = std::to_string(std::count(folder.begin(), folder.end(), '/') + 1);
                const std::string size = std::to_string(wholeUnits(bytes, 1));
                const std::string row = std::string(format) == "csv"
                    ? "\r\n" + folder + "," + level + "," + std::to_string(bytes) + "," + size + "\r\n"
                    : "{\"path\": \"" + folder + "\", \"level\": " + level
                        + ", \"bytes\": " + std::to_string(bytes) + ", \"size\": " + size + "}";
                EXPECT_NE(run.out.find(row), std::string::npos) << run.out;
            }
            EXPECT_EQ(run.out.find("/empty"), std::string::npos) << run.out;
        }
    }

    TEST_F(ReportTool, AFolderThatCannotBeOpenedIsNamedAndTheOthersReported)
    {
        const std::string missing = m_tree / "missing";
        const ToolRun run = runReport({ "--locale", "C", missing, base() });
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
        const std::optional<OpenedSummary> opened = readSummaryFile(run.out, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << run.out;
        EXPECT_EQ(opened->summaryText, expectedEntries(base(), 1, 1));
    }

    TEST_F(ReportTool, WhenNoFolderCanBeOpenedNothingIsWritten)
    {
        const std::string file = m_tree / "last-week.txt";
        ASSERT_TRUE(platform::replaceFileAtomically(file, "last week's report").ok());
        const std::string missing = m_tree / "missing";
        const ToolRun toFile = runReport({ "--output", file, missing });
        EXPECT_EQ(toFile.status, 1);
        EXPECT_NE(toFile.err.find(missing), std::string::npos) << toFile.err;
        EXPECT_EQ(platform::readWholeFile(file).value(), "last week's report");
        const ToolRun toStdout = runReport({ missing });
        EXPECT_EQ(toStdout.status, 1);
        EXPECT_TRUE(toStdout.out.empty()) << toStdout.out;
    }

    TEST_F(ReportTool, UnreadableFoldersBelowAreCountedAndTheReportWritten)
    {
        makeFolder(base() + "/b/locked");
        writeFile(base() + "/b/locked/hidden", 100);
        ASSERT_EQ(::chmod((base() + "/b/locked").c_str(), 0), 0);
        const std::string file = m_tree / "out.txt";
        const ToolRun run = runReport({ "--output", file, base() }, Before::DropPermissionOverride);
        ::chmod((base() + "/b/locked").c_str(), 0755);
        if (run.status == kCannotDrop)
            GTEST_SKIP() << "root's permission override cannot be dropped here";
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("1 folder"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(base() + "/b/locked"), std::string::npos) << run.err;
        EXPECT_TRUE(readSummaryFile(platform::readWholeFile(file).value(), "Dirvek").has_value());
    }

    TEST_F(ReportTool, BadOptionsShowTheUsage)
    {
        const std::vector<std::vector<std::string>> cases {
            {},
            { "--levels", "4", base() },
            { "--unit", "Kb", base() },
            { "--scope", "all", base() },
            { "--nope", base() },
        };
        for (const std::vector<std::string>& arguments : cases) {
            SCOPED_TRACE(::testing::PrintToString(arguments));
            const ToolRun run = runReport(arguments);
            EXPECT_EQ(run.status, 64);
            EXPECT_NE(run.err.find("usage: dirvek-report"), std::string::npos) << run.err;
            EXPECT_TRUE(run.out.empty());
        }
    }

    TEST_F(ReportTool, VersionFromTheBuild)
    {
        const ToolRun run = runReport({ "--version" });
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "dirvek-report Version " DIRVEK_VERSION "\n");
    }

    TEST_F(ReportTool, InterruptedWritesNothing)
    {
        for (const int signal : { SIGINT, SIGTERM }) {
            SCOPED_TRACE(signal);
            const std::string file = m_tree / "never.txt";
            const ToolRun toFile = runReport({ "--output", file, base() }, Before::SignalPending, signal);
            EXPECT_EQ(toFile.status, 130);
            EXPECT_NE(::access(file.c_str(), F_OK), 0);
            const ToolRun toStdout = runReport({ base() }, Before::SignalPending, signal);
            EXPECT_EQ(toStdout.status, 130);
            EXPECT_TRUE(toStdout.out.empty());
        }
    }

} // namespace
} // namespace dirvek::test
