// SPDX-License-Identifier: MIT
#include "core/auto_summary/auto_summary_pass.h"
#include "core/summary/summary_entry.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dirvek {
namespace {

    // Groups of three separated by ",", so 12288 is written as "12,288" in the on-disk test.
    const NumberFormat kEnglish { ",", { 3 } };
    constexpr int kBytes = 0;

    // The system as a case sets it up; every call is written to log, so that a
    // case also shows what the pass asked for, and in which order.
    class FakeServices final : public AutoSummaryServices {
    public:
        // Looked up with at(), so walking a path the case did not set up throws std::out_of_range
        // and fails the test.
        std::map<std::string, Result<TreeMeasurement>> trees;
        std::map<std::string, Result<std::uint64_t>> used; // by drive root
        // enterBase fails for these paths with error code 2.
        std::set<std::string> cannotEnter;
        std::vector<double> thresholds; // one per base walked; the last one repeats
        // The answer gogoOnAfter gives to every failure; false ends the pass at the first one.
        bool goOn = false;
        int stopAfterWalks = -1; // stopRequested() turns true after this many walks
        // Entries look like "walk /m 1 -/home; ": the path, the levels, then each left-out path
        // after a minus.
        std::string log;

        Result<TreeMeasurement> measureTree(
            const std::string& path, int levels, const std::vector<std::string>& leftOut) override
        {
            log += "walk " + path + " " + std::to_string(levels);
            for (const std::string& out : leftOut)
                log += " -" + out;
            log += "; ";
            // The count rises after the walk is logged, so stopRequested already sees the walk
            // that just ran.
            ++m_walks;
            return trees.at(path);
        }
        Result<std::uint64_t> usedSpace(const Drive& drive) override
        {
            log += "used " + drive.root + "; ";
            return used.at(drive.root);
        }
        Result<Done> enterBase(const AutoSummaryBase& base) override
        {
            log += "enter " + base.path + "; ";
            if (cannotEnter.count(base.path))
                return Error { 2, "cannot open " + base.path };
            return Done {};
        }
        // With stopAfterWalks 0, a stop is requested before any base is entered; with 1, it is
        // requested once the first walk has returned.
        bool stopRequested() override { return stopAfterWalks >= 0 && m_walks >= stopAfterWalks; }
        double threshold() override
        {
            // For thresholds {0, 300}, the first base gets 0 and the second and every later base
            // get 300; with none set, every base gets 0.
            const double value
                = thresholds.empty() ? 0 : thresholds[std::min(m_thresholds, thresholds.size() - 1)];
            ++m_thresholds;
            return value;
        }
        bool goOnAfter(const AutoSummaryBase& base, const Error& error) override
        {
            log += "failed " + base.path + ": " + error.description + "; ";
            return goOn;
        }

    private:
        int m_walks = 0;
        std::size_t m_thresholds = 0;
    };

    // The drive's name and root are both driveRoot and its type is Fixed; driveRoot stays false,
    // so the base's row shows its walked size.
    AutoSummaryBase folderBase(const std::string& path, const std::string& driveRoot)
    {
        AutoSummaryBase base;
        base.path = path;
        base.drive = { driveRoot, driveRoot, static_cast<int>(DriveType::Fixed) };
        return base;
    }

    // A drive-root base's row shows the drive's used space in place of the walked size, and its
    // walk leaves out the listed paths, such as other roots below it.
    AutoSummaryBase rootBase(const std::string& root, std::vector<std::string> leftOut = {})
    {
        AutoSummaryBase base = folderBase(root, root);
        base.driveRoot = true;
        base.leftOut = std::move(leftOut);
        return base;
    }

    // Only the length is set, so the on-disk size keeps its default; the on-disk test sets it by
    // hand.
    TreeMeasurement tree(std::uint64_t bytes, std::vector<FolderTotal> folders, std::uint64_t unreadable = 0,
        const std::string& firstUnreadable = {})
    {
        TreeMeasurement measured;
        measured.whole.size.length = bytes;
        measured.whole.unreadableFolders = unreadable;
        measured.whole.firstUnreadable = firstUnreadable;
        measured.folders = std::move(folders);
        return measured;
    }

    TreeMeasurement cancelledTree()
    {
        TreeMeasurement measured;
        measured.whole.cancelled = true;
        return measured;
    }

    // A row as the expectations write it: path, bytes, complete.
    struct Row {
        std::string path;
        std::uint64_t bytes;
        bool complete;
        // Defaulted equality lets EXPECT_EQ compare vectors of rows, and operator<< below prints
        // them when a comparison fails.
        bool operator==(const Row&) const = default;
    };

    std::ostream& operator<<(std::ostream& out, const Row& row)
    {
        return out << row.path << " " << row.bytes << (row.complete ? "" : " incomplete");
    }

