// SPDX-License-Identifier: MIT
#include "core/totals/totals_report.h"

#include "core/summary/folder_size_line.h"
#include "core/summary/summary_entry.h"
#include "core/text/line_ends.h"
#include "core/units/units.h"
#include "tests/core/size_sum_printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dirvek {
namespace {

    using Totals = std::map<std::size_t, SizeSum>;
    using Amounts = std::array<std::string, 3>;

    // Builds one summary entry: a path line, then a size line indented six spaces with the unit
    // and a trailing space, both ended by CR LF. entry("/srv", "7") gives "/srv\r\n      7
    // Kilobytes \r\n".
    std::string entry(const std::string& path, const std::string& size)
    {
        return path + "\r\n      " + size + " Kilobytes \r\n";
    }

    // Program name, version, date and time. They fill the first three header lines, with the date
    // and time joined after "Summary Created ".
    const ReportStamp kStamp { "Dirvek", "Version 1.0.1", "12/13/2026", "9:05:07 PM" };

    // A Fixed drive with total, used and free amounts, printed as four lines; a DriveLine with no
    // amounts prints only its name line.
    DriveLine fixedDrive(std::string name, std::string total, std::string used, std::string free)
    {
        return DriveLine { std::move(name), " (Fixed)", Amounts { total, used, free } };
    }

    TEST(TotalsReport, EmptySummaryGivesHeaderDriveBlocksAndTheEmptyLine)
    {
        const std::vector<DriveLine> drives {
            fixedDrive("/", "2,047 Megabytes", "1,024 Megabytes", "1,023 Megabytes"),
            DriveLine { "/media/usb", " (Removable)", std::nullopt },
        };
        // With an empty summary the report runs: the header, a blank line, the title naming unit 2
        // (Megabytes here), a blank line, the drive blocks and one closing empty line. It has no
        // Level lines.
        EXPECT_EQ(summaryTotalsReport("", drives, 2, NumberFormat {}, kStamp),
            "Dirvek\r\n"
            "Version 1.0.1\r\n"
            "Summary Created 12/13/2026 9:05:07 PM\r\n"
            "\r\n"
            "Folder Level Totals in Megabytes\r\n"
            "\r\n"
            "/ (Fixed)\r\n"
            "    2,047 Megabytes\r\n"
            "    1,024 Megabytes used\r\n"
            "    1,023 Megabytes free\r\n"
            "/media/usb (Removable)\r\n"
            "\r\n");
    }

    TEST(TotalsReport, LevelLinesInTheUnitInForceWithTheLocalesGrouping)
    {
        // The entries' own grouping marks do not matter: their digits are read in order.
        const std::string summary = entry("/", "3.500.000") + entry("/home", "1.000") + entry("/srv", "234")
            + entry("/home/user", "0") + entry("/home/user/a/b", "2.147.483.648")
            + entry("/home/user/a/c", "2.147.483.648");
        struct Case {
            const char* name;
            NumberFormat format;
            const char* level1;
            const char* level2;
            const char* level5;
        };
        // Worked sums: level 1 is 3500000. Level 2 adds /home and /srv, 1000 + 234 = 1234, and
        // level 5 adds two of 2147483648 to 4294967296. Indian grouping puts three digits last,
        // then pairs, giving 35,00,000 and 4,29,49,67,296.
        const Case cases[] = {
            { "German", { ".", { 3 } }, "3.500.000", "1.234", "4.294.967.296" },
            { "Indian English", { ",", { 3, 2 } }, "35,00,000", "1,234", "4,29,49,67,296" },
        };
        for (const Case& c : cases) {
            // Both units show the same numbers, since the entries' numbers are summed as they
            // stand and only the unit name changes. With no drives, the title is followed by a
            // blank line and the closing empty line, hence three CR LF in a row.
            for (const int unit : { 3, 4 }) {
                const std::string name(unitAt(unit).name);
                SCOPED_TRACE(std::string(c.name) + " " + name);
                // Level 3 holds only zeros and gets no line.
                EXPECT_EQ(summaryTotalsReport(summary, {}, unit, c.format, kStamp),
                    "Dirvek\r\nVersion 1.0.1\r\nSummary Created 12/13/2026 9:05:07 PM\r\n\r\n"
                    "Folder Level Totals in "
                        + name + "\r\n\r\n\r\n" + "Level 1 = " + c.level1 + " " + name + "\r\n" + "Level 2 = "
                        + c.level2 + " " + name + "\r\n" + "Level 5 = " + c.level5 + " " + name + "\r\n");
            }
        }
    }

