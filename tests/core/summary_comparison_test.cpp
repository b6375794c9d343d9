// SPDX-License-Identifier: MIT
#include "core/compare/comparison_report.h"
#include "core/compare/summary_comparison.h"
#include "core/file/summary_file.h"
#include "core/summary/summary_entry.h"
#include "core/totals/totals_report.h"
#include "core/units/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include <string>
#include <vector>

namespace dirvek {
namespace {

    // Digits are grouped in threes with a comma, so a size of 1000 prints as "1,000" in the
    // expected texts below.
    const NumberFormat kEnglish { ",", { 3 } };
    // Indexes into the unit table that unitAt and the comparison functions take; the expected
    // texts show 0 as Bytes, 1 as Kilobytes, 2 as Megabytes and 3 as Gigabytes.
    constexpr int kBytes = 0;
    constexpr int kKilobytes = 1;
    constexpr int kMegabytes = 2;

    // Builds summary-file text the way Add writes it: each (path, count) becomes a SummaryEntry
    // whose size line is six spaces, the count, the unit's name and then " on disk " for OnDisk or
    // a single space for Length. For example ("/a", 5) in Kilobytes gives the path followed by "
    // 5 Kilobytes ".
    std::string entries(const std::vector<std::pair<std::string, std::uint64_t>>& sizes, int unit,
        SizeMeasure measure = SizeMeasure::Length)
    {
        std::string text;
        // The count goes in with std::to_string and so without digit grouping, which means the
        // reader under test must accept ungrouped numbers too.
        for (const auto& [path, units] : sizes)
            text += SummaryEntry { path,
                "      " + std::to_string(units) + " " + std::string(unitAt(unit).name)
                    + (measure == SizeMeasure::OnDisk ? " on disk " : " ") }
                        .text();
        return text;
    }

    // One line per folder, so that a mismatch names it.
    std::vector<std::string> described(const SummaryComparison& comparison)
    {
        // Each line reads "path earlier -> later sign amount status". A folder compared on both
        // sides has an empty status word, which is why such expected lines end in a space.
        std::vector<std::string> lines;
        for (const FolderChange& folder : comparison.changes) {
            // Only the value of each size is printed, so any flag a size carries beside its value
            // does not show here.
            lines.push_back(folder.path + " " + std::to_string(folder.earlier.value) + " -> "
                + std::to_string(folder.later.value) + " " + (folder.change.shrank ? "-" : "+")
                + std::to_string(folder.change.amount.value) + " " + std::string(statusWord(folder.status)));
        }
        return lines;
    }