    struct Case {
        const char* name;
        std::vector<AutoSummaryBase> bases;
        int levels;
        // Fills the fake before the run; a captureless lambda converts to this pointer.
        void (*setUp)(FakeServices&);
        std::string log;
        std::vector<Row> rows; // of every base walked, in order
        std::string lastPath; // of the last base walked
        std::uint64_t unreadable;
        std::string firstUnreadable;
        bool cancelled;
        // The description of the error that ended the pass; nullopt when none did.
        std::optional<std::string> failure;
    };

    // gtest prints a failing parameter through PrintTo, here only as the case's name.
    void PrintTo(const Case& c, std::ostream* out)
    {
        *out << c.name;
    }

    const FolderTotal kBig { "/data/big", 1, true, { 5000, 0 }, 0 };
    const FolderTotal kSmall { "/data/big/small", 2, true, { 10, 0 }, 0 };
    const FolderTotal kLocked { "/data/locked", 1, false, { 0, 0 }, 1 };

    const Case kCases[] = {
        { "AFolderKeepsItselfAndTheFoldersAboveTheThreshold", { folderBase("/data", "/") }, 2,
            [](FakeServices& s) {
                // Threshold 100: /data/big (5000) is kept and /data/big/small (10) dropped, while
                // /data/locked stays as an incomplete row with 0 bytes because it could not be
                // read. The base row is incomplete since one folder in it was unreadable.
                s.trees.emplace("/data", tree(5100, { kBig, kSmall, kLocked }, 1, "/data/locked"));
                s.thresholds = { 100 };
            },
            // The folder that could not be opened is listed as not read, though in no entry.
            "enter /data; walk /data 2; ",
            { { "/data", 5100, false }, { "/data/big", 5000, true }, { "/data/locked", 0, false } },
            "/data/locked", 1, "/data/locked", false, std::nullopt },
        { "ADriveRootShowsItsUsedSpaceAndLeavesOtherRootsOut",
            { rootBase("/", { "/home" }), rootBase("/home") }, 1,
            [](FakeServices& s) {
                // "/" walks with /home left out, and its row shows the used 90000 rather than the
                // walked 70; /home shows 50000. With no thresholds set the threshold is 0, so
                // /home/user (40) is kept.
                s.trees.emplace("/", tree(70, {}));
                s.trees.emplace("/home", tree(40, { { "/home/user", 1, true, { 40, 0 }, 0 } }));
                s.used.emplace("/", 90000);
                s.used.emplace("/home", 50000);
            },
            "enter /; walk / 1 -/home; used /; enter /home; walk /home 1; used /home; ",
            { { "/", 90000, true }, { "/home", 50000, true }, { "/home/user", 40, true } }, "/home/user", 0,
            "", false, std::nullopt },
        { "TheThresholdIsAskedAnewForEachBase", { folderBase("/a", "/"), folderBase("/b", "/") }, 1,
            [](FakeServices& s) {
                // /a/x (300) is kept at threshold 0, but /b/x (300) is dropped at 300, so a folder
                // must exceed the threshold. lastPath is still "/b/x": the last folder walked
                // counts even when not kept.
                s.trees.emplace("/a", tree(300, { { "/a/x", 1, true, { 300, 0 }, 0 } }));
                s.trees.emplace("/b", tree(300, { { "/b/x", 1, true, { 300, 0 }, 0 } }));
                s.thresholds = { 0, 300 };
            },
            "enter /a; walk /a 1; enter /b; walk /b 1; ",
            { { "/a", 300, true }, { "/a/x", 300, true }, { "/b", 300, true } }, "/b/x", 0, "", false,
            std::nullopt },
        { "UnreadableFoldersAddUpAndTheFirstIsOfTheFirstBaseWithAny",
            { folderBase("/a", "/"), folderBase("/b", "/"), folderBase("/c", "/") }, 1,
            [](FakeServices& s) {
                // Unreadable counts add up to 2 + 3 = 5, the first unreadable path is "/b/no" from
                // /b, the first base with any, and /b and /c rows are incomplete.
                s.trees.emplace("/a", tree(1, {}));
                s.trees.emplace("/b", tree(1, {}, 2, "/b/no"));
                s.trees.emplace("/c", tree(1, {}, 3, "/c/no"));
            },
            "enter /a; walk /a 1; enter /b; walk /b 1; enter /c; walk /c 1; ",
            { { "/a", 1, true }, { "/b", 1, false }, { "/c", 1, false } }, "/c", 5, "/b/no", false,
            std::nullopt },
        { "AFailedWalkEndsThePassWhenTheFrontEndSaysSo",
            { folderBase("/a", "/"), folderBase("/b", "/"), folderBase("/c", "/") }, 1,
            [](FakeServices& s) {
                s.trees.emplace("/a", tree(1, {}));
                // goOn is false, so /b's failure ends the pass: /c is never entered, /a's result
                // is kept, and the outcome carries /b's description.
                s.trees.emplace("/b", Error { 5, "cannot read /b" });
            },
            "enter /a; walk /a 1; enter /b; walk /b 1; failed /b: cannot read /b; ", { { "/a", 1, true } },
            "/a", 0, "", false, "cannot read /b" },
        { "FailuresPassedOverLeaveTheirBasesOut",
            { folderBase("/a", "/"), rootBase("/m"), folderBase("/b", "/"), folderBase("/c", "/") }, 1,
            [](FakeServices& s) {
                // With goOn true each failure is skipped: /a is never walked, /m is walked but
                // dropped when its used space fails, taking its 4 unreadable folders with it, and
                // /b fails, so only /c remains and the unreadable total is 0.
                s.goOn = true;
                s.cannotEnter = { "/a" };
                s.trees.emplace("/m", tree(1, {}, 4, "/m/no"));
                s.used.emplace("/m", Error { 5, "no space" });
                s.trees.emplace("/b", Error { 5, "cannot read /b" });
                s.trees.emplace("/c", tree(1, {}));
            },
            "enter /a; failed /a: cannot open /a; enter /m; walk /m 1; used /m; failed /m: no space; "
            "enter /b; walk /b 1; failed /b: cannot read /b; enter /c; walk /c 1; ",
            { { "/c", 1, true } }, "/c", 0, "", false, std::nullopt },
        { "ACancelledWalkEndsThePassKeepingTheBasesBefore",
            { folderBase("/a", "/"), rootBase("/m"), folderBase("/c", "/") }, 1,
            [](FakeServices& s) {
                s.trees.emplace("/a", tree(1, {}));
                // The cancelled walk of /m ends the pass as cancelled rather than failed: /c is
                // not entered and only /a is kept.
                s.trees.emplace("/m", cancelledTree());
            },
            "enter /a; walk /a 1; enter /m; walk /m 1; ", { { "/a", 1, true } }, "/a", 0, "", true,
            std::nullopt },
        { "AStopDuringAWalkCancelsItEvenWhenItFailed", { folderBase("/a", "/"), folderBase("/b", "/") }, 1,
            [](FakeServices& s) {
                // Stop turns true after the one walk, so /a's failure counts as a cancellation:
                // goOnAfter is never asked (no "failed" in the log), /a is not kept and /b is not
                // entered.
                s.goOn = true;
                s.stopAfterWalks = 1;
                s.trees.emplace("/a", Error { 4, "interrupted" });
            },
            "enter /a; walk /a 1; ", {}, "", 0, "", true, std::nullopt },
        { "AStopBeforeABaseLeavesItUnentered", { folderBase("/a", "/"), folderBase("/b", "/") }, 1,
            [](FakeServices& s) { s.stopAfterWalks = 0; }, "", {}, "", 0, "", true, std::nullopt },
    };

