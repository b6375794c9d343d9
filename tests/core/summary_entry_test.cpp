// SPDX-License-Identifier: MIT
#include "core/summary/summary_entry.h"

#include "core/summary/folder_size_line.h"
#include "core/units/units.h"
#include "tests/core/size_sum_printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dirvek {
namespace {

    TEST(SummaryEntry, CutFromTheFolderSizeLineInEveryUnit)
    {
        struct Case {
            int unit;
            const char* path;
            const char* sizeLine;
        };
        // 1099511627776 is 2^40, so each step down in unit multiplies the count by 1024: 5
        // Terabytes are 5,120 Gigabytes, 5,242,880 Megabytes, 5,368,709,120 Kilobytes and
        // 5,497,558,138,880 Bytes, as the cases expect.
        const std::uint64_t bytes = 5ULL * 1099511627776ULL; // 5 Terabytes
        // The first field is the unit index, from 0 for Bytes to 4 for Terabytes. The last path
        // keeps its double blank and trailing blank, so the path line must be everything after the
        // unit's single blank, taken as it stands.
        const std::vector<Case> cases {
            { 0, "/home/user", "      5,497,558,138,880 Bytes " },
            { 1, "/home/user", "      5,368,709,120 Kilobytes " },
            { 2, "/home/user", "      5,242,880 Megabytes " },
            { 3, "/home/user", "      5,120 Gigabytes " },
            { 4, "/home/user", "      5 Terabytes " },
            // Only the first "ytes" ends the unit; those in the path stay in it.
            { 0, "/srv/Bytes/Kilobytes", "      5,497,558,138,880 Bytes " },
            { 4, "/srv/ytes", "      5 Terabytes " },
            { 1, "C:\\Old Bytes", "      5,368,709,120 Kilobytes " },
            { 2, "/srv/name with  two blanks ", "      5,242,880 Megabytes " },
        };
        for (const Case& c : cases) {
            // All cases share one set of assertions, so the trace names the unit and path of a
            // failing case.
            SCOPED_TRACE(std::string(unitAt(c.unit).name) + " " + c.path);
            const std::optional<SummaryEntry> entry
                = cutSummaryEntry(folderSizeLine(bytes, c.unit, c.path, {}));
            // ASSERT ends the test on failure, so the dereferences below never touch an empty
            // optional.
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->pathLine, c.path);
            EXPECT_EQ(entry->sizeLine, c.sizeLine);
            // text() puts the path line first and the size line second, each ended by CR LF,
            // although the folder size line has the size first.
            EXPECT_EQ(entry->text(), std::string(c.path) + "\r\n" + c.sizeLine + "\r\n");
        }
    }

    // Without a unit ending in "ytes" followed by a blank and a path there is nothing to cut. "12
    // Kilobytes" has a unit but nothing after it.
    TEST(SummaryEntry, NoEntryFromALineWithoutAUnit)
    {
        // The folder size line is empty while measuring is switched off; the
        // others are what a user could leave after editing the line by hand.
        for (const char* line : { "", "/home/user", "12 Kilobyte /home", "12 Kilobytes" }) {
            SCOPED_TRACE(line);
            EXPECT_EQ(cutSummaryEntry(line), std::nullopt);
        }
    }

    // Auto Summary writes entries without a folder size line; they must be the
    // ones Add would cut from it.
    TEST(SummaryEntry, BuiltFromTheSizeAsAddWouldCutIt)
    {
        // A SizeSum is built either from a plain count or from a count and a flag. The flag set
        // means the size is more than the count, as with sums past 64 bits.
        struct Case {
            const char* name;
            SizeSum bytes;
            std::string path;
            NumberFormat format;
        };
        // 3848290697728 is 3.5 times 2^40, so only the Terabytes line has a fraction to round. {
        // 3, 2 } groups the last three digits and then pairs. The narrow no-break space mark is
        // the UTF-8 encoding of U+202F.
        const std::vector<Case> cases {
            { "English, rounding up", 3848290697728ULL, "/srv/photos", { ",", { 3 } } },
            { "Indian English, largest", 18446744073709551615ULL, "/srv/photos", { ",", { 3, 2 } } },
            { "no grouping, zero", 0, "/", { "", {} } },
            { "unit names in the path", 1536000, "/srv/Bytes/Kilobytes ytes", { ".", { 3 } } },
            { "control characters in the path", 1536000, "/srv/a\nb\tc", { ",", { 3 } } },
            { "narrow no-break space groups", 123456789, "C:\\Data", { "\xE2\x80\xAF", { 3 } } },
            { "more than the largest", { 18446744073709551615ULL, true }, "/srv/sparse", { ",", { 3 } } },
        };
        for (const Case& c : cases) {
            // Each case runs in every unit, so rounding and grouping are compared wherever they
            // can differ.
            for (int unit = 0; unit < static_cast<int>(kUnits.size()); ++unit) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::string(unitAt(unit).name));
                EXPECT_EQ(cutSummaryEntry(folderSizeLine(c.bytes, unit, c.path, c.format)),
                    summaryEntryFor(c.bytes, unit, c.path, c.format));
            }
        }
        // 1536000 / 1024 = 1500 exactly. The LF in the path becomes "?", so the entry keeps its
        // two-line shape.
        EXPECT_EQ(summaryEntryFor(1536000, 1, "/srv/a\nb", { ",", { 3 } }),
            (SummaryEntry { "/srv/a?b", "      1,500 Kilobytes " }));
    }

    // entrySize reads a size line back only in the exact shape the entries are written in. That
    // shape is six blanks, then an optional "more than " with single blanks, then digits with
    // single grouping marks, then a unit name spelled exactly, then one blank.
    TEST(EntrySize, OnlyLinesInTheEntrysSizeFormHaveASize)
    {
        struct Case {
            const char* name;
            std::string sizeLine;
            std::optional<SizeSum> size;
        };
        const std::vector<Case> cases {
            { "bytes", "      17 Bytes ", 17 },
            { "terabytes", "      2 Terabytes ", 2 },
            { "comma groups", "      1,234 Kilobytes ", 1234 },
            { "dot groups", "      1.234 Kilobytes ", 1234 },
            { "apostrophe groups", "      1'234 Kilobytes ", 1234 },
            { "no-break space groups",
                "      1\xC2\xA0"
                "234 Kilobytes ",
                1234 },
            { "narrow no-break space groups",
                "      1\xE2\x80\xAF"
                "234 Kilobytes ",
                1234 },
            { "single blank groups", "      1 234 Kilobytes ", 1234 },
            { "leading zeros", "      007 Kilobytes ", 7 },
            { "largest 64-bit size", "      18,446,744,073,709,551,615 Bytes ", 18446744073709551615ULL },
            // Read with wrapping it would give 10; dropped it would leave its level total short.
            { "number beyond 64 bits", "      18,446,744,073,709,551,626 Bytes ",
                SizeSum(18446744073709551615ULL, true) },
            { "forty digits", "      1234567890123456789012345678901234567890 Bytes ",
                SizeSum(18446744073709551615ULL, true) },
            { "more than, as a sum past 64 bits is shown",
                "      more than 18,014,398,509,481,983 Kilobytes ", SizeSum(18014398509481983ULL, true) },
            { "more than a small size", "      more than 12 Kilobytes ", SizeSum(12, true) },
            { "more than with no number", "      more than  Kilobytes ", std::nullopt },
            { "more than with two blanks", "      more than  12 Kilobytes ", std::nullopt },
            { "more than in capitals", "      More than 12 Kilobytes ", std::nullopt },
            { "more than after the number", "      12 more than Kilobytes ", std::nullopt },
            { "five blanks", "     12 Kilobytes ", std::nullopt },
            { "seven blanks", "       12 Kilobytes ", std::nullopt },
            { "no blank after the unit", "      12 Kilobytes", std::nullopt },
            { "two blanks after the unit", "      12 Kilobytes  ", std::nullopt },
            { "unknown unit", "      12 Kilobyte ", std::nullopt },
            { "unit in lower case", "      12 kilobytes ", std::nullopt },
            { "no number", "       Kilobytes ", std::nullopt },
            { "letters in the number", "      12a4 Kilobytes ", std::nullopt },
            { "run of blanks in the number", "      12  4 Kilobytes ", std::nullopt },
            { "tab in the number", "      12\t4 Kilobytes ", std::nullopt },
            { "minus sign", "      -12 Kilobytes ", std::nullopt },
            { "trailing grouping mark", "      12, Kilobytes ", std::nullopt },
            { "text after the unit", "      12 Kilobytes more ", std::nullopt },
            { "empty", "", std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The size is the number as written, counted in the line's own unit and not converted
            // to bytes. For example, "2 Terabytes" gives 2.
            EXPECT_EQ(entrySize(c.sizeLine), c.size);
        }
    }

    // With SizeMeasure::OnDisk, " on disk" follows the unit name. Only a reading in that same
    // measure gives such a line a size.
    TEST(SummaryEntry, OnDiskLinesAndEntriesSayOnDiskAndAreReadOnlyInTheirMeasure)
    {
        // The default format is the one that writes 1536000 bytes as "1,500" Kilobytes below.
        const NumberFormat format;
        const SizeSum size { 1536000, false };
        // "/on disk" checks that the words in a path are not taken as the measure's marker.
        for (const std::string path : { "/home/user", "/on disk", "C:\\Users" }) {
            SCOPED_TRACE(path);
            // The folder size line starts with the number, and cutting it adds the six leading
            // blanks of the size line.
            const std::string line = folderSizeLine(size, 1, path, format, SizeMeasure::OnDisk);
            EXPECT_EQ(line, "1,500 Kilobytes on disk " + path);
            const std::optional<SummaryEntry> cut = cutSummaryEntry(line);
            ASSERT_TRUE(cut);
            EXPECT_EQ(*cut, summaryEntryFor(size, 1, path, format, SizeMeasure::OnDisk));
            EXPECT_EQ(cut->pathLine, path);
            EXPECT_EQ(cut->sizeLine, "      1,500 Kilobytes on disk ");
            EXPECT_EQ(entrySize(cut->sizeLine, SizeMeasure::OnDisk), SizeSum(1500, false));
            EXPECT_EQ(entrySize(cut->sizeLine, SizeMeasure::Length), std::nullopt);
            // A length entry is unchanged, and not a size on disk.
            const SummaryEntry length = summaryEntryFor(size, 1, path, format);
            EXPECT_EQ(length.sizeLine, "      1,500 Kilobytes ");
            EXPECT_EQ(entrySize(length.sizeLine, SizeMeasure::OnDisk), std::nullopt);
        }
        // A "more than" size of the largest 64-bit count, written in Bytes on disk, reads back
        // with its flag still set.
        const SizeSum huge { SizeSum::kMax, true };
        EXPECT_EQ(entrySize(summaryEntryFor(huge, 0, "/", format, SizeMeasure::OnDisk).sizeLine,
                      SizeMeasure::OnDisk),
            huge);
        // These lines are ones a user could leave after editing by hand: no final blank, a double
        // blank, no unit, and "ondisk" run together.
        for (const std::string typed : { "      12 Kilobytes on disk", "      12 Kilobytes on  disk ",
                 "      12 on disk ", "      12 Kilobytes ondisk " })
            EXPECT_EQ(entrySize(typed, SizeMeasure::OnDisk), std::nullopt) << typed;
    }

} // namespace
} // namespace dirvek