    // A tree grown here, shrunk there, a folder added, one removed and one
    // renamed: exactly those changes, largest growth first.
    TEST(SummaryComparison, GrownShrunkAddedRemovedAndRenamedFoldersInOrderOfGrowth)
    {
        // /srv/old and /srv/new are both 30, but they are not matched by size: the rename shows up
        // as one folder gone and one folder new.
        const ComparedSummary earlier
            = comparedSummaryOf(entries({ { "/srv", 1000 }, { "/srv/grown", 100 }, { "/srv/shrunk", 500 },
                                            { "/srv/same", 50 }, { "/srv/removed", 70 }, { "/srv/old", 30 } },
                                    kKilobytes),
                kKilobytes, SizeMeasure::Length);
        const ComparedSummary later
            = comparedSummaryOf(entries({ { "/srv", 1300 }, { "/srv/grown", 600 }, { "/srv/shrunk", 200 },
                                            { "/srv/same", 50 }, { "/srv/added", 40 }, { "/srv/new", 30 } },
                                    kKilobytes),
                kKilobytes, SizeMeasure::Length);
        // The later summary is read with the same unit and measure as the earlier one, so the
        // comparison is expected to succeed.
        const Result<SummaryComparison> comparison = compareSummaries(earlier, later);
        ASSERT_TRUE(comparison.ok()) << comparison.error().description;
        // Folders are sorted from largest growth to largest shrink: +500, +300, +40, +30, 0, -30,
        // -70, -300. A new folder counts its earlier size as 0 and a gone folder counts its later
        // size as 0.
        EXPECT_EQ(described(*comparison),
            (std::vector<std::string> {
                "/srv/grown 100 -> 600 +500 ",
                "/srv 1000 -> 1300 +300 ",
                "/srv/added 0 -> 40 +40 new",
                "/srv/new 0 -> 30 +30 new",
                "/srv/same 50 -> 50 +0 ",
                "/srv/old 30 -> 0 -30 gone",
                "/srv/removed 70 -> 0 -70 gone",
                "/srv/shrunk 500 -> 200 -300 ",
            }));
        // /srv is level 2 and its five children are level 3. The level 3 earlier total is
        // 100+500+50+70+30 = 750, and the later total is 600+200+50+40+30 = 920.
        ASSERT_EQ(comparison->levels.size(), 2u);
        EXPECT_EQ(comparison->levels[1].level, 3u);
        EXPECT_EQ(comparison->levels[1].earlier, SizeSum(750));
        EXPECT_EQ(comparison->levels[1].later, SizeSum(920));
        // The first field is the shrank flag, so false with 170 means the level grew by 920 - 750.
        EXPECT_EQ(comparison->levels[1].change, (SizeChange { false, 170 }));

        // The text starts with a header, the unit line and a blank line. Then comes one line per
        // level, another blank line, and one line per folder in the same order as described(). New
        // and gone folders carry a suffix, and a change of zero has no sign.
        EXPECT_EQ(comparisonText(*comparison, "monday.txt", "tuesday.txt", kKilobytes, kEnglish),
            "Dirvek comparison\r\nEarlier: monday.txt\r\nLater: tuesday.txt\r\nSizes in Kilobytes.\r\n\r\n"
            "Level 2: 1,000 Kilobytes -> 1,300 Kilobytes, +300 Kilobytes\r\n"
            "Level 3: 750 Kilobytes -> 920 Kilobytes, +170 Kilobytes\r\n\r\n"
            "+500 Kilobytes  /srv/grown\r\n+300 Kilobytes  /srv\r\n+40 Kilobytes  /srv/added (new)\r\n"
            "+30 Kilobytes  /srv/new (new)\r\n0 Kilobytes  /srv/same\r\n-30 Kilobytes  /srv/old (gone)\r\n"
            "-70 Kilobytes  /srv/removed (gone)\r\n-300 Kilobytes  /srv/shrunk\r\n");
    }

    // Sizes written in whole units are compared in the coarser unit, and the
    // text says so rather than pretending to bytes.
    TEST(SummaryComparison, ComparedAtTheCoarserUnitsPrecision)
    {
        // Built by hand with byte sizes, leaving the unit and measure at their defaults.
        ComparedSummary exact; // as dirvek-report's CSV gives it
        // At 1,048,576 bytes to the megabyte these are 1.5 MB, 1 MB less one byte and 2 MB less
        // one byte. Because 1,048,575 comes out as 1 and not 0, the conversion rounds to the
        // nearest whole unit rather than truncating.
        exact.entries = { { "/a", 1'572'864 }, { "/b", 1'048'575 }, { "/c", 2'097'151 } };
        const ComparedSummary inMegabytes = comparedSummaryOf(
            entries({ { "/a", 1 }, { "/b", 1 }, { "/c", 2 } }, kMegabytes), kMegabytes, SizeMeasure::Length);
        // The comparison takes the coarser of the two units, so the byte-sized side is brought
        // down to megabytes.
        const Result<SummaryComparison> comparison = compareSummaries(inMegabytes, exact);
        ASSERT_TRUE(comparison.ok());
        EXPECT_EQ(comparison->unitIndex, kMegabytes);
        // 1.5 MB shows as 2, 1,048,575 bytes as 1, 2,097,151 as 2.
        EXPECT_EQ(described(*comparison),
            (std::vector<std::string> { "/a 1 -> 2 +1 ", "/b 1 -> 1 +0 ", "/c 2 -> 2 +0 " }));
        // Asked for a finer unit than the comparison holds, the line admits that sizes are whole
        // Megabytes. Asked for a coarser unit (3), it simply names that unit.
        EXPECT_EQ(comparisonUnitLine(*comparison, kKilobytes),
            "Sizes in whole Megabytes, as precise as the summaries are.");
        EXPECT_EQ(comparisonUnitLine(*comparison, 3), "Sizes in Gigabytes.");
        // Asked for bytes, the shown unit comes back as megabytes: nothing is shown finer than the
        // comparison's own unit.
        const int shown = comparisonShownUnit(*comparison, kBytes);
        EXPECT_EQ(shown, kMegabytes);
        // changes[0] is /a, which grew from 1 to 2 megabytes.
        EXPECT_EQ(
            comparedChange(*comparison, comparison->changes[0].change, shown, kEnglish), "+1 Megabytes");
    }