    class AutoSummaryPass : public testing::TestWithParam<Case> { };

    TEST_P(AutoSummaryPass, WalksEachBaseOnceAndKeepsItsFolders)
    {
        const Case& c = GetParam();
        FakeServices services;
        c.setUp(services);
        std::string shown; // what onBase saw, base by base
        // onBase receives each kept base as it is done; shown is compared with the joined entries
        // to check that the callback saw the same text in the same order.
        const AutoSummaryOutcome outcome
            = runAutoSummary(c.bases, c.levels, kBytes, kEnglish, SizeMeasure::Length, services,
                [&shown](const AutoSummaryBaseResult& base) { shown += base.entries; });

        EXPECT_EQ(services.log, c.log);
        std::vector<Row> rows;
        std::string entries;
        for (const AutoSummaryBaseResult& base : outcome.bases) {
            // The entries are those of the rows of folders opened, the base's first.
            std::string baseEntries;
            for (const AutoSummaryRow& row : base.rows) {
                // The fake sizes are exact sums, so no row may be marked as a lower bound.
                EXPECT_FALSE(row.size.length.moreThan);
                rows.push_back({ row.path, row.size.length.value, row.complete });
                // Only rows of folders that were opened give entries, so a row such as
                // /data/locked is listed without one.
                if (row.opened)
                    baseEntries += summaryEntryFor(row.size.length, kBytes, row.path, kEnglish).text();
            }
            EXPECT_EQ(base.entries, baseEntries);
            entries += baseEntries;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(outcome.entries, entries);
        EXPECT_EQ(shown, entries);
        // The last path comes from the last kept base; with none kept the expectation is empty.
        EXPECT_EQ(outcome.bases.empty() ? "" : outcome.bases.back().last.path, c.lastPath);
        EXPECT_EQ(outcome.unreadableFolders, c.unreadable);
        EXPECT_EQ(outcome.firstUnreadable, c.firstUnreadable);
        EXPECT_EQ(outcome.cancelled, c.cancelled);
        EXPECT_EQ(outcome.failure ? std::optional(outcome.failure->description) : std::nullopt, c.failure);
    }

    // The case name becomes the test name, so each name must stay letters and digits only, as
    // gtest requires.
    INSTANTIATE_TEST_SUITE_P(Cases, AutoSummaryPass, testing::ValuesIn(kCases),
        [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

    FolderTotal folderTotal(const std::string& path, std::uint64_t length, std::uint64_t onDisk)
    {
        FolderTotal folder;
        folder.path = path;
        folder.size.length = length;
        folder.size.onDisk = onDisk;
        return folder;
    }

    // On disk, the threshold and the entries go by the space taken; the rows
    // keep both sizes, and a drive root's used space stands for both.
    TEST(AutoSummaryPassOnDisk, KeepsAndWritesBySpaceTakenAndRowsHoldBothSizes)
    {
        FakeServices services;
        services.thresholds = { 1000 };
        // Measured on disk against threshold 1000, /m/sparse (5,000,000,000 long, 0 on disk) is
        // dropped and /m/small (10 long, 8192 on disk) is kept, so the rows are /m and /m/small.
        TreeMeasurement measured = tree(
            5'000'000'000, { folderTotal("/m/sparse", 5'000'000'000, 0), folderTotal("/m/small", 10, 8192) });
        measured.whole.size.onDisk = 12'288;
        services.trees.emplace("/m", measured);
        services.trees.emplace("/d", tree(0, {}));
        // The used space of root /d, 777,000, stands for both its length and its on-disk size.
        services.used.emplace("/d", 777'000);
        const AutoSummaryOutcome outcome = runAutoSummary(
            { folderBase("/m", "/"), rootBase("/d") }, 1, kBytes, kEnglish, SizeMeasure::OnDisk, services);

        ASSERT_EQ(outcome.bases.size(), 2u);
        const std::vector<AutoSummaryRow>& rows = outcome.bases[0].rows;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].path, "/m/small");
        EXPECT_EQ(rows[0].size.length, SizeSum(5'000'000'000));
        EXPECT_EQ(rows[0].size.onDisk, SizeSum(12'288));
        EXPECT_EQ(rows[1].size.of(SizeMeasure::Length), SizeSum(10));
        EXPECT_EQ(rows[1].size.of(SizeMeasure::OnDisk), SizeSum(8192));
        EXPECT_EQ(outcome.bases[1].rows.at(0).size.length, SizeSum(777'000));
        EXPECT_EQ(outcome.bases[1].rows.at(0).size.onDisk, SizeSum(777'000));
        // Each entry gives the path, then the on-disk size grouped by kEnglish, each line ended by
        // CR LF.
        EXPECT_EQ(outcome.entries,
            "/m\r\n      12,288 Bytes on disk \r\n/m/small\r\n      8,192 Bytes on disk \r\n"
            "/d\r\n      777,000 Bytes on disk \r\n");
        EXPECT_EQ(outcome.bases[0].last.path, "/m/small");
        EXPECT_EQ(outcome.bases[0].last.size.of(SizeMeasure::OnDisk), SizeSum(8192));
    }

    TEST(AutoSummaryDrives, OnlyListedDrivesTakePartAndOnlyThoseWalkedHaveLines)
    {
        const std::vector<Drive> drives { { "/", "/", 1 }, { "/home", "/home", 1 }, { "/tmp", "/tmp", 1 } };
        // Asking for 2 gives the first two drives; asking for 9 gives all 3, no more than are
        // listed.
        EXPECT_EQ(drivesWithLines(drives, 2).size(), 2u);
        EXPECT_EQ(drivesWithLines(drives, 9).size(), 3u);

        const std::vector<DriveLine> lines { { "/", " (Fixed)", std::nullopt },
            { "/home", " (Fixed)", std::nullopt }, { "/tmp", " (RAM Disk)", std::nullopt } };
        AutoSummaryOutcome outcome;
        // /tmp is walked twice and / once; the lines come once per walked drive in the drives' own
        // order, "/" before "/tmp", and /home, never walked, gets none.
        for (const char* root : { "/tmp", "/", "/tmp" }) {
            AutoSummaryBaseResult walked;
            walked.base.drive.root = root;
            outcome.bases.push_back(walked);
        }
        std::vector<std::string> names;
        for (const DriveLine& line : walkedDriveLines(outcome, drives, lines))
            names.push_back(line.name);
        EXPECT_EQ(names, (std::vector<std::string> { "/", "/tmp" }));
    }

} // namespace
} // namespace dirvek
