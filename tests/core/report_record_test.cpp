// SPDX-License-Identifier: MIT
#include "core/report/report_record.h"

#include <gtest/gtest.h>

namespace dirvek {
namespace {

    // Builds a calendar time from its parts; tm_wday and tm_isdst stay zero.
    std::tm calendar(int year, int month, int day, int hour, int minute, int second = 0)
    {
        std::tm time {};
        time.tm_year = year - 1900;
        time.tm_mon = month - 1;
        time.tm_mday = day;
        time.tm_hour = hour;
        time.tm_min = minute;
        time.tm_sec = second;
        // Days since 1 January, as the C library fills it in.
        static constexpr int kBefore[] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
        // Gregorian rule: every fourth year is leap, except whole centuries not divisible by 400.
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        // tm_yday counts from 0, so for the first of March it is 59 + 1 − 1 = 59, or 60 in a leap
        // year.
        time.tm_yday = kBefore[month - 1] + day - 1 + (leap && month > 2 ? 1 : 0);
        return time;
    }

    // Each case expects the local calendar printed with its offset, local minus universal.
    TEST(ReportRecord, IsoTimeCarriesTheOffsetFromItsTwoCalendars)
    {
        struct Case {
            const char* name;
            std::tm local;
            std::tm universal;
            const char* expected;
        };
        // Across midnight or the new year, clock times alone would mislead: 08:45 against 20:00
        // gives −11:15, but the local day being one later makes it +12:45.
        const Case cases[] = {
            { "UTC", calendar(2026, 12, 13, 3, 0, 5), calendar(2026, 12, 13, 3, 0, 5),
                "2026-12-13T03:00:05+00:00" },
            { "Berlin in winter", calendar(2026, 12, 13, 4, 0), calendar(2026, 12, 13, 3, 0),
                "2026-12-13T04:00:00+01:00" },
            { "half an hour behind, across midnight", calendar(2026, 6, 1, 23, 30),
                calendar(2026, 6, 2, 5, 0), "2026-06-01T23:30:00-05:30" },
            { "ahead, across the new year", calendar(2027, 1, 1, 8, 45), calendar(2026, 12, 31, 20, 0),
                "2027-01-01T08:45:00+12:45" },
            { "behind, across the new year", calendar(2026, 12, 31, 20, 0), calendar(2027, 1, 1, 6, 0),
                "2026-12-31T20:00:00-10:00" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(isoTime(c.local, c.universal), c.expected);
        }
    }

    TEST(ReportRecord, ThresholdsReadBackAsTheSameNumber)
    {
        // Whole numbers show without a decimal point, fractions as plain decimals and large values
        // in exponent form.
        EXPECT_EQ(thresholdText(0), "0");
        EXPECT_EQ(thresholdText(500), "500");
        EXPECT_EQ(thresholdText(0.5), "0.5");
        EXPECT_EQ(thresholdText(1e30), "1e+30");
    }

    // What the summary file records is what a comparison reads back, whatever
    // the folder names hold; a file without it (the desktop's) records nothing.
    TEST(ReportRecord, LinesReadBackAsTheReachTheyRecord)
    {
        // The record has both kinds of incompleteness, so every kind of line appears.
        ReportRecord record;
        record.levels = 3;
        record.threshold = 2.5;
        record.unitIndex = 2;
        record.measure = SizeMeasure::OnDisk;
        record.scope = "drive";
        record.folders = { "/", "/srv with blanks" };
        record.created = "2026-12-13T03:00:00+01:00";
        // A folder that could not be opened, with its reason shown in parentheses.
        record.notOpened = { { "/gone", "No such file or directory" } };
        record.unreadableFolders = 2;
        record.firstUnreadable = "/srv/closed";
        // The second argument lists the folders not read completely, one line each.
        const std::string lines = reportRecordLines(record, { "/srv/perm", "/srv/perm/x" }, NumberFormat {});
        // The text starts with a blank line, puts the notes on incompleteness before the options,
        // then the creation time and one Folder line per folder; unit 2 prints as Megabytes and
        // OnDisk as --size disk.
        EXPECT_EQ(lines,
            "\r\n"
            "Incomplete: 2 folders could not be read, the first: /srv/closed. The sizes in this file leave "
            "their "
            "contents out.\r\n"
            "Incomplete: /gone could not be opened (No such file or directory), and this file holds nothing "
            "of "
            "it.\r\n"
            "Not read completely: /srv/perm\r\n"
            "Not read completely: /srv/perm/x\r\n"
            "\r\n"
            "Options: --levels 3 --threshold 2.5 --unit Megabytes --size disk --scope drive\r\n"
            "Created: 2026-12-13T03:00:00+01:00\r\n"
            "Folder: /\r\n"
            "Folder: /srv with blanks\r\n");
        // Reading tolerates the report's other lines before the recorded ones.
        const std::optional<RecordedReach> reach
            = readRecordedReach("Dirvek\r\nLevel 2 = 5 Megabytes\r\n" + lines);
        ASSERT_TRUE(reach.has_value());
        EXPECT_EQ(reach->levels, 3);
        // The threshold reads back as exactly 2.5, because thresholdText writes a number that
        // reads back the same.
        EXPECT_EQ(reach->threshold, 2.5);
        EXPECT_EQ(reach->folders, (std::vector<std::string> { "/", "/srv with blanks" }));
        // The Not read completely lines come back in their order as incompletePaths.
        EXPECT_EQ(reach->incompletePaths, (std::vector<std::string> { "/srv/perm", "/srv/perm/x" }));

        // A complete report has only its options.
        record.notOpened.clear();
        record.unreadableFolders = 0;
        // With nothing incomplete, the blank line is followed straight by the options.
        EXPECT_TRUE(reportRecordLines(record, {}, NumberFormat {}).starts_with("\r\nOptions: "));

        // A report with no Options line gives nothing to compare.
        EXPECT_FALSE(
            readRecordedReach("Dirvek\r\nVersion 1.0.1\r\n\r\nFolder Level Totals in Kilobytes\r\n"));
        // A levels value of 9 makes the whole line unreadable, as a negative threshold does below.
        EXPECT_FALSE(readRecordedReach("Options: --levels 9 --threshold 0\r\n"));
        EXPECT_FALSE(readRecordedReach("Options: --levels 2 --threshold -1\r\n"));
        // A damaged line may end after an option's name: what it holds before is read.
        EXPECT_FALSE(readRecordedReach("Options: --levels"));
        // A line cut after --unit still gives the levels read before it.
        const std::optional<RecordedReach> cut = readRecordedReach("Options: --levels 2 --unit");
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->levels, 2);
    }

