// SPDX-License-Identifier: MIT
// The built dirvek-report run as a user runs it, on trees made for each test,
// its output read back with the core's readers and checked against the engine.
#include "core/auto_summary/auto_summary_plan.h"
#include "core/file/summary_file.h"
#include "core/text/json_reader.h"
#include "core/totals/totals_report.h"
#include "core/units/units.h"
#include "platform/size_engine.h"
#include "platform/text_file.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace dirvek::test {
namespace {

    struct ToolRun {
        int status = -1; // the exit status; -1 when the program did not exit normally
        std::string out;
        std::string err;
    };

    // The document json holds; a test that gets none fails, saying why.
    JsonValue parsed(const std::string& json)
    {
        std::string error;
        std::optional<JsonValue> document = readJson(json, &error);
        EXPECT_TRUE(document.has_value()) << error << "\n" << json;
        return document.value_or(JsonValue {});
    }

    // The entry of a JSON report whose path is path; throws when there is none.
    const JsonValue& entryFor(const JsonValue& report, const std::string& path)
    {
        for (const JsonValue& entry : report["entries"].items) {
            if (entry.has("path") && entry["path"].text == path)
                return entry;
        }
        throw std::out_of_range("no entry for " + path);
    }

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
        const ToolRun run = runReport({ "--levels", "2", "--unit", "Bytes", "--locale", "C", "--output", file,
            base() + "/b", base() + "/a" });
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.empty());
        const std::string text = platform::readWholeFile(file).value();
        EXPECT_TRUE(text.starts_with("Dirvek\r\nVersion " DIRVEK_VERSION "\r\nSummary Created ")) << text;
        EXPECT_NE(text.find("\r\n\r\nFolder Level Totals in Bytes\r\n\r\n"), std::string::npos) << text;
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        EXPECT_EQ(opened->unitIndex, 0);
        EXPECT_EQ(
            opened->summaryText, expectedEntries(base() + "/b", 2, 0) + expectedEntries(base() + "/a", 2, 0));
    }

    TEST_F(ReportTool, RowsHoldWhatTheEngineMeasures)
    {
        const ToolRun csv = runReport({ "--levels", "2", "--unit", "Kilobytes", "--format", "csv", base() });
        ASSERT_EQ(csv.status, 0) << csv.err;
        const ToolRun json
            = runReport({ "--levels", "2", "--unit", "Kilobytes", "--format", "json", base() });
        ASSERT_EQ(json.status, 0) << json.err;
        const JsonValue report = parsed(json.out);
        EXPECT_EQ(report["unit"].text, "Kilobytes");
        // base, a, a/deep, b; empty measures 0 and is not above the threshold.
        const std::vector<std::string> folders { base(), base() + "/a", base() + "/a/deep", base() + "/b" };
        EXPECT_EQ(report["entries"].items.size(), folders.size()) << json.out;
        for (const std::string& folder : folders) {
            SCOPED_TRACE(folder);
            const ReferenceTotals reference = referenceTotals(folder);
            const std::uint64_t bytes = reference.bytes;
            const std::string level = std::to_string(std::count(folder.begin(), folder.end(), '/') + 1);
            const std::string size = std::to_string(wholeUnits(bytes, 1));
            EXPECT_NE(csv.out.find("\r\n" + folder + "," + level + "," + std::to_string(bytes) + "," + size
                          + ",true," + std::to_string(reference.allocated) + "\r\n"),
                std::string::npos)
                << csv.out;
            const JsonValue& entry = entryFor(report, folder);
            EXPECT_EQ(entry["level"].text, level);
            EXPECT_EQ(entry["bytes"].text, std::to_string(bytes));
            EXPECT_EQ(entry["bytes_on_disk"].text, std::to_string(reference.allocated));
            EXPECT_EQ(entry["size"].text, size);
            EXPECT_TRUE(entry["complete"].boolean);
        }
        EXPECT_EQ(csv.out.find("/empty"), std::string::npos) << csv.out;
    }

    // With a sparse file the two measures part by gigabytes: the summary says
    // it counts space on disk, opens in that measure and keeps and sizes its
    // folders by it; both byte counts stay in the rows.
    TEST_F(ReportTool, SizeDiskCountsTheSpaceTakenAndSaysSo)
    {
        makeSparseFile(base() + "/b/sparse", 3ULL << 30);
        const std::string file = m_tree / "disk.txt";
        const ToolRun run = runReport({ "--size", "disk", "--levels", "2", "--unit", "Megabytes",
            "--threshold", "1", "--locale", "C", "--output", file, base() });
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = platform::readWholeFile(file).value();
        EXPECT_TRUE(text.starts_with("Dirvek sizes on disk\r\n")) << text;
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        EXPECT_EQ(opened->measure, SizeMeasure::OnDisk);
        const Result<TreeMeasurement> tree = platform::measureFolderTree(base(), 2);
        ASSERT_TRUE(tree.ok());
        EXPECT_EQ(opened->summaryText,
            autoSummaryEntries(base(), tree->whole.size(SizeMeasure::OnDisk), tree->folders, 1, 2,
                NumberFormat { "", {} }, SizeMeasure::OnDisk));
        EXPECT_EQ(opened->summaryText.find("/b\r\n"), std::string::npos) << "b takes no megabyte on disk";

        const ToolRun lengthRun
            = runReport({ "--size", "length", "--format", "csv", "--unit", "Megabytes", base() });
        const ToolRun diskRun
            = runReport({ "--size", "disk", "--format", "csv", "--unit", "Megabytes", base() });
        ASSERT_EQ(lengthRun.status, 0) << lengthRun.err;
        ASSERT_EQ(diskRun.status, 0) << diskRun.err;
        const ReferenceTotals reference = referenceTotals(base());
        const std::string path = base();
        const std::string level = std::to_string(std::count(path.begin(), path.end(), '/') + 1);
        const std::string both = level + "," + std::to_string(reference.bytes) + ",";
        EXPECT_TRUE(lengthRun.out.starts_with("path,level,bytes,Megabytes,complete,bytes_on_disk\r\n" + base()
            + "," + both + std::to_string(wholeUnits(reference.bytes, 2)) + ",true,"
            + std::to_string(reference.allocated) + "\r\n"))
            << lengthRun.out;
        EXPECT_TRUE(diskRun.out.starts_with("path,level,bytes,Megabytes on disk,complete,bytes_on_disk\r\n"
            + base() + "," + both + std::to_string(wholeUnits(reference.allocated, 2)) + ",true,"
            + std::to_string(reference.allocated) + "\r\n"))
            << diskRun.out;
    }

    // Measured, then one folder grown, one shrunk, one added, one removed and
    // one renamed: exactly those changes, from two files and against the tree.
    TEST_F(ReportTool, CompareTellsWhatGrewShrankAppearedAndWent)
    {
        for (const char* folder : { "/gone", "/old" })
            makeFolder(base() + folder);
        writeFile(base() + "/gone/f", 900);
        writeFile(base() + "/old/f", 300);
        const std::string monday = m_tree / "monday.csv";
        const std::string summary = m_tree / "monday.txt";
        ASSERT_EQ(runReport({ "--format", "csv", "--output", monday, base() }).status, 0);
        ASSERT_EQ(
            runReport({ "--unit", "Kilobytes", "--locale", "C", "--output", summary, base() }).status, 0);

        writeFile(base() + "/a/one", 9000); // a: 8,000 bytes to 14,000
        writeFile(base() + "/b/three", 500); // b: 1,500 to 500
        std::filesystem::remove_all(base() + "/gone");
        std::filesystem::rename(base() + "/old", base() + "/renamed");
        makeFolder(base() + "/added");
        writeFile(base() + "/added/f", 2000);
        const std::string tuesday = m_tree / "tuesday.csv";
        ASSERT_EQ(runReport({ "--format", "csv", "--output", tuesday, base() }).status, 0);

        const std::string path = base();
        const std::string top = std::to_string(std::count(path.begin(), path.end(), '/') + 1);
        const std::string below = std::to_string(std::count(path.begin(), path.end(), '/') + 2);
        const std::string expected
            = "path,level,status,earlier_bytes,later_bytes,change_bytes,compared_in\r\n" + base() + "," + top
            + ",grew,11400,17500,6100,Bytes\r\n" // the base folder
            + base() + "/a," + below + ",grew,8000,14000,6000,Bytes\r\n" //
            + base() + "/added," + below + ",new,0,2000,2000,Bytes\r\n" //
            + base() + "/renamed," + below + ",new,0,300,300,Bytes\r\n" //
            + base() + "/old," + below + ",gone,300,0,-300,Bytes\r\n" //
            + base() + "/gone," + below + ",gone,900,0,-900,Bytes\r\n" //
            + base() + "/b," + below + ",shrank,1500,500,-1000,Bytes\r\n";
        const ToolRun files = runReport({ "--compare", monday, "--with", tuesday, "--format", "csv" });
        EXPECT_EQ(files.status, 0) << files.err;
        EXPECT_EQ(files.out, expected);
        const ToolRun live = runReport({ "--compare", monday, "--format", "csv", base() });
        EXPECT_EQ(live.status, 0) << live.err;
        EXPECT_EQ(live.out, expected);

        // A summary in Kilobytes is compared in whole Kilobytes.
        const ToolRun text = runReport({ "--compare", summary, "--unit", "Bytes", "--locale", "C", base() });
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_NE(text.out.find("\r\nSizes in whole Kilobytes, as precise as the summaries are.\r\n"),
            std::string::npos)
            << text.out;
        EXPECT_NE(text.out.find("\r\n+6 Kilobytes  " + base() + "/a\r\n"), std::string::npos) << text.out;

        // The growth of a, 6,000 bytes, is past 5,999 and not past 6,100.
        struct Limit {
            const char* size;
            int status;
        };
        for (const Limit limit : { Limit { "5999", 3 }, Limit { "6100", 0 } }) {
            SCOPED_TRACE(limit.size);
            const ToolRun run = runReport({ "--compare", monday, "--with", tuesday, "--unit", "Bytes",
                "--fail-on-growth", limit.size, "--output", m_tree / "changes.txt" });
            EXPECT_EQ(run.status, limit.status) << run.err;
        }

        // Sizes of the other measure are never compared with these.
        const ToolRun mixed = runReport({ "--compare", monday, "--size", "disk", base() });
        EXPECT_EQ(mixed.status, 1);
        EXPECT_NE(mixed.err.find("count sizes differently"), std::string::npos) << mixed.err;
        EXPECT_TRUE(mixed.out.empty());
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

    TEST_F(ReportTool, MessagesShowControlCharactersInNamesAsQuestionMarks)
    {
        const ToolRun run = runReport({ m_tree / "gone\x1b]0;owned\x07", base() });
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(m_tree / "gone?]0;owned?"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << run.err;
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
        const ToolRun csv
            = runReport({ "--format", "csv", "--unit", "bytes", base() }, Before::DropPermissionOverride);
        const ToolRun json = runReport({ "--format", "json", base() }, Before::DropPermissionOverride);
        ::chmod((base() + "/b/locked").c_str(), 0755);
        if (run.status == kCannotDrop)
            GTEST_SKIP() << "root's permission override cannot be dropped here";
        EXPECT_EQ(run.status, 2) << run.err;
        const std::string note = "dirvek-report could not read 1 folder: " + base() + "/b/locked. ";
        for (const ToolRun* each : { &run, &csv, &json })
            EXPECT_TRUE(each->err.starts_with(note)) << each->err;

        // The file tells it too, in its report part, and still opens with its summary.
        const std::string text = platform::readWholeFile(file).value();
        const std::size_t separator = text.find(std::string("\r\n") + std::string(kSeparatorLine) + "\r\n");
        ASSERT_NE(separator, std::string::npos) << text;
        const std::size_t incomplete
            = text.find("\r\nIncomplete: 1 folder could not be read: " + base() + "/b/locked. ");
        EXPECT_LT(incomplete, separator) << text;
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        const std::string summary = text.substr(separator + kSeparatorLine.size() + 4);
        EXPECT_EQ(opened->summaryText, summary.substr(0, summary.size() - 2));
        EXPECT_NE(opened->summaryText.find(base() + "/b\r\n"), std::string::npos) << opened->summaryText;

        // Rows say which sizes leave folders out: base and b do, a does not.
        const std::string path = base();
        const std::string level = std::to_string(std::count(path.begin(), path.end(), '/') + 1);
        const std::string below = std::to_string(std::count(path.begin(), path.end(), '/') + 2);
        for (const std::string& row : { base() + "," + level + ",10200,10200,false",
                 base() + "/a," + below + ",8000,8000,true", base() + "/b," + below + ",1500,1500,false" })
            EXPECT_NE(csv.out.find("\r\n" + row + ","), std::string::npos) << row << "\n" << csv.out;
        const JsonValue report = parsed(json.out);
        for (const auto& [folder, bytes, complete] : { std::tuple { base(), 10200, false },
                 std::tuple { base() + "/a", 8000, true }, std::tuple { base() + "/b", 1500, false } }) {
            SCOPED_TRACE(folder);
            const JsonValue& entry = entryFor(report, folder);
            EXPECT_EQ(entry["level"].text, folder == base() ? level : below);
            EXPECT_EQ(entry["bytes"].text, std::to_string(bytes));
            EXPECT_EQ(entry["size"].text, std::to_string(wholeUnits(bytes, 1)));
            EXPECT_EQ(entry["complete"].boolean, complete);
        }
    }

    // The JSON read back by a real parser: Python's, strict about UTF-8.
    TEST_F(ReportTool, JsonParsesAndKeepsTheBytesOfEveryName)
    {
        const char* python = "/usr/bin/python3";
        if (::access(python, X_OK) != 0)
            GTEST_SKIP() << python << " is needed to parse the output";
        const std::vector<std::string> odd { base() + "/Gr\xF6\xDF\x65", base() + "/tab\there",
            base() + "/\xC3\xA9t\xC3\xA9" };
        for (const std::string& folder : odd) {
            makeFolder(folder);
            writeFile(folder + "/file", 10);
        }
        const ToolRun run = runReport({ "--format", "json", "--unit", "Bytes", base() });
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string file = m_tree / "report.json";
        ASSERT_TRUE(platform::replaceFileAtomically(file, run.out).ok());

        // One line per entry: the path's bytes in hex, its bytes, its state.
        const std::string script
            = "import base64, json, sys\n"
              "doc = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))\n"
              "for e in doc['entries']:\n"
              "    raw = base64.b64decode(e['path_bytes'], validate=True) if 'path_bytes' in e"
              " else e['path'].encode('utf-8')\n"
              "    print(raw.hex(), e['bytes'], e['complete'])\n";
        const ToolRun parsed = [&] {
            TempFolder streams;
            const std::string out = streams / "out";
            const pid_t pid = ::fork();
            if (pid == 0) {
                const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ::dup2(fd, STDOUT_FILENO);
                ::execl(python, python, "-c", script.c_str(), file.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            int wstatus = 0;
            ::waitpid(pid, &wstatus, 0);
            return ToolRun { WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1,
                platform::readWholeFile(out).value(), {} };
        }();
        ASSERT_EQ(parsed.status, 0) << run.out;
        const auto hex = [](const std::string& bytes) {
            std::string out;
            for (const char c : bytes) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
                out += digits;
            }
            return out;
        };
        std::vector<std::string> folders { base(), base() + "/a", base() + "/b" };
        folders.insert(folders.end(), odd.begin(), odd.end());
        for (const std::string& folder : folders) {
            SCOPED_TRACE(folder);
            const std::string line
                = hex(folder) + " " + std::to_string(platform::measureFolder(folder)->bytes) + " True\n";
            EXPECT_NE(parsed.out.find(line), std::string::npos) << parsed.out;
        }
    }

    TEST_F(ReportTool, FoldersGivenTwiceOrOneInsideAnotherAreReportedOnce)
    {
        makeSymlink(base(), m_tree / "link");
        const ToolRun run = runReport({ "--levels", "2", "--locale", "C", base() + "/a", base() + "/b",
            base(), base() + "/./a/../", m_tree / "link", base() + "/a/deep" });
        ASSERT_EQ(run.status, 0) << run.err;
        const std::optional<OpenedSummary> opened = readSummaryFile(run.out, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << run.out;
        EXPECT_EQ(opened->summaryText, expectedEntries(base(), 2, 1));
    }

    TEST_F(ReportTool, OutputDashIsStandardOutput)
    {
        const ToolRun run = runReport({ "--output", "-", "--format", "csv", base() });
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(
            run.out.starts_with("path,level,bytes,Kilobytes,complete,bytes_on_disk\r\n" + base() + ","))
            << run.out;
        EXPECT_NE(::access((m_tree / "-").c_str(), F_OK), 0);
    }

    TEST_F(ReportTool, ATargetThatIsNotAFileIsWrittenInPlace)
    {
        // A null device of the test's own: a fault here must not turn the
        // machine's /dev/null into a file.
        const std::string device = m_tree / "null";
        if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
            GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
        const ToolRun toDevice = runReport({ "--output", device, base() });
        EXPECT_EQ(toDevice.status, 0) << toDevice.err;
        struct stat status { };
        ASSERT_EQ(::lstat(device.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, ::makedev(1, 3));

        const std::string fifo = m_tree / "fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Held open at both ends, so that the program's open finds a reader
        // and the output (a few hundred bytes) waits in the pipe.
        const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(held, 0);
        const ToolRun toFifo = runReport({ "--locale", "C", "--output", fifo, base() });
        std::string received;
        char buffer[4096];
        for (ssize_t got = 0; (got = ::read(held, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
        ::close(held);
        EXPECT_EQ(toFifo.status, 0) << toFifo.err;
        ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        const std::optional<OpenedSummary> opened = readSummaryFile(received, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << received;
        EXPECT_EQ(opened->summaryText, expectedEntries(base(), 1, 1));
    }

    // /dev/stdout's own shape, a link to /proc/self/fd/1, made in the test's
    // folder: a fault must not replace the machine's /dev/stdout.
    TEST_F(ReportTool, ALinkToStandardOutputThatIsAPipeWritesToThePipe)
    {
        const std::string link = m_tree / "stdout";
        makeSymlink("/proc/self/fd/1", link);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            ::execl(DIRVEK_REPORT_PROGRAM, DIRVEK_REPORT_PROGRAM, "--locale", "C", "--output", link.c_str(),
                base().c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        std::string received;
        char buffer[4096];
        for (ssize_t got = 0; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
        ::close(pipeEnds[0]);
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << wstatus;
        const std::optional<OpenedSummary> opened = readSummaryFile(received, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << received;
        EXPECT_EQ(opened->summaryText, expectedEntries(base(), 1, 1));
        struct stat status { };
        ASSERT_EQ(::lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
    }

    TEST_F(ReportTool, BadOptionsShowTheUsage)
    {
        const std::vector<std::vector<std::string>> cases {
            {},
            { "--levels", "4", base() },
            { "--unit", "Kb", base() },
            { "--scope", "all", base() },
            { "--nope", base() },
            { "--threshold", "abc", base() },
            { "--threshold", "60000x", base() },
            { "--threshold", "55,000", base() },
            { "--timeout", "0", base() },
        };
        for (const std::vector<std::string>& arguments : cases) {
            SCOPED_TRACE(::testing::PrintToString(arguments));
            const ToolRun run = runReport(arguments);
            EXPECT_EQ(run.status, 64);
            EXPECT_NE(run.err.find("usage: dirvek-report"), std::string::npos) << run.err;
            EXPECT_TRUE(run.out.empty());
        }
    }

    TEST_F(ReportTool, ShortHelpIsHelp)
    {
        const ToolRun shortHelp = runReport({ "-h" });
        const ToolRun longHelp = runReport({ "--help" });
        EXPECT_EQ(shortHelp.status, 0);
        EXPECT_TRUE(shortHelp.out.starts_with("usage: dirvek-report ")) << shortHelp.out;
        EXPECT_EQ(shortHelp.out, longHelp.out);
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

    // Three sparse files of 2^63 - 1 bytes in base/a: wrapped, a and base
    // came out smaller than one of them, and the level total skipped a.
    TEST(ReportToolSums, SizesPast64BitsSayMoreThanInEveryFormat)
    {
        const std::unique_ptr<TempFolder> tree = folderForLargestFiles();
        if (!tree)
            GTEST_SKIP() << "neither $TMPDIR (or /tmp) nor /dev/shm takes files of 2^63 - 1 bytes";
        const std::string base = *tree / "base";
        makeFolder(base);
        makeFolder(base + "/a");
        makeFolder(base + "/b");
        for (const char* name : { "/a/one", "/a/two", "/a/three" })
            makeSparseFile(base + name, kLargestFile);
        writeFile(base + "/b/small", 3000);
        ASSERT_FALSE(HasFatalFailure());
        const std::string level = std::to_string(folderLevel(base));
        const std::string below = std::to_string(folderLevel(base) + 1);

        const std::string file = *tree / "report.txt";
        const ToolRun run = runReport(
            { "--levels", "1", "--unit", "Kilobytes", "--locale", "en_US", "--output", file, base });
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = platform::readWholeFile(file).value();
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        EXPECT_EQ(opened->summaryText,
            base + "\r\n      more than 18,014,398,509,481,983 Kilobytes \r\n" + base
                + "/a\r\n      more than 18,014,398,509,481,983 Kilobytes \r\n" + base
                + "/b\r\n      3 Kilobytes \r\n");
        EXPECT_NE(text.find("\r\nLevel " + level + " = more than 18,014,398,509,481,983 Kilobytes\r\nLevel "
                      + below + " = more than 18,014,398,509,481,986 Kilobytes\r\n"),
            std::string::npos)
            << text;

        const ToolRun csv = runReport({ "--levels", "1", "--unit", "Bytes", "--format", "csv", base });
        ASSERT_EQ(csv.status, 0) << csv.err;
        for (const std::string& row : { base + "," + level, base + "/a," + below }) {
            EXPECT_NE(csv.out.find("\r\n" + row
                          + ",more than 18446744073709551615,more than 18446744073709551615,true,"),
                std::string::npos)
                << csv.out;
        }
        EXPECT_NE(csv.out.find("\r\n" + base + "/b," + below + ",3000,3000,true,"), std::string::npos)
            << csv.out;

        const ToolRun json = runReport({ "--levels", "1", "--unit", "Bytes", "--format", "json", base });
        ASSERT_EQ(json.status, 0) << json.err;
        const JsonValue report = parsed(json.out);
        for (const std::string& path : { base, base + "/a" }) {
            SCOPED_TRACE(path);
            const JsonValue& entry = entryFor(report, path);
            EXPECT_EQ(entry["level"].text, std::to_string(folderLevel(path)));
            EXPECT_EQ(entry["bytes"].text, "18446744073709551615");
            EXPECT_EQ(entry["size"].text, "18446744073709551615");
            EXPECT_TRUE(entry["complete"].boolean);
            EXPECT_TRUE(entry["more_than"].boolean);
        }
        EXPECT_FALSE(entryFor(report, base + "/b").has("more_than"));
        bool belowListed = false;
        for (const JsonValue& total : report["levelTotals"].items) {
            if (total["level"].text != below)
                continue;
            belowListed = true;
            EXPECT_EQ(total["size"].text, "18446744073709551615");
            EXPECT_TRUE(total["more_than"].boolean);
        }
        EXPECT_TRUE(belowListed) << json.out;
    }

} // namespace
} // namespace dirvek::test