    TEST(SummaryComparison, SummariesOfTheTwoMeasuresAreRefused)
    {
        // The same folder and size, written once as a length and once as a size on disk.
        const ComparedSummary length
            = comparedSummaryOf(entries({ { "/a", 1 } }, kKilobytes), kKilobytes, SizeMeasure::Length);
        const ComparedSummary onDisk = comparedSummaryOf(
            entries({ { "/a", 1 } }, kKilobytes, SizeMeasure::OnDisk), kKilobytes, SizeMeasure::OnDisk);
        // This makes sure the on-disk line really was read as an entry, so the refusals below come
        // from the mixed measures and not from an empty summary.
        ASSERT_EQ(onDisk.entries.size(), 1u);
        // Both orders are refused, with one shared message.
        for (const auto& [earlier, later] : { std::pair { length, onDisk }, std::pair { onDisk, length } }) {
            const Result<SummaryComparison> comparison = compareSummaries(earlier, later);
            ASSERT_FALSE(comparison.ok());
            EXPECT_EQ(comparison.error().description, kMixedMeasuresMessage);
        }
        // The same measure on both sides is accepted, and the change text then ends in " on disk"
        // after the unit.
        const Result<SummaryComparison> same = compareSummaries(onDisk, onDisk);
        ASSERT_TRUE(same.ok());
        EXPECT_EQ(
            comparedChange(*same, same->changes[0].change, kKilobytes, kEnglish), "0 Kilobytes on disk");
    }

    TEST(SummaryComparison, ListOrderBySizeAndPrintoutHead)
    {
        // The fields in order are path, status, earlier size, later size and change. A size
        // written as { 7, true } is a lower bound: the CSV reader below turns "more than 5" into {
        // 5, true }.
        FolderChange appeared { "/new", FolderChange::Status::Appeared, 0, 5, sizeChange(0, 5) };
        FolderChange empty { "/empty", FolderChange::Status::Compared, 0, 0, sizeChange(0, 0) };
        FolderChange past { "/past", FolderChange::Status::Compared, { 7, true }, 7,
            sizeChange({ 7, true }, 7) };
        FolderChange seven { "/seven", FolderChange::Status::Compared, 7, 2, sizeChange(7, 2) };
        // A folder not in the earlier summary comes before one that was there with 0.
        EXPECT_TRUE(orderedBefore(appeared, empty, ComparedSize::Earlier));
        EXPECT_FALSE(orderedBefore(empty, appeared, ComparedSize::Earlier));
        // The values are equal at 7, and the exact size sorts before the "at least 7" one.
        EXPECT_TRUE(orderedBefore(seven, past, ComparedSize::Earlier));
        EXPECT_FALSE(orderedBefore(past, seven, ComparedSize::Earlier));
        // Ordered by the later size, 0 comes before 5. Ordered by change, -5 comes before 0 and 0
        // before +5, so these keys run from the smallest up.
        EXPECT_TRUE(orderedBefore(empty, appeared, ComparedSize::Later));
        EXPECT_TRUE(orderedBefore(seven, empty, ComparedSize::Change)); // a shrink before no change
        EXPECT_TRUE(orderedBefore(empty, appeared, ComparedSize::Change));

        // No levels are filled in, so the level block is empty and only the blank lines around it
        // remain, giving the run of CRLFs in the expected text. With { 1, 0 } the shrink is listed
        // before the growth.
        SummaryComparison comparison;
        comparison.changes = { appeared, seven };
        const std::string printout
            = comparisonPrintout(comparison, { 1, 0 }, "a.txt", "Summary", kBytes, kEnglish);
        EXPECT_EQ(printout,
            "Dirvek comparison\r\nEarlier: a.txt\r\nLater: Summary\r\nSizes in Bytes.\r\n\r\n\r\n"
            "\r\n-5 Bytes  /seven\r\n+5 Bytes  /new (new)\r\n");
    }

    // Makes a summary from bare entries and an optional reach; the unit and measure stay at their
    // defaults. Each entry is a path and a size, with an optional third field, false, that marks
    // the size as incomplete.
    ComparedSummary summaryOf(std::vector<ComparedSummary::Entry> entries, std::optional<SummaryReach> reach)
    {
        ComparedSummary summary;
        summary.entries = std::move(entries);
        summary.reach = std::move(reach);
        return summary;
    }

