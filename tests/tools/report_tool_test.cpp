// SPDX-License-Identifier: MIT
// The built dirvek-report run as a user runs it, on trees made for each test,
// its output read back with the core's readers and checked against the engine.
#include "core/file/summary_file.h"
#include "core/text/json_reader.h"
#include "core/totals/totals_report.h"
#include "core/units/units.h"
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

    // One run of a child program as the tests see it afterwards: its exit status and the whole of
    // what it wrote to standard output and standard error, read back from files once the child has
    // ended. The tests compare status with the tool's own codes (0, 1, 2, 3, 64, 130) and with
    // kCannotDrop, so the -1 of a child that did not exit normally matches none of them and fails
    // the check.
    struct ToolRun {
        int status = -1; // the exit status; -1 when the program did not exit normally
        // Everything the child wrote to standard output, byte for byte and line ends included;
        // empty when it wrote nothing, as when the report went to --output.
        std::string out;
        std::string err;
    };

    // The document json holds; a test that gets none fails, saying why.
    JsonValue parsed(const std::string& json)
    {
        // readJson fills error only when it returns no document, and the EXPECT below prints it
        // with the text that failed.
        std::string error;
        std::optional<JsonValue> document = readJson(json, &error);
        EXPECT_TRUE(document.has_value()) << error << "\n" << json;
        // value_or gives a default-built JsonValue in place of none. The failure is already
        // recorded above, and the caller's later lookups on the empty value then fail as well.
        return document.value_or(JsonValue {});
    }

    // The entry of a JSON report whose path is path; throws when there is none.
    const JsonValue& entryFor(const JsonValue& report, const std::string& path)
    {
        // A linear scan of the "entries" array; the first entry whose "path" text equals path
        // wins, and has() skips entries that carry no "path" member at all.
        for (const JsonValue& entry : report["entries"].items) {
            if (entry.has("path") && entry["path"].text == path)
                return entry;
        }
        // A reference cannot be empty, so a missing entry throws; googletest reports the uncaught
        // exception as a failure of the test that asked.
        throw std::out_of_range("no entry for " + path);
    }

    // How the child is prepared before the program starts.
    enum class Before { Nothing, SignalPending, DropPermissionOverride };

    // The child's exit status when root could not give up its permission override. It differs from
    // every status the tool itself returns, so each test that sees it skips instead of measuring
    // with the override still held.
    constexpr int kCannotDrop = 77;

    // Runs words[0] (looked up on PATH) with standard output and error in files.
    ToolRun runCommand(std::vector<std::string> words, Before before = Before::Nothing, int signal = SIGINT,
        const std::vector<std::string>& environment = {})
    {
        // Holds the two stream files. It must outlive the child and the reads at the end of this
        // function, which is why it lives in this frame and not in the child.
        TempFolder streams;
        const std::string outPath = streams / "out";
        const std::string errPath = streams / "err";
        // execvp wants char* pointers. words is taken by value so that data() is writable and the
        // strings stay alive through the fork; the trailing nullptr ends the list.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        // environment is a const reference, so a copy is taken to get writable char* for envp,
        // kept alive like argv.
        std::vector<std::string> settings = environment;
        std::vector<char*> envp;
        for (std::string& setting : settings)
            envp.push_back(setting.data());
        envp.push_back(nullptr);

        // The child points its streams at the files, prepares itself as asked by before, then
        // execs; the parent only waits and reads the files back.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Opened in the child after fork, so only the child's descriptors 1 and 2 are
            // redirected. O_TRUNC and mode 0600 give a fresh private file each run.
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            // Blocking comes before kill. Unblocked, SIGINT or SIGTERM would take its default
            // action and end the child here, before the program ever ran.
            if (before == Before::SignalPending) {
                // Blocked and pending across exec: it arrives as soon as the
                // program unblocks it, whatever the speed of the machine.
                sigset_t set;
                sigemptyset(&set);
                sigaddset(&set, signal);
                // The mask and the pending signal both survive execve, so the program meets the
                // signal the moment it unblocks it, with no race against how fast it starts.
                sigprocmask(SIG_BLOCK, &set, nullptr);
                ::kill(::getpid(), signal);
            }
            // Only root holds the override; for another user the program runs as it is. Any of the
            // three steps failing exits with kCannotDrop, so no test runs believing a folder
            // unreadable while root can still read it.
            if (before == Before::DropPermissionOverride && ::geteuid() == 0) {
                // Root regains its capabilities at exec unless the bounding set loses them.
                if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0
                    || ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0
                    || !dropPermissionOverride())
                    ::_exit(kCannotDrop);
            }
            // With no environment given, the child inherits the test's own and execvp looks
            // words[0] up on PATH. With one given, execve takes argv[0] as a path with no search,
            // so callers passing an environment name the program by path, as the cron test does
            // with /bin/sh.
            if (environment.empty())
                ::execvp(argv[0], argv.data());
            else
                ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        // waitpid blocks until the child ends, so both files are complete when they are read
        // below.
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        ToolRun run;
        // A child ended by a signal has no exit status; -1 stands for it, as ToolRun says.
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        // The child creates both files before exec, so they exist even when exec failed and the
        // status is 127.
        run.out = platform::readWholeFile(outPath).value();
        run.err = platform::readWholeFile(errPath).value();
        return run;
    }

    // Runs the built program. DIRVEK_REPORT_PROGRAM is a path (execl takes it as one further
    // down), and execvp runs a name holding a slash as that path, with no PATH search.
    ToolRun runReport(
        const std::vector<std::string>& arguments, Before before = Before::Nothing, int signal = SIGINT)
    {
        std::vector<std::string> words { DIRVEK_REPORT_PROGRAM };
        words.insert(words.end(), arguments.begin(), arguments.end());
        return runCommand(std::move(words), before, signal);
    }

    // A summary entry as the desktop writes one, its size given as it reads: "10 Kilobytes".
    std::string entry(const std::string& path, const std::string& size)
    {
        // Same layout as the other file's entry: the path, CRLF, six spaces, the size with its
        // unit, one space, CRLF. Here the caller writes the unit words, as in "8 Kilobytes" or "3
        // Megabytes on disk".
        return path + "\r\n      " + size + " \r\n";
    }

    // The level of a folder below the test's temporary folder, counted from the root.
    std::string levelOf(const std::string& path)
    {
        // One more than the count of slashes. For example /tmp/t/base holds three slashes and
        // gives "4", and /tmp/t/base/a gives "5". The path must have no trailing or doubled slash
        // for this to match the tool's level.
        return std::to_string(std::count(path.begin(), path.end(), '/') + 1);
    }

    // The lines of text, each without its line end.
    std::vector<std::string> linesOf(const std::string& text)
    {
        // getline splits at '\n' only, so a CRLF line keeps its '\r'; the largest-files test
        // relies on this. A last line with no line end is still returned, and empty text gives no
        // lines.
        std::vector<std::string> lines;
        std::istringstream split(text);
        for (std::string line; std::getline(split, line);)
            lines.push_back(line);
        return lines;
    }

    // The CSV line of path in a report without quoted fields; "" when none.
    std::string csvLineOf(const std::string& csv, const std::string& path)
    {
        // The comma must follow path directly, so base()'s row is never taken for base()/a's. The
        // first such line wins.
        for (const std::string& line : linesOf(csv)) {
            if (line.starts_with(path + ","))
                return line;
        }
        // Tests compare the result with "" to prove a folder has no row.
        return {};
    }

    // The field named name of the CSV line of path, by the header's names.
    std::string csvField(const std::string& csv, const std::string& path, const std::string& name)
    {
        // Sentinel strings in parentheses never equal a real field, so a missing header, row or
        // column makes the EXPECT fail with a message that names it.
        const std::vector<std::string> lines = linesOf(csv);
        if (lines.empty())
            return "(no header)";
        // The first line is the header; splitting it at commas gives the column names in order.
        std::vector<std::string> header;
        std::istringstream names(lines.front());
        for (std::string field; std::getline(names, field, ',');)
            header.push_back(field);
        const std::string line = csvLineOf(csv, path);
        // getline yields no field after a trailing comma: "p,1," splits into "p" and "1". The
        // empty last field is added back below, giving three fields, so an empty last column still
        // lines up with its header name.
        std::vector<std::string> fields;
        std::istringstream values(line);
        for (std::string field; std::getline(values, field, ',');)
            fields.push_back(field);
        if (line.ends_with(','))
            fields.emplace_back();
        // When name is absent, index equals the header's size. The check below looks at column
        // before index is used, so nothing past the end is read.
        const auto column = std::find(header.begin(), header.end(), name);
        const auto index = static_cast<std::size_t>(column - header.begin());
        if (line.empty() || column == header.end() || index >= fields.size())
            return "(no " + name + " for " + path + ")";
        return fields[index];
    }

    // The file's text; "" when it cannot be read.
    std::string fileText(const std::string& path)
    {
        // Unlike readWholeFile(...).value(), a file that does not exist yet gives "" here. The
        // cron test reads its mail file this way before any mail was sent.
        const Result<std::string> text = platform::readWholeFile(path);
        return text ? *text : std::string();
    }

    // The space on disk of path as du counts it: the figure a user checks against.
    std::uint64_t duBytes(const std::string& path)
    {
        // -x stays on the folder's own file system, -B1 counts in bytes, and -s prints one total.
        // "--" keeps a path starting with a dash from being taken as an option. strtoull reads the
        // leading number and stops at the tab before the path.
        const ToolRun du = runCommand({ "du", "-x", "-B1", "-s", "--", path });
        EXPECT_EQ(du.status, 0) << du.err;
        return std::strtoull(du.out.c_str(), nullptr, 10);
    }

    // base/a (two files, a/deep below it), base/b, base/empty.
    class ReportTool : public ::testing::Test {
    protected:
        // File sizes: top 700, a/one 3000, a/deep/two 5000, b/three 1500. So base holds 10,200
        // bytes, a 8,000 (with 5,000 of them in a/deep), b 1,500 and empty 0. Later tests rely on
        // these sums.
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

        // The entries of base, one level deep, in Kilobytes (rounded as a
        // person rounds 10,200, 8,000 and 1,500 bytes); empty holds nothing.
        std::string baseInKilobytes() const
        {
            // Rounded to the nearest Kilobyte of 1,024 bytes: 10,200/1,024 ≈ 9.96 gives 10,
            // 8,000/1,024 ≈ 7.81 gives 8, and 1,500/1,024 ≈ 1.46 gives 1.
            return entry(base(), "10 Kilobytes") + entry(base() + "/a", "8 Kilobytes")
                + entry(base() + "/b", "1 Kilobytes");
        }

        // The test's own folder. base and every output file the tests write live below it.
        TempFolder m_tree;
    };

    TEST_F(ReportTool, SummaryOpensAsTheDesktopSavedIt)
    {
        const std::string file = m_tree / "weekly.txt";
        // b is named before a. The summary keeps the order the folders were given in, and --levels
        // 2 adds a/deep below a; b has no folder below it.
        const ToolRun run = runReport({ "--levels", "2", "--unit", "Bytes", "--locale", "C", "--output", file,
            base() + "/b", base() + "/a" });
        ASSERT_EQ(run.status, 0) << run.err;
        // With --output naming a file, nothing goes to standard output.
        EXPECT_TRUE(run.out.empty());
        const std::string text = platform::readWholeFile(file).value();
        // DIRVEK_VERSION is pasted in as a string literal, so the header must carry exactly the
        // built version.
        EXPECT_TRUE(text.starts_with("Dirvek\r\nVersion " DIRVEK_VERSION "\r\nSummary Created ")) << text;
        EXPECT_NE(text.find("\r\n\r\nFolder Level Totals in Bytes\r\n\r\n"), std::string::npos) << text;
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        // unitIndex 0 is the Bytes the run asked for, read back from the file's own heading.
        EXPECT_EQ(opened->unitIndex, 0);
        EXPECT_EQ(opened->summaryText,
            entry(base() + "/b", "1500 Bytes") + entry(base() + "/a", "8000 Bytes")
                + entry(base() + "/a/deep", "5000 Bytes"));
        // The report part records how it was made, for a person and a later comparison.
        const std::string report = text.substr(0, text.find(kSeparatorLine));
        // The options line spells out the defaults the run did not give: threshold 0, size length,
        // scope folder. So a later comparison knows them without guessing.
        EXPECT_NE(report.find("\r\n\r\nOptions: --levels 2 --threshold 0 --unit Bytes --size length --scope "
                              "folder\r\nCreated: "),
            std::string::npos)
            << report;
        // One Folder line per given folder, in the order given.
        EXPECT_NE(
            report.find("\r\nFolder: " + base() + "/b\r\nFolder: " + base() + "/a\r\n"), std::string::npos)
            << report;
    }

    // Each row as find and du count its folder: the files' length, and the
    // space on disk of files, folders and links alike.
    TEST_F(ReportTool, RowsHoldWhatFindAndDuCount)
    {
        // The target does not exist; only the link's own space counts, and the bytes_on_disk
        // column must still equal du's figure for a.
        makeSymlink(
            "/a/target/long/enough/to/need/a/block/of/its/own/on/most/file/systems/somewhere/far/away",
            base() + "/a/link");
        // The same options in two formats. The loop below checks both against one reference per
        // folder.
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
            const std::string bytes = std::to_string(reference.bytes);
            // Rounded Kilobytes: for base, (10,200 + 512)/1,024 = 10; for b, (1,500 + 512)/1,024 =
            // 1.
            const std::string size = std::to_string((reference.bytes + 512) / 1024);
            // The reference is checked against du first, so a wrong row below points at the tool
            // and not at the reference.
            EXPECT_EQ(reference.allocated, duBytes(folder));
            // Column order: path, level, bytes, size, complete, bytes_on_disk, unit, measure,
            // given folder, levels, threshold, scope. starts_with leaves any later columns
            // unchecked.
            EXPECT_TRUE(csvLineOf(csv.out, folder)
                            .starts_with(folder + "," + levelOf(folder) + "," + bytes + "," + size + ",true,"
                                + std::to_string(reference.allocated) + ",Kilobytes,length," + base()
                                + ",2,0,folder,"))
                << csv.out;
            const JsonValue& entry = entryFor(report, folder);
            EXPECT_EQ(entry["level"].text, levelOf(folder));
            EXPECT_EQ(entry["bytes"].text, bytes);
            EXPECT_EQ(entry["bytes_on_disk"].text, std::to_string(reference.allocated));
            EXPECT_EQ(entry["size"].text, size);
            EXPECT_TRUE(entry["complete"].boolean);
            EXPECT_EQ(entry["folder"].text, base());
        }
        EXPECT_EQ(csvLineOf(csv.out, base() + "/empty"), "") << csv.out;
    }

    // With a sparse file the two measures part by gigabytes: the summary says
    // it counts space on disk, opens in that measure and keeps and sizes its
    // folders by it; both byte counts stay in the rows.
    TEST_F(ReportTool, SizeDiskCountsTheSpaceTakenAndSaysSo)
    {
        // 3 << 30 is 3 GiB, 3,221,225,472 bytes of length that take almost no space on disk.
        makeSparseFile(base() + "/b/sparse", 3ULL << 30);
        const std::string file = m_tree / "disk.txt";
        const ToolRun run = runReport({ "--size", "disk", "--levels", "2", "--unit", "Megabytes",
            "--threshold", "1", "--locale", "C", "--output", file, base() });
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = platform::readWholeFile(file).value();
        // A disk-measured summary announces itself in its first line, and the reader turns that
        // into SizeMeasure::OnDisk.
        EXPECT_TRUE(text.starts_with("Dirvek sizes on disk\r\n")) << text;
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        EXPECT_EQ(opened->measure, SizeMeasure::OnDisk);
        // Only the base: no folder below it takes a megabyte on disk, not even b with its 3 GiB file.
        const std::uint64_t onDisk = duBytes(base());
        ASSERT_LT(onDisk, 1u << 20);
        // Rounding to the nearest Megabyte: adding 2^19 (half a megabyte) before shifting by 20
        // rounds half up.
        EXPECT_EQ(opened->summaryText,
            entry(base(), std::to_string((onDisk + (1 << 19)) >> 20) + " Megabytes on disk"));

        const ToolRun lengthRun
            = runReport({ "--size", "length", "--format", "csv", "--unit", "Megabytes", base() });
        const ToolRun diskRun
            = runReport({ "--size", "disk", "--format", "csv", "--unit", "Megabytes", base() });
        ASSERT_EQ(lengthRun.status, 0) << lengthRun.err;
        ASSERT_EQ(diskRun.status, 0) << diskRun.err;
        // The files' length is the same whichever measure sizes the folders, so both runs must
        // carry it.
        const std::string bytes = std::to_string(referenceTotals(base()).bytes);
        for (const ToolRun* each : { &lengthRun, &diskRun }) {
            EXPECT_EQ(csvField(each->out, base(), "bytes"), bytes);
            EXPECT_EQ(csvField(each->out, base(), "bytes_on_disk"), std::to_string(onDisk));
            EXPECT_EQ(csvField(each->out, base(), "unit"), "Megabytes");
        }
        // By length: (3,221,225,472 + 10,200 + 524,288) >> 20 = 3,072 Megabytes.
        EXPECT_EQ(csvField(lengthRun.out, base(), "size"), "3072");
        EXPECT_EQ(csvField(lengthRun.out, base(), "measure"), "length");
        // By disk, base takes under half a megabyte here, so it rounds to 0. The same tree differs
        // by the whole 3 GiB between the two measures.
        EXPECT_EQ(csvField(diskRun.out, base(), "size"), "0");
        EXPECT_EQ(csvField(diskRun.out, base(), "measure"), "disk");
    }

    // What du -x -B1 -s counts, to the byte: folders, links and files, hard
    // links once, on a tree of many empty folders and on the system's own files.
    TEST_F(ReportTool, SizeOnDiskIsWhatDuCounts)
    {
        const std::string many = m_tree / "many";
        makeFolder(many);
        // 300 empty folders, and in every third one (i = 0, 3, ...) an inner folder: 100 more.
        // Each folder's own blocks count on disk though no file is there.
        for (int i = 0; i < 300; ++i) {
            const std::string folder = many + "/empty" + std::to_string(i);
            makeFolder(folder);
            if (i % 3 == 0)
                makeFolder(folder + "/inner");
        }
        makeFolder(many + "/links");
        // Links of alternating target lengths, 10 and 120 characters plus the index. A file system
        // that keeps short targets in the inode gives only the long ones blocks of their own.
        for (int i = 0; i < 40; ++i)
            makeSymlink(std::string(i % 2 ? 120 : 10, 'x') + std::to_string(i),
                many + "/links/l" + std::to_string(i));
        writeFile(many + "/links/file", 10000);
        // The same file in links and in empty1: the total of many must count its blocks once.
        makeHardLink(many + "/links/file", many + "/empty1/hard");
        // A fifo holds no data blocks, but the walk must pass it without hanging on an open.
        ASSERT_EQ(::mkfifo((many + "/fifo").c_str(), 0600), 0);

        // /usr/share is a real tree of the system's own. Status up to 2 allows folders there this
        // user cannot read, as long as the report was written.
        for (const std::string& folder : { many, std::string("/usr/share") }) {
            SCOPED_TRACE(folder);
            const ToolRun run = runReport({ "--size", "disk", "--unit", "Bytes", "--format", "csv", folder });
            ASSERT_LE(run.status, 2) << run.err;
            EXPECT_EQ(csvField(run.out, folder, "bytes_on_disk"), std::to_string(duBytes(folder)));
            // With --size disk and --unit Bytes, the size column is the byte count on disk itself.
            EXPECT_EQ(csvField(run.out, folder, "size"), std::to_string(duBytes(folder)));
        }
        // Each folder of the many as du counts it alone: the hard link in both places.
        const ToolRun run = runReport({ "--size", "disk", "--unit", "Bytes", "--format", "csv", many });
        // Measured alone, empty1 counts the hard-linked file and so does links, as du counts each
        // of them alone.
        for (const std::string& folder : { many + "/links", many + "/empty0", many + "/empty1" })
            EXPECT_EQ(csvField(run.out, folder, "bytes_on_disk"), std::to_string(duBytes(folder))) << folder;
    }

    // Measured, then one folder grown, one shrunk, one added, one removed and
    // one renamed: exactly those changes, from two files and against the tree.
    TEST_F(ReportTool, CompareTellsWhatGrewShrankAppearedAndWent)
    {
        for (const char* folder : { "/gone", "/old" })
            makeFolder(base() + folder);
        // Totals on Monday: base 10,200 + 900 + 300 = 11,400 bytes.
        writeFile(base() + "/gone/f", 900);
        writeFile(base() + "/old/f", 300);
        const std::string monday = m_tree / "monday.csv";
        const std::string summary = m_tree / "monday.txt";
        ASSERT_EQ(runReport({ "--format", "csv", "--output", monday, base() }).status, 0);
        // A summary in Kilobytes, for the text comparison further down.
        ASSERT_EQ(
            runReport({ "--unit", "Kilobytes", "--locale", "C", "--output", summary, base() }).status, 0);

        writeFile(base() + "/a/one", 9000); // a: 8,000 bytes to 14,000
        writeFile(base() + "/b/three", 500); // b: 1,500 to 500
        std::filesystem::remove_all(base() + "/gone");
        std::filesystem::rename(base() + "/old", base() + "/renamed");
        makeFolder(base() + "/added");
        writeFile(base() + "/added/f", 2000);
        const std::string tuesday = m_tree / "tuesday.csv";
        // Tuesday: 11,400 + 6,000 − 1,000 − 900 + 2,000 = 17,500 bytes; the rename moves 300
        // without changing the total.
        ASSERT_EQ(runReport({ "--format", "csv", "--output", tuesday, base() }).status, 0);

        const std::string top = levelOf(base());
        const std::string below = levelOf(base() + "/a");
        // Rows run from the largest change down: +6,100, +6,000, +2,000, +300, −300, −900, −1,000.
        // A rename shows as a new folder and a gone one; empty cells mark the side where a folder
        // did not exist.
        const std::string expected
            = "path,level,status,earlier_bytes,later_bytes,change_bytes,compared_in,earlier_complete,"
              "later_complete\n"
            + base() + "," + top + ",grew,11400,17500,6100,Bytes,true,true\n" // the base folder
            + base() + "/a," + below + ",grew,8000,14000,6000,Bytes,true,true\n" //
            + base() + "/added," + below + ",new,,2000,2000,Bytes,,true\n" //
            + base() + "/renamed," + below + ",new,,300,300,Bytes,,true\n" //
            + base() + "/old," + below + ",gone,300,,-300,Bytes,true,\n" //
            + base() + "/gone," + below + ",gone,900,,-900,Bytes,true,\n" //
            + base() + "/b," + below + ",shrank,1500,500,-1000,Bytes,true,true\n";
        const ToolRun files = runReport({ "--compare", monday, "--with", tuesday, "--format", "csv" });
        EXPECT_EQ(files.status, 0) << files.err;
        EXPECT_EQ(files.out, expected);
        // Compared with the tree as it is now, not with a second file; the rows must be the same.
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
        // Exit status 3 means growth past the limit. 6,000 > 5,999 gives 3; base's 6,100 does not
        // exceed 6,100, so 0. The limit is exclusive.
        for (const Limit limit : { Limit { "5999", 3 }, Limit { "6100", 0 } }) {
            SCOPED_TRACE(limit.size);
            const ToolRun run = runReport({ "--compare", monday, "--with", tuesday, "--unit", "Bytes",
                "--fail-on-growth", limit.size, "--output", m_tree / "changes.txt" });
            EXPECT_EQ(run.status, limit.status) << run.err;
        }

        // Sizes of the other measure are never compared with these.
        const ToolRun mixed = runReport({ "--compare", monday, "--size", "disk", base() });
        // Monday was measured by length and this run by disk: refused with status 1 and nothing on
        // standard output.
        EXPECT_EQ(mixed.status, 1);
        EXPECT_NE(mixed.err.find("count sizes differently"), std::string::npos) << mixed.err;
        EXPECT_TRUE(mixed.out.empty());
    }

    // A folder given that is not there leaves its trace in the file itself,
    // in every format, so that a script never takes the file for a whole one.
    // Reports made with other levels and thresholds cover other folders: a
    // folder one of them could not list is neither new nor gone. Against the
    // tree itself, every folder of the earlier report is looked up, at any depth.
    TEST_F(ReportTool, ReportsOfOtherOptionsAreComparedWithoutInventingChanges)
    {
        const std::string deep = m_tree / "deep.csv";
        const std::string high = m_tree / "high.json";
        ASSERT_EQ(runReport({ "--levels", "2", "--format", "csv", "--output", deep, base() }).status, 0);
        // A threshold of 1e9 leaves only the base listed in high.json.
        ASSERT_EQ(
            runReport({ "--threshold", "1e9", "--format", "json", "--output", high, base() }).status, 0);
        // a/deep grows by 50,000 bytes; a and base grow by the same amount.
        writeFile(base() + "/a/deep/more", 50000); // a/deep: 5,000 bytes to 55,000
        const std::string today = m_tree / "today.json";
        const std::string shallow = m_tree / "shallow.csv";
        ASSERT_EQ(runReport({ "--format", "json", "--output", today, base() }).status, 0);
        ASSERT_EQ(runReport({ "--format", "csv", "--output", shallow, base() }).status, 0);

        // Live, one level deep: a/deep, two levels down, is looked up in the tree.
        const ToolRun live = runReport({ "--compare", deep, "--format", "csv", base() });
        EXPECT_EQ(live.status, 0) << live.err;
        EXPECT_EQ(live.err, "");
        EXPECT_EQ(csvField(live.out, base() + "/a/deep", "status"), "grew") << live.out;
        EXPECT_EQ(csvField(live.out, base() + "/a/deep", "change_bytes"), "50000");
        // Where the growth is comes before the folders holding it.
        EXPECT_LT(live.out.find(base() + "/a/deep,"), live.out.find(base() + "/a,"));
        EXPECT_LT(live.out.find(base() + "/a,"), live.out.find(base() + ","));

        // Two files: the deeper one could list a/deep, the shallower could not.
        const ToolRun files = runReport({ "--compare", deep, "--with", shallow, "--format", "csv" });
        EXPECT_EQ(files.status, 0) << files.err;
        EXPECT_EQ(csvField(files.out, base() + "/a/deep", "status"), "later_unknown") << files.out;
        EXPECT_EQ(csvField(files.out, base() + "/a/deep", "later_bytes"), "");
        EXPECT_EQ(csvField(files.out, base() + "/a", "status"), "grew");

        // A threshold of 10^9 Kilobytes listed the base alone: the others are not new.
        const ToolRun threshold = runReport({ "--compare", high, "--with", today, "--format", "json" });
        EXPECT_EQ(threshold.status, 0) << threshold.err;
        const JsonValue changes = parsed(threshold.out)["changes"];
        // today.json lists base, a and b (empty measures 0). Only base is known on both sides; a
        // and b are earlier_unknown with null earlier bytes.
        ASSERT_EQ(changes.items.size(), 3u) << threshold.out;
        for (const JsonValue& change : changes.items) {
            SCOPED_TRACE(change["path"].text);
            const bool isBase = change["path"].text == base();
            EXPECT_EQ(change["status"].text, isBase ? "grew" : "earlier_unknown");
            EXPECT_EQ(change["earlier_bytes"].kind, isBase ? JsonValue::Kind::Number : JsonValue::Kind::Null);
        }

        // A report that records none of this is compared as ever, and the run says so once.
        const std::string old = m_tree / "old.csv";
        // A hand-made CSV in the column layout that carries no levels, threshold or folders, with
        // CRLF line ends.
        ASSERT_TRUE(platform::replaceFileAtomically(old,
            "path,level,bytes,Kilobytes,complete,bytes_on_disk\r\n" + base() + "," + levelOf(base())
                + ",10200,10,true,0\r\n")
                        .ok());
        const ToolRun unknown = runReport({ "--compare", old, "--format", "csv", base() });
        EXPECT_EQ(unknown.status, 0) << unknown.err;
        // With nothing recorded, a is called new, and standard error warns about it in exactly one
        // line.
        EXPECT_EQ(csvField(unknown.out, base() + "/a", "status"), "new");
        EXPECT_EQ(linesOf(unknown.err),
            std::vector<std::string> { "dirvek-report: " + old
                + " does not record the levels, threshold and folders it was made with (a summary the "
                  "desktop "
                  "saved, or a report of an earlier version): a folder outside them may be called new or "
                  "gone." });
    }

    // Made as a user who could not read a folder, compared as one who can: the
    // folder is not new, and each side says whether it was read whole.
    TEST_F(ReportTool, AFolderThatBecameReadableIsNeverNew)
    {
        makeFolder(base() + "/perm");
        makeFolder(base() + "/perm/closed");
        makeFolder(base() + "/perm/closed/inner");
        writeFile(base() + "/perm/closed/inner/file", 4000);
        writeFile(base() + "/perm/own", 100);
        // Mode 0 makes closed unreadable once the override is dropped; inner and its 4,000 bytes
        // stay hidden.
        ASSERT_EQ(::chmod((base() + "/perm/closed").c_str(), 0), 0);
        const std::string two = m_tree / "two.csv";
        const std::string one = m_tree / "one.txt";
        const ToolRun deep = runReport(
            { "--levels", "2", "--format", "csv", "--output", two, base() }, Before::DropPermissionOverride);
        const ToolRun shallow = runReport(
            { "--unit", "Bytes", "--locale", "C", "--output", one, base() }, Before::DropPermissionOverride);
        ::chmod((base() + "/perm/closed").c_str(), 0755);
        if (deep.status == kCannotDrop)
            GTEST_SKIP() << "root's permission override cannot be dropped here";
        // Status 2: the report was written, but with a folder it could not read.
        ASSERT_EQ(deep.status, 2) << deep.err;
        ASSERT_EQ(shallow.status, 2) << shallow.err;
        // The folder that could not be read has a row of its own.
        EXPECT_EQ(
            csvField(platform::readWholeFile(two).value(), base() + "/perm/closed", "complete"), "false");

        // Three levels reach closed/inner, one below the two the earlier report covered.
        const ToolRun live = runReport({ "--compare", two, "--levels", "3", "--format", "csv", base() });
        EXPECT_EQ(live.status, 0) << live.err;
        const std::string closed = base() + "/perm/closed";
        // closed went from 0 readable bytes to 4,000, so it grew; the complete columns tell why.
        EXPECT_EQ(csvField(live.out, closed, "status"), "grew") << live.out;
        EXPECT_EQ(csvField(live.out, closed, "earlier_complete"), "false");
        EXPECT_EQ(csvField(live.out, closed, "later_complete"), "true");
        EXPECT_EQ(csvField(live.out, base() + "/perm", "earlier_complete"), "false");
        // Below a folder the earlier report could not read, nothing is new.
        EXPECT_EQ(csvField(live.out, closed + "/inner", "status"), "earlier_unknown");
        EXPECT_EQ(live.out.find(",new,"), std::string::npos) << live.out;

        // The summary file records which of its entries were read incompletely.
        const ToolRun text
            = runReport({ "--compare", one, "--levels", "2", "--unit", "Bytes", "--locale", "C", base() });
        EXPECT_EQ(text.status, 0) << text.err;
        // The summary marks perm as read incompletely, and the comparison carries that mark on its
        // line.
        EXPECT_NE(
            text.out.find("\r\n+4000 Bytes  " + base() + "/perm (earlier incomplete)\r\n"), std::string::npos)
            << text.out;
        // closed, one level below what the one-level summary covered, is unknown on the earlier
        // side and not new.
        EXPECT_NE(text.out.find(
                      "unknown  " + closed + " (not covered by the earlier summary, later 4000 Bytes)\r\n"),
            std::string::npos)
            << text.out;
        EXPECT_EQ(text.out.find("(new"), std::string::npos) << text.out;
    }

    TEST_F(ReportTool, AFolderThatCannotBeOpenedIsNamedInTheFileInEveryFormat)
    {
        const std::string missing = m_tree / "missing";
        const ToolRun run = runReport({ "--locale", "C", missing, base() });
        // Status 1 because one given folder could not be opened. The report for base is still
        // written, here to standard output.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
        const std::optional<OpenedSummary> opened = readSummaryFile(run.out, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << run.out;
        EXPECT_EQ(opened->summaryText, baseInKilobytes());
        // The report part is everything before the separator line; the summary follows it.
        const std::string report = run.out.substr(0, run.out.find(kSeparatorLine));
        EXPECT_NE(
            report.find("\r\nIncomplete: " + missing
                + " could not be opened (No such file or directory), and this file holds nothing of it.\r\n"),
            std::string::npos)
            << report;

        const ToolRun csv = runReport({ "--format", "csv", missing, base() });
        EXPECT_EQ(csv.status, 1);
        EXPECT_EQ(csvField(csv.out, missing, "complete"), "false");
        EXPECT_EQ(csvField(csv.out, missing, "error"), "No such file or directory");
        const ToolRun json = runReport({ "--format", "json", missing, base() });
        EXPECT_EQ(json.status, 1);
        const JsonValue document = parsed(json.out);
        EXPECT_FALSE(document["complete"].boolean);
        ASSERT_EQ(document["not_opened"].items.size(), 1u) << json.out;
        EXPECT_EQ(document["not_opened"][0]["path"].text, missing);
        EXPECT_EQ(document["not_opened"][0]["error"].text, "No such file or directory");
    }

    TEST_F(ReportTool, MessagesShowControlCharactersInNamesAsQuestionMarks)
    {
        // The name carries ESC and BEL bytes; each must reach standard error as '?'.
        const ToolRun run = runReport({ m_tree / "gone\x1b]0;owned\x07", base() });
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(m_tree / "gone?]0;owned?"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << run.err;
    }

    TEST_F(ReportTool, WhenNoFolderCanBeOpenedNothingIsWritten)
    {
        const std::string file = m_tree / "last-week.txt";
        // A previous report at the target, which a failed run must leave as it was.
        ASSERT_TRUE(platform::replaceFileAtomically(file, "last week's report").ok());
        const std::string missing = m_tree / "missing";
        const ToolRun toFile = runReport({ "--output", file, missing });
        EXPECT_EQ(toFile.status, 1);
        EXPECT_NE(toFile.err.find(missing), std::string::npos) << toFile.err;
        EXPECT_EQ(platform::readWholeFile(file).value(), "last week's report");
        // Without --output, a run with nothing to report writes nothing to standard output either.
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
        // All four runs are made while locked is unreadable; its mode is restored before any check
        // can return early.
        const ToolRun run = runReport({ "--output", file, base() }, Before::DropPermissionOverride);
        const ToolRun csv
            = runReport({ "--format", "csv", "--unit", "bytes", base() }, Before::DropPermissionOverride);
        const ToolRun json = runReport({ "--format", "json", base() }, Before::DropPermissionOverride);
        const ToolRun deeper
            = runReport({ "--levels", "2", "--format", "csv", base() }, Before::DropPermissionOverride);
        ::chmod((base() + "/b/locked").c_str(), 0755);
        if (run.status == kCannotDrop)
            GTEST_SKIP() << "root's permission override cannot be dropped here";
        EXPECT_EQ(run.status, 2) << run.err;
        // Every format opens standard error with the same note: the count, then the folder.
        const std::string note = "dirvek-report: could not read 1 folder: " + base() + "/b/locked. ";
        for (const ToolRun* each : { &run, &csv, &json })
            EXPECT_TRUE(each->err.starts_with(note)) << each->err;

        // The file tells it too, in its report part, and still opens with its summary.
        const std::string text = platform::readWholeFile(file).value();
        // The separator is searched with its CRLF on both sides, so the index points at the CRLF
        // before it.
        const std::size_t separator = text.find(std::string("\r\n") + std::string(kSeparatorLine) + "\r\n");
        ASSERT_NE(separator, std::string::npos) << text;
        const std::size_t incomplete
            = text.find("\r\nIncomplete: 1 folder could not be read: " + base() + "/b/locked. ");
        EXPECT_LT(incomplete, separator) << text;
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        // The summary starts after that CRLF (2), the separator and the CRLF after it (2), hence +
        // size + 4. The file's last CRLF is dropped to match the reader's text.
        const std::string summary = text.substr(separator + kSeparatorLine.size() + 4);
        EXPECT_EQ(opened->summaryText, summary.substr(0, summary.size() - 2));
        EXPECT_NE(opened->summaryText.find(base() + "/b\r\n"), std::string::npos) << opened->summaryText;

        // Rows say which sizes leave folders out: base and b do, a does not.
        const std::string level = levelOf(base());
        const std::string below = levelOf(base() + "/a");
        // The rows hold path, level, bytes, size and complete. With unit "bytes" (lowercase,
        // accepted) size equals bytes; base and b miss locked's 100 bytes and say so with false.
        for (const std::string& row : { base() + "," + level + ",10200,10200,false",
                 base() + "/a," + below + ",8000,8000,true", base() + "/b," + below + ",1500,1500,false" })
            EXPECT_NE(csv.out.find("\n" + row + ","), std::string::npos) << row << "\n" << csv.out;
        // Within the levels listed, the folder that could not be read has a row of its own.
        EXPECT_EQ(csvField(deeper.out, base() + "/b/locked", "complete"), "false") << deeper.out;
        // Nothing of locked could be counted, so its row holds 0 bytes and false.
        EXPECT_EQ(csvField(deeper.out, base() + "/b/locked", "bytes"), "0");
        const JsonValue report = parsed(json.out);
        for (const auto& [folder, bytes, complete] : { std::tuple { base(), 10200, false },
                 std::tuple { base() + "/a", 8000, true }, std::tuple { base() + "/b", 1500, false } }) {
            SCOPED_TRACE(folder);
            const JsonValue& entry = entryFor(report, folder);
            EXPECT_EQ(entry["level"].text, folder == base() ? level : below);
            EXPECT_EQ(entry["bytes"].text, std::to_string(bytes));
            // The JSON run used the default unit; (10,200 + 512)/1,024 = 10, and the same rounding
            // applies to a and b.
            EXPECT_EQ(entry["size"].text, std::to_string((bytes + 512) / 1024));
            EXPECT_EQ(entry["complete"].boolean, complete);
        }
    }

    // The JSON read back by a real parser: Python's, strict about UTF-8.
    TEST_F(ReportTool, JsonParsesAndKeepsTheBytesOfEveryName)
    {
        // Skipped where no python3 is installed there.
        const char* python = "/usr/bin/python3";
        if (::access(python, X_OK) != 0)
            GTEST_SKIP() << python << " is needed to parse the output";
        // The script accepts either a base64 path_bytes field or a UTF-8 path, so each name's raw
        // bytes are compared whichever form the tool chose.
        const std::vector<std::string> odd { base() + "/Gr\xF6\xDF\x65", base() + "/tab\there",
            base() + "/\xC3\xA9t\xC3\xA9" };
        for (const std::string& folder : odd) {
            makeFolder(folder);
            writeFile(folder + "/file", 10);
        }
        const ToolRun run = runReport({ "--format", "json", "--unit", "Bytes", base() });
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string file = m_tree / "report.json";
        // Written to a file so that Python reads the exact bytes and decodes them itself,
        // strictly.
        ASSERT_TRUE(platform::replaceFileAtomically(file, run.out).ok());

        // One line per entry: the path's bytes in hex, its bytes, its state.
        const std::string script
            = "import base64, json, sys\n"
              "doc = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))\n"
              "for e in doc['entries']:\n"
              "    raw = base64.b64decode(e['path_bytes'], validate=True) if 'path_bytes' in e"
              " else e['path'].encode('utf-8')\n"
              "    print(raw.hex(), e['bytes'], e['complete'])\n";
        // Python runs without runCommand because it needs execl with its own argument list; the
        // null pointer is cast because execl is variadic.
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
        // Status 0 means json.loads took the text and every base64 field decoded with
        // validate=True.
        ASSERT_EQ(parsed.status, 0) << run.out;
        // Two lowercase hex digits per byte, the same as Python's bytes.hex().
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
                = hex(folder) + " " + std::to_string(referenceTotals(folder).bytes) + " True\n";
            EXPECT_NE(parsed.out.find(line), std::string::npos) << parsed.out;
        }
    }

    TEST_F(ReportTool, FoldersGivenTwiceOrOneInsideAnotherAreReportedOnce)
    {
        // A second name for base, reached through a link.
        makeSymlink(base(), m_tree / "link");
        // a, b and a/deep lie inside base; "./a/../" comes back to base, and the link leads to it
        // as well. Each folder must appear once, in the tree's order from base down.
        const ToolRun run = runReport({ "--levels", "2", "--locale", "C", base() + "/a", base() + "/b",
            base(), base() + "/./a/../", m_tree / "link", base() + "/a/deep" });
        ASSERT_EQ(run.status, 0) << run.err;
        const std::optional<OpenedSummary> opened = readSummaryFile(run.out, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << run.out;
        EXPECT_EQ(opened->summaryText,
            entry(base(), "10 Kilobytes") + entry(base() + "/a", "8 Kilobytes")
                + entry(base() + "/a/deep", "5 Kilobytes") + entry(base() + "/b", "1 Kilobytes"));
    }

    TEST_F(ReportTool, OutputDashIsStandardOutput)
    {
        // "-" names standard output; 992 proves no file named "-" was made.
        const ToolRun run = runReport({ "--output", "-", "--format", "csv", base() });
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.starts_with("path,level,bytes,size,complete,bytes_on_disk,")
            && csvLineOf(run.out, base()) != "")
            << run.out;
        EXPECT_NE(::access((m_tree / "-").c_str(), F_OK), 0);
    }

    TEST_F(ReportTool, ATargetThatIsNotAFileIsWrittenInPlace)
    {
        // A null device of the test's own: a fault here must not turn the
        // machine's /dev/null into a file.
        const std::string device = m_tree / "null";
        // mknod of a device needs privileges not every test machine gives, so failing to make one
        // skips the test.
        if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
            GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
        const ToolRun toDevice = runReport({ "--output", device, base() });
        EXPECT_EQ(toDevice.status, 0) << toDevice.err;
        struct stat status { };
        // lstat, so the device node itself is checked: still a character device with the same
        // numbers, not a regular file put in its place.
        ASSERT_EQ(::lstat(device.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, ::makedev(1, 3));

        const std::string fifo = m_tree / "fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Held open at both ends, so that the program's open finds a reader
        // and the output (a few hundred bytes) waits in the pipe.
        const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(held, 0);
        // The program has ended before the test reads; its output waits in the pipe meanwhile.
        const ToolRun toFifo = runReport({ "--locale", "C", "--output", fifo, base() });
        std::string received;
        char buffer[4096];
        for (ssize_t got = 0; (got = ::read(held, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
        ::close(held);
        EXPECT_EQ(toFifo.status, 0) << toFifo.err;
        // Still a fifo: the output went through it and did not replace it with a file.
        ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        const std::optional<OpenedSummary> opened = readSummaryFile(received, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << received;
        EXPECT_EQ(opened->summaryText, baseInKilobytes());
    }

    // /dev/stdout's own shape, a link to /proc/self/fd/1, made in the test's
    // folder: a fault must not replace the machine's /dev/stdout.
    TEST_F(ReportTool, ALinkToStandardOutputThatIsAPipeWritesToThePipe)
    {
        const std::string link = m_tree / "stdout";
        makeSymlink("/proc/self/fd/1", link);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // The child's standard output must be the pipe itself so that the link resolves to it;
        // runCommand would give a file instead.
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
        // The parent closed its write end, so read returns 0 once the child exits. Reading before
        // waitpid keeps the child from blocking on a full pipe.
        for (ssize_t got = 0; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
        ::close(pipeEnds[0]);
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << wstatus;
        const std::optional<OpenedSummary> opened = readSummaryFile(received, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << received;
        EXPECT_EQ(opened->summaryText, baseInKilobytes());
        struct stat status { };
        // lstat shows the link is still a link, not a file written in its place.
        ASSERT_EQ(::lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
    }

    TEST_F(ReportTool, BadOptionsShowTheUsage)
    {
        // Each case must be refused as a usage error: no folder, a level out of range, an unknown
        // unit, --scope all with a folder, an unknown option, thresholds that are not plain
        // numbers, a zero timeout, empty words, and a format given twice.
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
            { "" }, // an unset variable in a cron line
            { base(), "" },
            { "--format", "csv", "--format", "json", base() },
        };
        for (const std::vector<std::string>& arguments : cases) {
            SCOPED_TRACE(::testing::PrintToString(arguments));
            const ToolRun run = runReport(arguments);
            // 64 is the usage status. Nothing goes to standard output, so no partial report is
            // left behind.
            EXPECT_EQ(run.status, 64);
            EXPECT_NE(run.err.find("usage: dirvek-report"), std::string::npos) << run.err;
            EXPECT_TRUE(run.out.empty());
        }
    }

    // Every option of the usage line is told of, in --help and the manual,
    // and so is every exit status.
    TEST_F(ReportTool, HelpAndTheManualDescribeEveryOption)
    {
        const ToolRun shortHelp = runReport({ "-h" });
        const ToolRun longHelp = runReport({ "--help" });
        EXPECT_EQ(shortHelp.status, 0);
        EXPECT_TRUE(shortHelp.out.starts_with("usage: dirvek-report ")) << shortHelp.out;
        EXPECT_EQ(shortHelp.out, longHelp.out);
        // The first line of --help is the usage line; every "--" in it names an option.
        const std::string usage = linesOf(longHelp.out).front();
        const std::string manual = platform::readWholeFile(DIRVEK_REPORT_MANUAL).value();
        for (std::size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
            // The option ends at a space, '=', ']' or '|', e.g. "[--levels N]" gives "--levels".
            // With no such character after it, substr runs to the line's end.
            const std::string option = usage.substr(at, usage.find_first_of(" =]|", at) - at);
            SCOPED_TRACE(option);
            const std::vector<std::string> helpLines = linesOf(longHelp.out);
            // The help lists each option at the start of a line, after two spaces, followed by a
            // space or by a comma before its short form.
            EXPECT_TRUE(std::any_of(helpLines.begin(), helpLines.end(), [&](const std::string& line) {
                return line.starts_with("  " + option + " ") || line.starts_with("  " + option + ",");
            })) << longHelp.out;
            // The manual heads each option's paragraph with it, its dashes escaped: \-\-levels.
            std::string escaped;
            // "--levels" becomes "\-\-levels", as the manual writes it.
            for (const char c : option)
                escaped += c == '-' ? std::string("\\-") : std::string(1, c);
            const std::vector<std::string> lines = linesOf(manual);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                const std::size_t at = line.find(escaped);
                const std::size_t after = at + escaped.size();
                // The character after the match must be neither a letter nor a backslash. So
                // "\-\-exclude" inside ".B \-\-exclude\-from" does not count as the paragraph for
                // --exclude.
                return line.starts_with(".B") && at != std::string::npos
                    && (after == line.size()
                        || !(std::isalpha(static_cast<unsigned char>(line[after])) || line[after] == '\\'));
            }));
        }
        // Each exit status followed by a space, as the help lists it.
        for (const char* status : { "0 ", "1 ", "2 ", "3 ", "64 ", "130 " })
            EXPECT_NE(longHelp.out.find(status), std::string::npos) << status;
        EXPECT_NE(manual.find("1,024"), std::string::npos) << "the manual says what a Kilobyte is";
        EXPECT_NE(manual.find(".B 3\n"), std::string::npos) << "the manual lists exit status 3";
    }

    // A target that cannot be written is found before the walk, which could
    // take hours: the walk would have named the folder it could not read.
    TEST_F(ReportTool, AnOutputThatCannotBeWrittenFailsBeforeTheWalk)
    {
        // A folder the walk would name if it ran; its absence from standard error shows the walk
        // never started.
        makeFolder(base() + "/b/locked");
        ASSERT_EQ(::chmod((base() + "/b/locked").c_str(), 0), 0);
        makeFolder(m_tree / "closed");
        // 0555 lets the folder be listed but not written.
        ASSERT_EQ(::chmod((m_tree / "closed").c_str(), 0555), 0);
        struct Case {
            const char* name;
            std::string output;
            const char* error;
        };
        const Case cases[] = {
            { "in a missing folder", m_tree / "missing/report.csv", "No such file or directory" },
            { "a folder", m_tree / "closed", "Is a directory" },
            { "in a folder that may not be written", m_tree / "closed/report.csv", "Permission denied" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const ToolRun run = runReport(
                { "--format", "csv", "--output", c.output, base() }, Before::DropPermissionOverride);
            if (run.status == kCannotDrop)
                GTEST_SKIP() << "root's permission override cannot be dropped here";
            EXPECT_EQ(run.status, 1);
            // One line of error: the target and why it cannot be written, nothing more.
            EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
            EXPECT_NE(run.err.find(c.output), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("could not read"), std::string::npos) << run.err;
        }
        ::chmod((base() + "/b/locked").c_str(), 0755);
        ::chmod((m_tree / "closed").c_str(), 0755);
        // Nothing was left beside the files by the check.
        EXPECT_EQ(runCommand({ "ls", "-A", m_tree / "closed" }).out, "");
    }

    // A script reads the same columns by name whatever the options, line by
    // line, with LF line ends: shell tools, Python's csv module and sqlite3.
    TEST_F(ReportTool, CsvIsReadByNameByScriptsAndDatabases)
    {
        const ToolRun bytes = runReport({ "--format", "csv", "--unit", "Bytes", base() });
        const ToolRun megabytes
            = runReport({ "--format", "csv", "--unit", "Megabytes", "--size", "disk", base() });
        const ToolRun json = runReport({ "--format", "json", base() });
        ASSERT_EQ(bytes.status, 0) << bytes.err;
        ASSERT_EQ(megabytes.status, 0) << megabytes.err;
        // The header is the same in Bytes by length and in Megabytes by disk, so scripts can read
        // columns by name.
        EXPECT_EQ(linesOf(bytes.out).front(), linesOf(megabytes.out).front());
        // LF only, in CSV and JSON alike.
        for (const ToolRun* each : { &bytes, &megabytes, &json })
            EXPECT_EQ(each->out.find('\r'), std::string::npos) << each->out;
        const std::string file = m_tree / "today.csv";
        ASSERT_TRUE(platform::replaceFileAtomically(file, bytes.out).ok());

        // The last row (b) in a shell's arithmetic.
        const ToolRun shell = runCommand(
            { "sh", "-c", "v=$(tail -1 \"$1\" | cut -d, -f6); [ \"$v\" -gt 1000 ] && echo $v", "sh", file });
        EXPECT_EQ(shell.status, 0) << shell.err;
        EXPECT_EQ(shell.out, std::to_string(duBytes(base() + "/b")) + "\n");

        if (::access("/usr/bin/python3", X_OK) != 0)
            GTEST_SKIP() << "/usr/bin/python3 is needed to read the CSV by name";
        // DictReader takes the first line as the column names.
        const ToolRun python = runCommand({ "/usr/bin/python3", "-c",
            "import csv, sys\n"
            "for row in csv.DictReader(open(sys.argv[1], newline='')):\n"
            "    print(row['path'], row['bytes'], row['size'], row['unit'], row['complete'])\n",
            file });
        EXPECT_EQ(python.status, 0) << python.err;
        // In Bytes, size equals bytes for every row.
        EXPECT_EQ(python.out,
            base() + " 10200 10200 Bytes true\n" + base() + "/a 8000 8000 Bytes true\n" + base()
                + "/b 1500 1500 Bytes true\n");

        if (::access("/usr/bin/sqlite3", X_OK) != 0)
            GTEST_SKIP() << "/usr/bin/sqlite3 is needed to import the CSV";
        // .import --csv into a new table takes the header line as column names. Casting bytes to
        // integer orders the rows by number.
        const ToolRun sqlite
            = runCommand({ "/usr/bin/sqlite3", ":memory:", ".import --csv " + file + " report",
                "select path, bytes, unit, measure, levels from report order by cast(bytes as integer);" });
        EXPECT_EQ(sqlite.status, 0) << sqlite.err;
        EXPECT_EQ(sqlite.err, "");
        // levels 1 and measure length are the defaults, recorded in every row.
        EXPECT_EQ(sqlite.out,
            base() + "/b|1500|Bytes|length|1\n" + base() + "/a|8000|Bytes|length|1\n" + base()
                + "|10200|Bytes|length|1\n");
    }

    // Five folders of 400,000 bytes round to 0 Megabytes each; their level
    // total in bytes is exact.
    TEST_F(ReportTool, JsonLevelTotalsCarryExactBytes)
    {
        const std::string five = m_tree / "five";
        makeFolder(five);
        for (int i = 0; i < 5; ++i) {
            makeFolder(five + "/f" + std::to_string(i));
            // (400,000 + 524,288) >> 20 is 0, so each folder shows 0 Megabytes.
            writeFile(five + "/f" + std::to_string(i) + "/file", 400'000);
        }
        const ToolRun json = runReport({ "--format", "json", "--unit", "Megabytes", five });
        ASSERT_EQ(json.status, 0) << json.err;
        const JsonValue totals = parsed(json.out)["level_totals"];
        // Two levels: five's own and the one below it.
        ASSERT_EQ(totals.items.size(), 2u) << json.out;
        EXPECT_EQ(totals[1]["level"].text, levelOf(five + "/f0"));
        // Rounding 2,000,000 bytes would give 2, yet the size is 0, the sum of the five rounded
        // sizes; only bytes keeps the exact total.
        EXPECT_EQ(totals[1]["size"].text, "0");
        EXPECT_EQ(totals[1]["bytes"].text, "2000000");
    }

    // The README's crontab line, run as cron runs it (no environment, in
    // sh) on a first night and the nights after: silent unless a folder grew.
    TEST_F(ReportTool, TheReadmesCronLineWorksFromTheFirstNight)
    {
        const std::string readme = platform::readWholeFile(DIRVEK_README).value();
        std::string line;
        for (const std::string& each : linesOf(readme)) {
            // The README indents the crontab line by four spaces; the schedule is cut off, leaving
            // the command sh will run. The last such line wins.
            if (each.starts_with("    0 3 * * * "))
                line = each.substr(std::string_view("    0 3 * * * ").size());
        }
        ASSERT_FALSE(line.empty()) << "no crontab line in the README";
        const std::string work = m_tree / "work";
        const std::string bin = m_tree / "bin";
        makeFolder(work);
        makeFolder(bin);
        // Where the README has /var/lib/dirvek and /srv, the test's folders.
        for (const auto& [from, to] :
            { std::pair<std::string, std::string> { "/var/lib/dirvek", work }, { "/srv", base() } }) {
            // Every occurrence is replaced. The search resumes past the inserted text, so a
            // replacement that contains from is not replaced again.
            for (std::size_t at = line.find(from); at != std::string::npos;
                 at = line.find(from, at + to.size()))
                line.replace(at, from.size(), to);
        }
        // The commands the line calls: the report as installed, and mail writing what it would send.
        makeSymlink(DIRVEK_REPORT_PROGRAM, bin + "/dirvek-report");
        ASSERT_TRUE(platform::replaceFileAtomically(
            bin + "/mail", "#!/bin/sh\necho \"$*\" >>" + work + "/mailed\ncat >>" + work + "/mailed\n")
                        .ok());
        ASSERT_EQ(::chmod((bin + "/mail").c_str(), 0755), 0);
        // The small environment runCommand passes means execve with no PATH search, hence /bin/sh
        // by path; the line itself finds dirvek-report and mail through this PATH.
        const auto night = [&] {
            return runCommand({ "/bin/sh", "-c", line }, Before::Nothing, SIGINT,
                { "PATH=" + bin + ":/usr/bin:/bin", "HOME=" + work, "SHELL=/bin/sh" });
        };

        const ToolRun first = night();
        // The first night has no earlier report to compare with; it must still write nothing.
        EXPECT_EQ(first.out + first.err, "") << "cron mails whatever the line writes";
        EXPECT_EQ(csvField(fileText(work + "/today.csv"), base(), "bytes"), "10200");
        const ToolRun quiet = night();
        EXPECT_EQ(quiet.out + quiet.err, "");
        // No mail file means mail was never called.
        EXPECT_NE(::access((work + "/mailed").c_str(), F_OK), 0) << "nothing grew";
        // 3 GiB of length in a, with almost nothing taken on disk.
        makeSparseFile(base() + "/a/image", 3ULL << 30);
        const ToolRun grown = night();
        EXPECT_EQ(grown.out + grown.err, "");
        const std::string mailed = fileText(work + "/mailed");
        // The fake mail wrote its arguments first: the subject flag and text, then the recipient.
        EXPECT_TRUE(mailed.starts_with("-s " + base() + " grew root\n")) << mailed;
        EXPECT_NE(mailed.find("\r\n+3 Gigabytes  " + base() + "/a\r\n"), std::string::npos) << mailed;
    }

    // Patterns leave files and folders out of every size, as find -prune
    // leaves them out of its list; a list of them in a file does the same.
    TEST_F(ReportTool, ExcludedFilesAndFoldersAreLeftOutOfEverySize)
    {
        makeFolder(base() + "/a/node_modules");
        makeFolder(base() + "/a/node_modules/pkg");
        writeFile(base() + "/a/node_modules/pkg/index.js", 4000);
        writeFile(base() + "/b/debug.log", 800);
        writeFile(base() + "/a/deep/trace.log", 90);
        // The reference: the length of every file find lists once node_modules and *.log are
        // pruned.
        const auto prunedLength = [](const std::string& path) {
            const ToolRun find = runCommand({ "find", path, "(", "-name", "node_modules", "-o", "-name",
                "*.log", ")", "-prune", "-o", "-type", "f", "-printf", "%s\n" });
            std::uint64_t total = 0;
            for (const std::string& line : linesOf(find.out))
                total += std::stoull(line);
            return total;
        };
        const std::string list = m_tree / "exclude";
        // Comment lines, a blank line, and both CRLF and LF line ends must all be taken.
        ASSERT_TRUE(
            platform::replaceFileAtomically(list, "# caches and logs\r\n\nnode_modules\r\n*.log\n").ok());
        const ToolRun given = runReport({ "--exclude", "node_modules", "--exclude", "*.log", "--levels", "2",
            "--unit", "Bytes", "--format", "csv", base() });
        const ToolRun listed = runReport(
            { "--exclude-from", list, "--levels", "2", "--unit", "Bytes", "--format", "csv", base() });
        ASSERT_EQ(given.status, 0) << given.err;
        ASSERT_EQ(listed.status, 0) << listed.err;
        for (const std::string& folder : { base(), base() + "/a", base() + "/a/deep", base() + "/b" }) {
            SCOPED_TRACE(folder);
            EXPECT_EQ(csvField(given.out, folder, "bytes"), std::to_string(prunedLength(folder)));
            EXPECT_EQ(csvField(listed.out, folder, "bytes"), std::to_string(prunedLength(folder)));
        }
        EXPECT_EQ(csvLineOf(given.out, base() + "/a/node_modules"), "");
        // The patterns land in one quoted field, joined by a newline; that is why csvLineOf only
        // serves reports without quoted fields.
        EXPECT_NE(given.out.find(",\"node_modules\n*.log\"\n"), std::string::npos) << given.out;

        // The summary names the patterns, and a comparison knows what they left out.
        const std::string file = m_tree / "left-out.txt";
        ASSERT_EQ(runReport({ "--exclude", "node_modules", "--levels", "2", "--locale", "C", "--output", file,
                                base() })
                      .status,
            0);
        const std::string text = fileText(file);
        EXPECT_NE(text.find("\r\nExcluded: node_modules\r\n"), std::string::npos) << text;
        // The earlier summary left node_modules out, so the comparison cannot call it new.
        const ToolRun compared = runReport({ "--compare", file, "--levels", "2", "--format", "csv", base() });
        EXPECT_EQ(csvField(compared.out, base() + "/a/node_modules", "status"), "earlier_unknown")
            << compared.out;

        // Lists and patterns that cannot be taken are usage errors, before any walk.
        const std::string latin1 = m_tree / "latin1";
        ASSERT_TRUE(platform::replaceFileAtomically(latin1, "caf\xe9\n").ok());
        // An empty pattern, an unclosed bracket, the latin1 list and a list that does not exist:
        // each must stop the run with 64.
        const std::vector<std::vector<std::string>> refused { { "--exclude", "", base() },
            { "--exclude", "[abc", base() }, { "--exclude-from", latin1, base() },
            { "--exclude-from", m_tree / "missing", base() } };
        for (const std::vector<std::string>& arguments : refused) {
            SCOPED_TRACE(::testing::PrintToString(arguments));
            const ToolRun run = runReport(arguments);
            EXPECT_EQ(run.status, 64);
            EXPECT_NE(run.err.find("usage: dirvek-report"), std::string::npos) << run.err;
        }
    }

    // The largest files below each folder, from the same walk, in every
    // format; Open passes over their list in a summary file.
    TEST_F(ReportTool, TheLargestFilesAreListedBelowEachFolder)
    {
        const std::string file = m_tree / "largest.txt";
        ASSERT_EQ(
            runReport({ "--largest", "2", "--unit", "Bytes", "--locale", "C", "--output", file, base() })
                .status,
            0);
        const std::string text = fileText(file);
        const std::optional<OpenedSummary> opened = readSummaryFile(text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << text;
        EXPECT_EQ(opened->summaryText,
            entry(base(), "10200 Bytes") + entry(base() + "/a", "8000 Bytes")
                + entry(base() + "/b", "1500 Bytes"));
        // From the CRLF before the dashes: lines[0] is "\r", lines[1] the dashes, lines[2] the
        // heading, then the two files.
        const std::string list
            = text.substr(text.find("\r\n------------------------------------------------------------\r\n"));
        const std::vector<std::string> lines = linesOf(list);
        ASSERT_EQ(lines.size(), 5u) << list;
        EXPECT_EQ(lines[2], "Largest files below " + base() + ", by length:\r");
        EXPECT_TRUE(
            lines[3].starts_with("5000 Bytes  ") && lines[3].ends_with("  " + base() + "/a/deep/two\r"))
            << lines[3];
        EXPECT_TRUE(lines[4].starts_with("3000 Bytes  ") && lines[4].ends_with("  " + base() + "/a/one\r"))
            << lines[4];

        const ToolRun csv = runReport({ "--largest", "2", "--format", "csv", base() });
        ASSERT_EQ(csv.status, 0) << csv.err;
        EXPECT_EQ(csvField(csv.out, base() + "/a/deep/two", "kind"), "file");
        EXPECT_EQ(csvField(csv.out, base() + "/a/deep/two", "bytes"), "5000");
        EXPECT_EQ(csvField(csv.out, base() + "/a/one", "kind"), "file");
        EXPECT_EQ(csvField(csv.out, base() + "/a", "kind"), "folder");
        // Only 5,000 and 3,000 bytes make the top two; b/three's 1,500 does not.
        EXPECT_EQ(csvLineOf(csv.out, base() + "/b/three"), "") << "only the two largest";
        struct stat info { };
        ASSERT_EQ(::stat((base() + "/a/one").c_str(), &info), 0);
        const std::string modified = csvField(csv.out, base() + "/a/one", "modified");
        char day[16];
        // The modified column begins with the file's local date and a T.
        std::strftime(day, sizeof day, "%Y-%m-%dT", std::localtime(&info.st_mtime));
        EXPECT_TRUE(modified.starts_with(day)) << modified;

        const ToolRun json = runReport({ "--largest", "2", "--size", "disk", "--format", "json", base() });
        ASSERT_EQ(json.status, 0) << json.err;
        const JsonValue largest = parsed(json.out)["largest_files"];
        ASSERT_EQ(largest.items.size(), 2u) << json.out;
        EXPECT_EQ(largest[0]["folder"].text, base());
        for (const JsonValue& found : largest.items) {
            struct stat each { };
            ASSERT_EQ(::stat(found["path"].text.c_str(), &each), 0);
            // st_blocks counts 512-byte units.
            EXPECT_EQ(found["bytes_on_disk"].text, std::to_string(each.st_blocks * 512));
        }

        // Zero, a negative count, a non-number and 100,001 are each refused as usage errors naming
        // --largest.
        for (const char* count : { "0", "-1", "x", "100001" }) {
            const ToolRun run = runReport({ "--largest", count, base() });
            EXPECT_EQ(run.status, 64) << count;
            EXPECT_NE(run.err.find("--largest"), std::string::npos) << run.err;
        }
    }

    TEST_F(ReportTool, VersionFromTheBuild)
    {
        const ToolRun run = runReport({ "--version" });
        EXPECT_EQ(run.status, 0);
        // The version line is the program's name and the built version, nothing else.
        EXPECT_EQ(run.out, "dirvek-report Version " DIRVEK_VERSION "\n");
    }

    TEST_F(ReportTool, InterruptedWritesNothing)
    {
        // The signal is pending before the program starts, so each run is interrupted: status 130,
        // no file, nothing on standard output.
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
        // Returns null when no temporary file system takes files that large.
        const std::unique_ptr<TempFolder> tree = folderForLargestFiles();
        if (!tree)
            GTEST_SKIP() << "neither $TMPDIR (or /tmp) nor /dev/shm takes files of 2^63 - 1 bytes";
        const std::string base = *tree / "base";
        makeFolder(base);
        makeFolder(base + "/a");
        makeFolder(base + "/b");
        // Three files of 2^63 − 1 bytes sum past 2^64 − 1, the largest 64-bit count.
        for (const char* name : { "/a/one", "/a/two", "/a/three" })
            makeSparseFile(base + name, kLargestFile);
        writeFile(base + "/b/small", 3000);
        // makeSparseFile may record a fatal failure without ending this test; stop here if it did.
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
        // Capped at 2^64 − 1 bytes, which in whole Kilobytes is 18,014,398,509,481,983. The en_US
        // locale groups the digits with commas.
        EXPECT_EQ(opened->summaryText,
            base + "\r\n      more than 18,014,398,509,481,983 Kilobytes \r\n" + base
                + "/a\r\n      more than 18,014,398,509,481,983 Kilobytes \r\n" + base
                + "/b\r\n      3 Kilobytes \r\n");
        // The level below sums its rounded sizes: the capped 18,014,398,509,481,983 plus b's 3
        // gives ...986, still marked more than.
        EXPECT_NE(text.find("\r\nLevel " + level + " = more than 18,014,398,509,481,983 Kilobytes\r\nLevel "
                      + below + " = more than 18,014,398,509,481,986 Kilobytes\r\n"),
            std::string::npos)
            << text;

        const ToolRun csv = runReport({ "--levels", "1", "--unit", "Bytes", "--format", "csv", base });
        ASSERT_EQ(csv.status, 0) << csv.err;
        for (const std::string& row : { base + "," + level, base + "/a," + below }) {
            // Bytes and size both show the cap with "more than" in front; b's row stays an exact
            // 3,000.
            EXPECT_NE(csv.out.find("\n" + row
                          + ",more than 18446744073709551615,more than 18446744073709551615,true,"),
                std::string::npos)
                << csv.out;
        }
        EXPECT_NE(csv.out.find("\n" + base + "/b," + below + ",3000,3000,true,"), std::string::npos)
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
        // Only a capped entry carries more_than; b has no such member at all.
        EXPECT_FALSE(entryFor(report, base + "/b").has("more_than"));
        bool belowListed = false;
        for (const JsonValue& total : report["level_totals"].items) {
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