    TEST(ReportRecord, NotesNameTheCommandAndShowControlsAsQuestionMarks)
    {
        const NumberFormat grouped { ",", { 3 } };
        // The escape byte becomes a question mark, and the rest of the name is kept.
        EXPECT_EQ(reportUnreadableNote(1, "/srv/a\x1b[31m", grouped),
            "dirvek-report: could not read 1 folder: /srv/a?[31m. The sizes it reported leave its contents "
            "out.");
        // 1234 is grouped as 1,234, and the note turns plural and names the first folder.
        EXPECT_EQ(reportUnreadableNote(1234, "/srv/b", grouped),
            "dirvek-report: could not read 1,234 folders, the first: /srv/b. The sizes it reported leave "
            "their "
            "contents out.");
        // CR and LF each become a question mark; the literal is split so its question marks and
        // equals sign cannot form a trigraph.
        EXPECT_EQ(reportIncompleteLine(1, "/srv/x\r\n====", grouped),
            "Incomplete: 1 folder could not be read: /srv/x?"
            "?====. The sizes in this file leave its contents out.");
        EXPECT_EQ(reportIncompleteLine(2, "/srv/b", grouped),
            "Incomplete: 2 folders could not be read, the first: /srv/b. The sizes in this file leave their "
            "contents out.");
    }

} // namespace
} // namespace dirvek