    // A folder only one summary holds is new or gone only where the other
    // could have listed it; else its size there is unknown, and so is its change.
    TEST(SummaryComparison, AFolderOutsideTheOtherSummarysReachIsNeverNewOrGone)
    {
        using Status = FolderChange::Status;
        // The fields are levels, leavesOutSmall, the measured folders and, optionally, patterns
        // for folders left out. levels counts depth below a measured folder: with 1 from /srv,
        // /srv/a is covered and /srv/a/deep is not; with 2, both are.
        const SummaryReach levelsTwo { 2, false, { "/srv" } };
        struct Case {
            const char* name;
            ComparedSummary earlier;
            ComparedSummary later;
            const char* path;
            Status status;
        };
        // The cases cover four situations. A reach of nullopt on both sides still lets a folder be
        // new. Leaving out small folders, incomplete entries and left-out patterns each make a
        // missing folder unknown rather than gone. A root of "/" covers every path under it.
        const Case cases[] = {
            { "deeper than the earlier levels",
                summaryOf({ { "/srv", 10 }, { "/srv/a", 5 } }, SummaryReach { 1, false, { "/srv" } }),
                summaryOf({ { "/srv", 10 }, { "/srv/a", 5 }, { "/srv/a/deep", 5 } }, levelsTwo),
                "/srv/a/deep", Status::EarlierUnknown },
            { "under the earlier threshold",
                summaryOf({ { "/srv", 10 } }, SummaryReach { 2, true, { "/srv" } }),
                summaryOf({ { "/srv", 10 }, { "/srv/small", 1 } }, levelsTwo), "/srv/small",
                Status::EarlierUnknown },
            { "outside the earlier folders", summaryOf({ { "/srv", 10 } }, levelsTwo),
                summaryOf({ { "/srv", 10 }, { "/home/ann", 3 } }, std::nullopt), "/home/ann",
                Status::EarlierUnknown },
            { "below a folder the earlier could not read",
                summaryOf({ { "/srv", 10, false }, { "/srv/perm", 0, false } },
                    SummaryReach { 3, false, { "/srv" } }),
                summaryOf({ { "/srv", 20 }, { "/srv/perm", 10 }, { "/srv/perm/closed", 10 } }, std::nullopt),
                "/srv/perm/closed", Status::EarlierUnknown },
            { "below an unlisted folder of one the earlier could not read",
                summaryOf({ { "/srv", 10, false } }, SummaryReach { 3, false, { "/srv" } }),
                summaryOf({ { "/srv", 20 }, { "/srv/perm/closed", 10 } }, std::nullopt), "/srv/perm/closed",
                Status::EarlierUnknown },
            { "new where the earlier would have listed it",
                summaryOf({ { "/srv", 10 }, { "/srv/a", 10 } }, levelsTwo),
                summaryOf({ { "/srv", 15 }, { "/srv/a", 10 }, { "/srv/a/added", 5 } }, levelsTwo),
                "/srv/a/added", Status::Appeared },
            { "new as before reaches were recorded", summaryOf({ { "/srv", 10 } }, std::nullopt),
                summaryOf({ { "/srv", 10 }, { "/home/ann", 3 } }, std::nullopt), "/home/ann",
                Status::Appeared },
            { "gone where the later would have listed it",
                summaryOf({ { "/srv", 10 }, { "/srv/old", 4 } }, levelsTwo),
                summaryOf({ { "/srv", 6 } }, levelsTwo), "/srv/old", Status::Disappeared },
            { "deeper than the later levels", summaryOf({ { "/srv", 10 }, { "/srv/a/deep", 4 } }, levelsTwo),
                summaryOf({ { "/srv", 10 } }, SummaryReach { 1, false, { "/srv" } }), "/srv/a/deep",
                Status::LaterUnknown },
            { "under the later threshold", summaryOf({ { "/srv", 10 }, { "/srv/a", 4 } }, levelsTwo),
                summaryOf({ { "/srv", 10 } }, SummaryReach { 2, true, { "/srv" } }), "/srv/a",
                Status::LaterUnknown },
            { "below a folder the later could not read",
                summaryOf({ { "/srv", 10 }, { "/srv/p/x", 4 } }, levelsTwo),
                summaryOf({ { "/srv", 6, false }, { "/srv/p", 0, false } }, levelsTwo), "/srv/p/x",
                Status::LaterUnknown },
            { "left out by the earlier's patterns",
                summaryOf(
                    { { "/srv", 10 } }, SummaryReach { 2, false, { "/srv" }, { "cache", "/srv/*/tmp" } }),
                summaryOf({ { "/srv", 10 }, { "/srv/a/tmp", 4 } }, std::nullopt), "/srv/a/tmp",
                Status::EarlierUnknown },
            { "below a folder the later left out",
                summaryOf({ { "/srv", 10 }, { "/srv/cache/x", 4 } }, levelsTwo),
                summaryOf({ { "/srv", 6 } }, SummaryReach { 2, false, { "/srv" }, { "cache" } }),
                "/srv/cache/x", Status::LaterUnknown },
            { "a drive root holds every folder of its drive",
                summaryOf({ { "/", 10 } }, SummaryReach { 3, false, { "/" } }),
                summaryOf({ { "/", 10 }, { "/srv", 4 } }, std::nullopt), "/srv", Status::Appeared },
            { "a folder of another drive's spelling",
                summaryOf({ { "C:\\", 10 } }, SummaryReach { 1, false, { "C:\\" } }),
                summaryOf({ { "C:\\", 10 }, { "C:\\Users\\ann", 4 } }, std::nullopt), "C:\\Users\\ann",
                Status::EarlierUnknown },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case must compare cleanly. The only question is the status given to the single
            // folder that one side lacks.
            const Result<SummaryComparison> comparison = compareSummaries(c.earlier, c.later);
            ASSERT_TRUE(comparison.ok());
            const auto folder = std::find_if(comparison->changes.begin(), comparison->changes.end(),
                [&](const FolderChange& each) { return each.path == c.path; });
            ASSERT_NE(folder, comparison->changes.end());
            EXPECT_EQ(static_cast<int>(folder->status), static_cast<int>(c.status));
            // Only the two unknown statuses make changeKnown() false; Appeared and Disappeared
            // count as known changes.
            const bool unknown = c.status == Status::EarlierUnknown || c.status == Status::LaterUnknown;
            EXPECT_EQ(folder->changeKnown(), !unknown);
            // An unknown change counts in no level's total.
            std::map<std::size_t, std::pair<std::uint64_t, std::uint64_t>> known;
            // Level totals are rebuilt here from the known changes alone, keyed by folderLevel.
            // The size check on levels then also shows that no level row exists for a level
            // reached only by unknown folders.
            for (const FolderChange& each : comparison->changes) {
                if (each.changeKnown()) {
                    known[folderLevel(each.path)].first += each.earlier.value;
                    known[folderLevel(each.path)].second += each.later.value;
                }
            }
            ASSERT_EQ(comparison->levels.size(), known.size());
            for (const LevelChange& level : comparison->levels) {
                EXPECT_EQ(level.earlier.value, known[level.level].first) << level.level;
                EXPECT_EQ(level.later.value, known[level.level].second) << level.level;
            }
            if (unknown) {
                // Unknown changes are sorted after every known change. Since each case has exactly
                // one unknown folder, it must be the last element.
                EXPECT_EQ(&*folder, &comparison->changes.back()) << "unknown changes come last";
            }
        }
    }