    TEST(TotalsReport, LevelTotalsCountEachSizeLineWithThePathAboveIt)
    {
        struct Case {
            const char* name;
            std::string summary;
            Totals totals;
        };
        // A path of 150 "/d" parts, to check levels past 100.
        const std::string deep = [] {
            std::string path;
            for (int i = 0; i < 150; ++i)
                path += "/d";
            return path;
        }();
        // Levels count the separators of the path line: "/" is 1, "/home" 2, "C:\" 1 and
        // "\\server\share" 1. A size line counts only right below a path line. In "no entry after
        // a note is lost", /a, /b and /e give level 2 with 1 + 2 + 4 = 7, and /c/d gives level 3
        // with 3.
        const std::vector<Case> cases {
            { "empty summary", "", {} },
            { "only line breaks and blanks", "\r\n\r\n   \r\n", {} },
            { "root entry", entry("/", "12"), { { 1, 12 } } },
            { "nested entries",
                entry("/home", "5") + entry("/home/user", "3") + entry("/home/user/docs", "1"),
                { { 2, 5 }, { 3, 3 }, { 4, 1 } } },
            { "two entries at one level add up", entry("/home", "5") + entry("/srv", "7"), { { 2, 12 } } },
            { "grouped digits", entry("/home", "1,234,567"), { { 2, 1234567 } } },
            { "trailing separator adds no level", entry("/home/user/", "4"), { { 3, 4 } } },
            { "doubled separator adds no level", entry("/home//user", "4"), { { 3, 4 } } },
            { "empty lines between entries",
                "\r\n" + entry("/home", "5") + "\r\n\r\n" + entry("/srv", "7") + "\r\n", { { 2, 12 } } },
            { "size line below an empty line", "/home\r\n\r\n      5 Kilobytes \r\n" + entry("/srv", "7"),
                { { 2, 7 } } },
            { "size line as the first line", "      5 Kilobytes \r\n" + entry("/srv", "7"), { { 2, 7 } } },
            { "size line below a size line",
                entry("/home", "5") + "      9 Kilobytes \r\n" + entry("/srv", "7"), { { 2, 12 } } },
            { "typed line then an empty line", "Notes on the disk\r\n\r\n" + entry("/home", "5"),
                { { 2, 5 } } },
            { "typed line with slashes then an empty line", "see /etc/fstab\r\n\r\n" + entry("/home", "5"),
                { { 2, 5 } } },
            { "note line right before an entry", "Notes\r\n" + entry("/home", "5"), { { 2, 5 } } },
            { "note between entries", entry("/home", "5") + "see /etc/fstab\r\n" + entry("/srv", "7"),
                { { 2, 12 } } },
            // An Add appends its entry to a last line typed without a line break.
            { "note continuing an entry's path line",
                entry("/home", "5") + "note: " + entry("/srv/data", "6"), { { 2, 5 }, { 3, 6 } } },
            { "no entry after a note is lost",
                "one note\r\n" + entry("/a", "1") + entry("/b", "2") + "\r\n" + entry("/c/d", "3")
                    + entry("/e", "4"),
                { { 2, 7 }, { 3, 3 } } },
            { "trailing path line without line break", entry("/home", "5") + "/srv", { { 2, 5 } } },
            { "trailing path line with line break", entry("/home", "5") + "/srv\r\n", { { 2, 5 } } },
            { "last size line without line break", "/home\r\n      5 Kilobytes ", { { 2, 5 } } },
            { "lone CR ends lines", "/home\r      5 Kilobytes \r/srv\r      7 Kilobytes \r", { { 2, 12 } } },
            { "lone LF stays inside the path", "/home\n/x/y\r\n      5 Kilobytes \r\n", { { 4, 5 } } },
            { "Windows entries on Linux",
                entry("C:\\", "10") + entry("C:\\Windows", "20") + entry("C:\\Windows\\System", "30")
                    + entry("d:\\Games\\Old Ones", "1"),
                { { 1, 10 }, { 2, 20 }, { 3, 31 } } },
            { "network share", entry("\\\\server\\share", "2") + entry("\\\\server\\share\\docs", "3"),
                { { 1, 2 }, { 2, 3 } } },
            { "backslash inside a Linux name", entry("/home/a\\b", "4"), { { 3, 4 } } },
            { "level deeper than 100", entry(deep, "9"), { { 151, 9 } } },
            { "total above 2^31", entry("/a", "2,000,000,000") + entry("/b", "1,500,000,000"),
                { { 2, 3500000000ULL } } },
            { "largest 64-bit size", entry("/a", "18446744073709551615"),
                { { 2, 18446744073709551615ULL } } },
            // Read with wrapping it would add 10; left out, the level would show 3.
            { "number beyond 64 bits is more than the largest",
                entry("/a", "18446744073709551626") + entry("/b", "3"),
                { { 2, { 18446744073709551615ULL, true } } } },
            // Wrapped, the sum would be 0; with the addition skipped, the first size.
            { "sum beyond 64 bits is more than the largest",
                entry("/a", "18446744073709551615") + entry("/b", "1") + entry("/b/c", "2"),
                { { 2, { 18446744073709551615ULL, true } }, { 3, 2 } } },
            { "an entry of more than makes its level more than",
                entry("/a", "more than 5") + entry("/b", "7") + entry("/b/c", "2"),
                { { 2, { 12, true } }, { 3, 2 } } },
        };
        // The whole map is compared, so a level made only from blank, typed or stray size lines
        // fails the case if present.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(levelTotals(c.summary), c.totals);
        }
    }

    // Every unit's entry, as Add cuts it from the folder size line, is read back
    // by the totals with its number.
    TEST(TotalsReport, FolderLevelsFromThePathAlone)
    {
        // A level is the number of names in the path plus one for the root; a trailing separator
        // adds none.
        EXPECT_EQ(folderLevel("/"), 1u);
        EXPECT_EQ(folderLevel("/home"), 2u);
        EXPECT_EQ(folderLevel("/home/user"), 3u);
        EXPECT_EQ(folderLevel("/home/user/"), 3u);
    }

    TEST(TotalsReport, EntriesCutFromFolderSizeLinesCountInEveryUnit)
    {
        // 3.5 Terabytes and half a Kilobyte: the halves round up in both units.
        const std::uint64_t bytes = 3848290697728ULL;
        // bytes is 3.5 × 2^40 plus 512. In Kilobytes that is 3758096384.5, shown as 3758096385.
        // Megabytes and Gigabytes come out even at 3670016 and 3584, and 3.5 Terabytes are shown
        // as 4.
        const std::uint64_t shown[] = { 3848290697728ULL, 3758096385ULL, 3670016ULL, 3584ULL, 4ULL };
        static_assert(std::size(shown) == kUnits.size());
        for (int unit = 0; unit < static_cast<int>(kUnits.size()); ++unit) {
            SCOPED_TRACE(unitAt(unit).name);
            // The folder "/srv/Bytes and Terabytes" sits at level 3, so each unit's number must
            // land there alone.
            const std::string line = folderSizeLine(bytes, unit, "/srv/Bytes and Terabytes", NumberFormat {});
            const std::optional<SummaryEntry> cut = cutSummaryEntry(line);
            // Stops the case when no entry can be cut, before cut is dereferenced.
            ASSERT_TRUE(cut);
            EXPECT_EQ(levelTotals(cut->text()), (Totals { { 3, shown[unit] } }));
        }
    }

    // A folder past 64 bits, as the walk reports it, is more than its entry's
    // number in its own entry and in its level, in every unit.
    TEST(TotalsReport, FoldersPast64BitsSayMoreThanInTheirEntryAndLevel)
    {
        // The largest 64-bit value with its more-than flag set, a size too large for the sum to
        // hold.
        const SizeSum sparse { 18446744073709551615ULL, true };
        for (int unit = 0; unit < static_cast<int>(kUnits.size()); ++unit) {
            const std::string name(unitAt(unit).name);
            SCOPED_TRACE(name);
            const std::optional<SummaryEntry> cut
                = cutSummaryEntry(folderSizeLine(sparse, unit, "/srv/sparse", NumberFormat {}));
            ASSERT_TRUE(cut);
            // The expected number comes from shownUnits and formatCount, so each unit is checked
            // against its own conversion.
            const std::string shown = formatCount(shownUnits(sparse, unit).value, NumberFormat {});
            EXPECT_EQ(cut->sizeLine, "      more than " + shown + " " + name + " ");
            // The sparse entry sits at level 3 between small ones at levels 2 and 4, so the "more
            // than" must stay with its own level only.
            const std::string summary = entry("/srv", "1") + cut->text() + entry("/srv/sparse/a", "1");
            const std::string report = summaryTotalsReport(summary, {}, unit, NumberFormat {}, kStamp);
            EXPECT_TRUE(report.ends_with("\r\n\r\nLevel 2 = 1 " + name + "\r\nLevel 3 = more than " + shown
                + " " + name + "\r\nLevel 4 = 1 " + name + "\r\n"))
                << report;
        }
    }

    // The four-line block as splitting the drive's text at ") ", " with" and
    // " and" gives it, which holds for names that contain none of them.
    std::vector<std::string> splitBlock(const std::string& text)
    {
        // A drive with no amounts has no " with" and stays one line.
        if (text.find(" with") == std::string::npos)
            return { text };
        const std::size_t r = text.find(") ");
        const std::size_t w = text.find(" with");
        const std::size_t a = text.find(" and");
        // The offsets skip each mark with the space after it: ") " is 2 characters, " with " 6 and
        // " and " 5. find takes the first match, hence the limit to names free of the marks.
        return { text.substr(0, r + 1), "    " + text.substr(r + 2, w - r - 2),
            "    " + text.substr(w + 6, a - w - 6), "    " + text.substr(a + 5) };
    }

    std::vector<std::string> driveBlockLines(const std::vector<DriveLine>& drives)
    {
        // Unit 1 and an empty summary give a report with no Level lines, so everything between the
        // header and the last line is drive blocks.
        const std::string report = summaryTotalsReport("", drives, 1, NumberFormat {}, kStamp);
        const std::vector<std::string_view> lines = splitLines(report);
        // Between the six header lines and the empty line that ends the drive blocks.
        return { lines.begin() + 6, lines.end() - 1 };
    }

    TEST(TotalsReport, DriveBlocksMatchTheSplitOfOrdinaryDriveLines)
    {
        const std::vector<DriveLine> drives {
            fixedDrive("/", "2,047 Megabytes", "1,024 Megabytes", "1,023 Megabytes"),
            DriveLine { "/mnt/nas", " (Network)", Amounts { "1 Terabytes", "0 Terabytes", "1 Terabytes" } },
            DriveLine { "/dev/shm", " (RAM Disk)", Amounts { "8 Bytes", "0 Bytes", "8 Bytes" } },
            DriveLine { "/media/usb", " (Removable)", std::nullopt },
            DriveLine { "/media/cdrom", " (CD-ROM)", std::nullopt },
            DriveLine { "/media/odd", "", std::nullopt },
        };
        std::vector<std::string> expected;
        for (const DriveLine& drive : drives) {
            const std::vector<std::string> block = splitBlock(drive.text());
            expected.insert(expected.end(), block.begin(), block.end());
        }
        // Three drives with amounts give four lines each, and three without give one each: 15.
        EXPECT_EQ(expected.size(), 3 * 4 + 3u);
        EXPECT_EQ(driveBlockLines(drives), expected);
    }

    TEST(TotalsReport, DriveBlocksKeepMountPointsThatHoldTheSplitMarks)
    {
        const std::vector<DriveLine> drives {
            fixedDrive("/mnt/Games and Apps (2)", "931 Gigabytes", "700 Gigabytes", "231 Gigabytes"),
            fixedDrive("/mnt/with) spaces", "1 Gigabytes", "0 Gigabytes", "1 Gigabytes"),
            DriveLine { "/media/Songs with words", " (CD-ROM)", std::nullopt },
        };
        // The report keeps these names whole, where splitBlock would cut them at the " and", ") "
        // or " with" inside the name.
        const std::vector<std::string> expected {
            "/mnt/Games and Apps (2) (Fixed)",
            "    931 Gigabytes",
            "    700 Gigabytes used",
            "    231 Gigabytes free",
            "/mnt/with) spaces (Fixed)",
            "    1 Gigabytes",
            "    0 Gigabytes used",
            "    1 Gigabytes free",
            "/media/Songs with words (CD-ROM)",
        };
        EXPECT_EQ(driveBlockLines(drives), expected);
    }

    TEST(TotalsReport, DriveBlocksShowControlCharactersAsQuestionMarks)
    {
        const std::vector<DriveLine> drives {
            fixedDrive("/mnt/usb\nstick\t1", "1 Gigabytes", "0 Gigabytes", "1 Gigabytes"),
            DriveLine { "/media/cd\r\nrom", " (CD-ROM)", std::nullopt },
        };
        const std::vector<std::string> expected {
            "/mnt/usb?stick?1 (Fixed)",
            "    1 Gigabytes",
            "    0 Gigabytes used",
            "    1 Gigabytes free",
            "/media/cd??rom (CD-ROM)",
        };
        EXPECT_EQ(driveBlockLines(drives), expected);
    }

    TEST(TotalsReport, BuildingTwiceDiffersOnlyInTheCreationLine)
    {
        const std::string summary = entry("/", "9") + "typed\r\n" + entry("/home/user", "1,000");
        const std::vector<DriveLine> drives { fixedDrive("/", "9 Kilobytes", "4 Kilobytes", "5 Kilobytes") };
        // Only date and time change, so only the creation line may differ.
        ReportStamp later = kStamp;
        later.date = "12/14/2026";
        later.time = "0:00:01 AM";

        const std::string first = summaryTotalsReport(summary, drives, 1, NumberFormat {}, kStamp);
        const std::string second = summaryTotalsReport(summary, drives, 1, NumberFormat {}, later);
        const std::vector<std::string_view> a = splitLines(first);
        const std::vector<std::string_view> b = splitLines(second);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i + 1);
            // Index 2 is the third line, "Summary Created" with the stamp.
            if (i == 2)
                EXPECT_EQ(b[i], "Summary Created 12/14/2026 0:00:01 AM");
            else
                EXPECT_EQ(a[i], b[i]);
        }
        EXPECT_TRUE(second.ends_with("\r\n"));
        EXPECT_EQ(summaryTotalsReport(summary, drives, 1, NumberFormat {}, kStamp), first);
    }

    TEST(TotalsReport, OnDiskTheTitleUnitAndLevelsSayItAndOnlyEntriesOnDiskCount)
    {
        // Measured on disk, the title gains " sizes on disk", and the unit name and each Level
        // line gain " on disk". /home/user, whose size line says only "Kilobytes", is not counted,
        // so no level 3 line appears.
        const std::string onDisk
            = "/\r\n      3,000 Kilobytes on disk \r\n/home\r\n      1,000 Kilobytes on disk \r\n";
        // Typed in by hand: a length among sizes on disk is left out, as any other line.
        const std::string summary = onDisk + entry("/home/user", "700");
        const std::vector<DriveLine> drives { fixedDrive("/", "9 Kilobytes", "5 Kilobytes", "4 Kilobytes") };
        EXPECT_EQ(summaryTotalsReport(summary, drives, 1, NumberFormat {}, kStamp, SizeMeasure::OnDisk),
            "Dirvek sizes on disk\r\n"
            "Version 1.0.1\r\n"
            "Summary Created 12/13/2026 9:05:07 PM\r\n"
            "\r\n"
            "Folder Level Totals in Kilobytes on disk\r\n"
            "\r\n"
            "/ (Fixed)\r\n"
            "    9 Kilobytes\r\n"
            "    5 Kilobytes used\r\n"
            "    4 Kilobytes free\r\n"
            "\r\n"
            "Level 1 = 3,000 Kilobytes on disk\r\n"
            "Level 2 = 1,000 Kilobytes on disk\r\n");
        // And the other way round: the lengths alone, as before sizes on disk were known.
        EXPECT_EQ(levelTotals(summary), (Totals { { 3, SizeSum(700, false) } }));
    }

} // namespace
} // namespace dirvek