    // Each side says whether it was measured whole; a summary file's shown
    // paths match the exact ones they show.
    TEST(SummaryComparison, IncompleteSidesAreMarkedAndShownPathsMatch)
    {
        // /srv and /srv/perm could not be read completely on the earlier side. The earlier side
        // also spells a line break in a path as "?", the way a summary file shows it.
        ComparedSummary earlier
            = summaryOf({ { "/srv", 10, false }, { "/srv/perm", 0, false }, { "/srv/two?lines", 3 } },
                SummaryReach { 2, false, { "/srv" } });
        // Marking the paths as shown lets "/srv/two?lines" match the later "/srv/two\nlines", so
        // the folder is compared rather than listed once as gone and once as new.
        earlier.pathsShown = true;
        const ComparedSummary later
            = summaryOf({ { "/srv", 25 }, { "/srv/perm", 12 }, { "/srv/two\nlines", 3 } }, std::nullopt);
        const Result<SummaryComparison> comparison = compareSummaries(earlier, later);
        ASSERT_TRUE(comparison.ok());
        // Level 3 runs from 0+3 = 3 to 12+3 = 15. Folders that were incomplete on the earlier side
        // are marked, and the listed path keeps the earlier side's shown spelling.
        EXPECT_EQ(comparisonText(*comparison, "as nobody", "as root", kBytes, kEnglish),
            "Dirvek comparison\r\nEarlier: as nobody\r\nLater: as root\r\nSizes in Bytes.\r\n\r\n"
            "Level 2: 10 Bytes -> 25 Bytes, +15 Bytes\r\n"
            "Level 3: 3 Bytes -> 15 Bytes, +12 Bytes\r\n\r\n"
            "+15 Bytes  /srv (earlier incomplete)\r\n"
            "+12 Bytes  /srv/perm (earlier incomplete)\r\n"
            "0 Bytes  /srv/two?lines\r\n");
    }

    // Where the growth is: a folder and the folder holding it grew alike,
    // and the deeper one comes first.
    TEST(SummaryComparison, WithEqualGrowthTheDeeperFolderComesFirst)
    {
        // All three folders grow by exactly 50. The tie is broken by depth, deepest first, which
        // puts the folder the growth is really in at the top.
        const ComparedSummary earlier
            = summaryOf({ { "/srv", 100 }, { "/srv/a", 40 }, { "/srv/a/b", 10 } }, std::nullopt);
        const ComparedSummary later
            = summaryOf({ { "/srv", 150 }, { "/srv/a", 90 }, { "/srv/a/b", 60 } }, std::nullopt);
        const Result<SummaryComparison> comparison = compareSummaries(earlier, later);
        ASSERT_TRUE(comparison.ok());
        EXPECT_EQ(described(*comparison),
            (std::vector<std::string> {
                "/srv/a/b 10 -> 60 +50 ", "/srv/a 40 -> 90 +50 ", "/srv 100 -> 150 +50 " }));
        // A growth of 50 passes a limit of 49 but not a limit of 50, so the test is "strictly more
        // than the amount", given in the unit passed as the third argument.
        EXPECT_TRUE(anyFolderGrewBy(*comparison, 49, kBytes));
        EXPECT_FALSE(anyFolderGrewBy(*comparison, 50, kBytes));
    }

    TEST(SummaryComparison, AnUnknownChangeIsNoGrowth)
    {
        // The earlier summary leaves out small folders, so /srv/huge has no known earlier size. It
        // becomes EarlierUnknown and adds nothing to any level.
        const ComparedSummary earlier = summaryOf({ { "/srv", 100 } }, SummaryReach { 1, true, { "/srv" } });
        const ComparedSummary later = summaryOf({ { "/srv", 100 }, { "/srv/huge", 90 } }, std::nullopt);
        const Result<SummaryComparison> comparison = compareSummaries(earlier, later);
        ASSERT_TRUE(comparison.ok());
        // Its +90 is not counted as growth, and level 3 gets no row because its only folder is
        // unknown.
        EXPECT_FALSE(anyFolderGrewBy(*comparison, 1, kBytes));
        ASSERT_EQ(comparison->levels.size(), 1u);
        EXPECT_EQ(comparison->levels[0].level, 2u);
        const std::string text = comparisonText(*comparison, "e", "l", kBytes, kEnglish);
        // An unknown change is printed as "unknown", followed by which side did not cover the
        // folder and the size the other side gives it.
        EXPECT_EQ(text.substr(text.find("Level")),
            "Level 2: 100 Bytes -> 100 Bytes, 0 Bytes\r\n\r\n0 Bytes  /srv\r\n"
            "unknown  /srv/huge (not covered by the earlier summary, later 90 Bytes)\r\n");
    }

    // Read as the totals report reads a summary: typed lines passed over,
    // entries of the other measure too, a folder listed twice by its last size.
    TEST(ComparedSummaryReading, SummaryTextTakesItsEntriesAsTheTotalsDo)
    {
        // The input has a hand-typed line and a size with no path, which are both skipped; a /b
        // entry on disk, which is skipped under Length; /a a second time; and /c with the size
        // "1,2,3" on an unterminated last line.
        const std::string text = "notes typed by hand\r\n" + entries({ { "/a", 5 } }, kKilobytes)
            + "\r\n      7 Kilobytes \r\n" // a size with no path
            + entries({ { "/b", 6 } }, kKilobytes, SizeMeasure::OnDisk) + entries({ { "/a", 9 } }, kKilobytes)
            + "/c\r\n      1,2,3 Kilobytes "; // the last line needs no line end
        const ComparedSummary summary = comparedSummaryOf(text, kKilobytes, SizeMeasure::Length);
        // /a keeps the place of its first listing but takes its last size, 9. The commas in
        // "1,2,3" are dropped wherever they fall, which gives 123.
        EXPECT_EQ(summary.entries, (std::vector<ComparedSummary::Entry> { { "/a", 9 }, { "/c", 123 } }));
    }

    TEST(ComparedSummaryReading, EachKindOfFileAndItsMeasure)
    {
        struct Case {
            const char* name;
            std::string file;
            std::vector<ComparedSummary::Entry> entries;
            int unitIndex;
            SizeMeasure measure;
            std::optional<SummaryReach> reach = std::nullopt;
        };
        // A summary file's head for megabytes on disk, then the separator line and one on-disk
        // entry.
        const std::string report
            = "Dirvek sizes on disk\r\nVersion 1\r\n\r\nFolder Level Totals in Megabytes on "
              "disk\r\n\r\n"
            + std::string(kSeparatorLine) + "\r\n"
            + entries({ { "/a", 3 } }, kMegabytes, SizeMeasure::OnDisk);
        // The CSV cases show the following. A quoted field with doubled quotes is one path. A unit
        // column ending in "on disk" selects bytes_on_disk over bytes. A file without that column
        // reads "more than 5" as a lower bound. The threshold is 0.5 in the CSV that records its
        // reach and 0 in the JSON that does, and leavesOutSmall is true only for the first. In the
        // JSON cases, the expected path for an entry that has path_bytes differs from its "path"
        // text.
        const Case cases[] = {
            { "summary file on disk", report, { { "/a", 3 } }, kMegabytes, SizeMeasure::OnDisk },
            { "csv",
                "path,level,bytes,Kilobytes,complete,bytes_on_disk\r\n/a,2,100,0,true,4096\r\n\"/"
                "a,\"\"b\"\"\",2,7,0,false,0\r\n",
                { { "/a", 100 }, { "/a,\"b\"", 7, false } }, kBytes, SizeMeasure::Length },
            { "csv on disk",
                "path,level,bytes,Kilobytes on disk,complete,bytes_on_disk\r\n/a,2,100,4,true,4096\r\n",
                { { "/a", 4096 } }, kBytes, SizeMeasure::OnDisk },
            { "csv from before sizes on disk",
                "path,level,bytes,Kilobytes,complete\r\n/a,2,more than 5,0,true\r\n",
                { { "/a", { 5, true } } }, kBytes, SizeMeasure::Length },
            { "json",
                "{\"unit\": \"Bytes\", \"measure\": \"disk\", \"entries\": [{\"path\": \"/a\", \"level\": 2, "
                "\"bytes\": 5, \"bytes_on_disk\": 4096, \"size\": 4096, \"complete\": true}, {\"path\": "
                "\"\xEF\xBF\xBD\", \"path_bytes\": \"/w==\", \"level\": 1, \"bytes\": 1, \"bytes_on_disk\": "
                "0, "
                "\"size\": 0, \"complete\": true}], \"levelTotals\": []}\n",
                { { "/a", 4096 }, { "\xFF", 0 } }, kBytes, SizeMeasure::OnDisk },
            { "csv that records its reach, with LF line ends",
                "path,level,bytes,size,complete,bytes_on_disk,unit,measure,folder,levels,threshold,scope,"
                "created,"
                "error\n"
                "/srv,2,100,0,false,8192,Kilobytes,disk,/srv,2,0.5,folder,2026-12-13T03:00:00+01:00,\n"
                "/srv/p,3,0,0,false,4096,Kilobytes,disk,/srv,2,0.5,folder,2026-12-13T03:00:00+01:00,\n"
                "/gone,2,0,0,false,0,Kilobytes,disk,/gone,2,0.5,folder,2026-12-13T03:00:00+01:00,No such "
                "file\n",
                { { "/srv", 8192, false }, { "/srv/p", 4096, false }, { "/gone", 0, false } }, kBytes,
                SizeMeasure::OnDisk, SummaryReach { 2, true, { "/gone", "/srv" } } },
            { "json that records its reach",
                "{\"unit\": \"Kilobytes\", \"measure\": \"length\", \"levels\": 3, \"threshold\": 0, "
                "\"folders\": "
                "[{\"path\": \"/srv\"}, {\"path\": \"\xEF\xBF\xBD\", \"path_bytes\": \"/w==\"}], "
                "\"entries\": "
                "[{\"path\": \"/srv\", \"bytes\": 7, \"complete\": false}], \"level_totals\": []}\n",
                { { "/srv", 7, false } }, kBytes, SizeMeasure::Length,
                SummaryReach { 3, false, { "/srv", "\xFF" } } },
            { "summary file that records its reach",
                "Dirvek\r\nVersion 1\r\n\r\nFolder Level Totals in Kilobytes\r\n\r\nLevel 2 = 3 "
                "Kilobytes\r\n\r\n"
                "Not read completely: /srv/x\r\n\r\nOptions: --levels 1 --threshold 0 --unit Kilobytes "
                "--size "
                "length --scope folder\r\nCreated: 2026-12-13T03:00:00+01:00\r\nFolder: /srv\r\n\r\n"
                    + std::string(kSeparatorLine) + "\r\n"
                    + entries({ { "/srv", 3 }, { "/srv/x", 1 } }, kKilobytes),
                { { "/srv", 3 }, { "/srv/x", 1, false } }, kKilobytes, SizeMeasure::Length,
                SummaryReach { 1, false, { "/srv" } } },
            // A summary file shows control characters as "?": a damaged one
            // that holds them names one folder twice, the later line holding.
            { "summary file with control characters in its paths",
                "Dirvek\r\nVersion 1\r\n\r\nFolder Level Totals in Kilobytes\r\n\r\n"
                    + std::string(kSeparatorLine) + "\r\n"
                    + entries({ { "/srv/a\x16", 1 }, { "/srv/b", 5 }, { "/srv/a\x10", 2 } }, kKilobytes),
                { { "/srv/a?", 2 }, { "/srv/b", 5 } }, kKilobytes, SizeMeasure::Length, std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Every kind of file goes through this one entry point, which tells them apart by
            // their content.
            const Result<ComparedSummary> summary = readComparedFile(c.file, "Dirvek");
            ASSERT_TRUE(summary.ok()) << summary.error().description;
            EXPECT_EQ(summary->entries, c.entries);
            // CSV and JSON give their sizes in bytes, so their unit index is kBytes even where the
            // file names Kilobytes. A summary file keeps the unit named in its head.
            EXPECT_EQ(summary->unitIndex, c.unitIndex);
            EXPECT_EQ(summary->measure, c.measure);
            // The reach is compared by levels, leavesOutSmall and folders only; left-out patterns
            // are not checked here.
            EXPECT_EQ(summary->reach.has_value(), c.reach.has_value());
            if (summary->reach && c.reach) {
                EXPECT_EQ(summary->reach->levels, c.reach->levels);
                EXPECT_EQ(summary->reach->leavesOutSmall, c.reach->leavesOutSmall);
                EXPECT_EQ(summary->reach->folders, c.reach->folders);
            }
        }
    }

    TEST(ComparedSummaryReading, AnythingElseIsRefusedWithOneMessage)
    {
        // The refused inputs are: an empty or unknown text; a summary file in an unknown unit; CSV
        // with a bad number, a short row, an on-disk header without a bytes_on_disk column, or an
        // unclosed quote; and JSON with a missing or negative "bytes", a malformed path_bytes, or
        // a truncated document.
        const std::string refused[] = {
            "",
            "hello\r\n",
            "Dirvek\r\nFolder Level Totals in Furlongs\r\n" + std::string(kSeparatorLine) + "\r\n/a\r\n",
            "path,level,bytes,Kilobytes,complete\r\n/a,2,12x,0,true\r\n",
            "path,level,bytes,Kilobytes,complete\r\n/a,2,12,0\r\n",
            "path,level,bytes,Kilobytes on disk,complete\r\n/a,2,12,0,true\r\n", // no bytes on disk
            "path,level,bytes,Kilobytes,complete\r\n\"/a,2,12,0,true\r\n",
            "{\"entries\": [{\"path\": \"/a\"}]}",
            "{\"entries\": [{\"path\": \"/a\", \"bytes\": -1}]}",
            "{\"entries\": [{\"path\": \"/a\", \"path_bytes\": \"%%%%\", \"bytes\": 1}]}",
            "{\"entries\": []",
        };
        for (const std::string& file : refused) {
            SCOPED_TRACE(file);
            const Result<ComparedSummary> summary = readComparedFile(file, "Dirvek");
            ASSERT_FALSE(summary.ok());
            // Every refusal carries the same message, so a caller never has to tell the ways
            // apart.
            EXPECT_EQ(summary.error().description, kNotComparableMessage);
        }
    }

} // namespace
} // namespace dirvek
