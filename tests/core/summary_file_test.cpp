// SPDX-License-Identifier: MIT
#include "core/file/summary_file.h"

#include "core/units/units.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dirvek {
namespace {

    // kSeparatorLine is copied into a std::string so the cases can join it with + and cut it with
    // substr.
    const std::string kSeparator { kSeparatorLine };
    // The prefix is followed directly by the unit name. Kilobytes is the unit with index 1, which
    // the tests below expect.
    const std::string kUnitLine = std::string(kUnitLinePrefix) + "Kilobytes";

    // A totals report as the report builder writes one: it ends with CR LF.
    const std::string kReport = "Dirvek\r\nVersion 1.0.1\r\nSummary Created 01/02/2024 10:11:12\r\n\r\n"
        + kUnitLine + "\r\n\r\n/ (Local Disk)\r\n\r\nLevel 1 = 12 Kilobytes\r\n";

    // The report's own CR LF plus one more leaves a blank line before the separator. Even an empty
    // report and an empty summary give the blank line, the separator and a final CR LF.
    TEST(SummaryFile, TheFileIsReportSeparatorAndSummaryEachEndedByCrLf)
    {
        EXPECT_EQ(summaryFileText("R\r\n", "a\r\nb"), "R\r\n\r\n" + kSeparator + "\r\na\r\nb\r\n");
        EXPECT_EQ(summaryFileText("", ""), "\r\n" + kSeparator + "\r\n\r\n");
    }

    // Whatever summaryFileText writes, readSummaryFile gives back the same summary text. Only the
    // first separator after the unit line splits the file, so later separator and unit lines stay
    // in the summary, and a separator before the unit line belongs to the report.
    TEST(SummaryFile, SummaryTextComesBackFromItsFile)
    {
        struct Case {
            const char* name;
            std::string report;
            std::string summary;
            std::string title = "Dirvek";
        };
        const std::vector<Case> cases {
            { "one entry", kReport, "/home/user\r\n      1,234 Kilobytes \r\n" },
            { "no final line end", kReport, "/home/user\r\n      1,234 Kilobytes " },
            { "empty summary", kReport, "" },
            { "only line ends", kReport, "\r\n\r\n" },
            { "lone LF kept inside its line", kReport, "a\nb\n" },
            { "non-ASCII paths", kReport,
                "/home/J\xc3\xbcrgen/\xe6\x96\x87\xe6\x9b\xb8\r\n      8 Kilobytes \r\n" },
            { "invalid UTF-8 and NUL", kReport, std::string("/x\xff\xfe\0y\r\n", 8) },
            { "summary holds a separator line", kReport, "a\r\n" + kSeparator + "\r\nb\r\n" },
            { "summary holds a unit line", kReport, kUnitLine + "\r\n" + kSeparator },
            { "report holds a separator before its unit line",
                "Dirvek\r\n" + kSeparator + "\r\n" + kUnitLine + "\r\n", "a\r\n" },
            { "report title followed by fields", "Dirvek,1.0.1\r\n" + kUnitLine + "\r\n", "a" },
            { "title line is the unit line", kUnitLine + "\r\n", "x", kUnitLine },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto opened = readSummaryFile(summaryFileText(c.report, c.summary), c.title);
            ASSERT_TRUE(opened.has_value());
            EXPECT_EQ(opened->summaryText, c.summary);
            EXPECT_EQ(opened->unitIndex, 1);
        }
    }

    // A line ends at CR LF, at a lone CR, or at the end of the text. A lone LF is never a line
    // end. The summary's lines are joined again with CR LF, and the last line's end is dropped.
    TEST(SummaryFile, LineEndsAreReadAsCrLfLoneCrOrEndOfText)
    {
        const std::string head = kReport + "\r\n" + kSeparator;
        struct Case {
            const char* name;
            std::string afterHead;
            std::string summary;
        };
        const std::vector<Case> cases {
            { "lone CR comes back as CR LF", "\r\na\rb\r\n", "a\r\nb" },
            { "lone CR ends the separator line", "\ra\r\n", "a" },
            { "last line without a line end", "\r\na", "a" },
            { "last line ended by a lone CR", "\r\na\r", "a" },
            { "one empty line", "\r\n\r\n", "" },
            { "LF directly after the separator is part of its line end only after CR", "\r\n\nx", "\nx" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto opened = readSummaryFile(head + c.afterHead, "Dirvek");
            ASSERT_TRUE(opened.has_value());
            EXPECT_EQ(opened->summaryText, c.summary);
        }
    }

    // When the rest of the unit line is not exactly a unit name, the file still opens, but without
    // a unit index.
    TEST(SummaryFile, TheUnitLineNamesAUnitOnlyWhenItsRestIsAUnitNameExactly)
    {
        struct Case {
            std::string rest;
            std::optional<int> unitIndex;
        };
        std::vector<Case> cases {
            { "kilobytes", std::nullopt },
            { "Kilobytes ", std::nullopt },
            { "", std::nullopt },
            { "Bytes and more", std::nullopt },
        };
        // One case is added for each entry of kUnits, so every unit name must map to its own
        // index.
        for (std::size_t i = 0; i < kUnits.size(); ++i)
            cases.push_back({ std::string(kUnits[i].name), static_cast<int>(i) });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.rest);
            const std::string file
                = summaryFileText("Dirvek\r\n" + std::string(kUnitLinePrefix) + c.rest + "\r\n", "s");
            const auto opened = readSummaryFile(file, "Dirvek");
            ASSERT_TRUE(opened.has_value());
            EXPECT_EQ(opened->unitIndex, c.unitIndex);
            EXPECT_EQ(opened->summaryText, "s");
        }
    }

    TEST(SummaryFile, RefusedFiles)
    {
        const std::string tail = "\r\n" + kSeparator + "\r\nsummary\r\n";
        struct Case {
            const char* name;
            std::string file;
        };
        const std::vector<Case> cases {
            { "empty", "" },
            { "title in lower case", "dirvek\r\n" + kUnitLine + tail },
            { "title followed by a space", "Dirvek more\r\n" + kUnitLine + tail },
            { "title not on line 1", "\r\nDirvek\r\n" + kUnitLine + tail },
            { "title line ended by a lone LF only", "Dirvek\n" + kUnitLine + tail },
            { "binary", std::string("\0\x01\xff\r\n\0", 6) },
            { "no unit line", "Dirvek\r\nVersion 1.0.1" + tail },
            { "unit prefix without its last space", "Dirvek\r\nFolder Level Totals in" + tail },
            { "no separator", "Dirvek\r\n" + kUnitLine + "\r\nsummary\r\n" },
            { "separator only before the unit line",
                "Dirvek\r\n" + kSeparator + "\r\n" + kUnitLine + "\r\nx\r\n" },
            { "separator with a trailing space", "Dirvek\r\n" + kUnitLine + "\r\n" + kSeparator + " \r\nx" },
            { "separator one character short",
                "Dirvek\r\n" + kUnitLine + "\r\n" + kSeparator.substr(1) + "\r\nx" },
            { "nothing after the separator", "Dirvek\r\n" + kUnitLine + "\r\n" + kSeparator },
            { "only the separator's line end after it",
                "Dirvek\r\n" + kUnitLine + "\r\n" + kSeparator + "\r\n" },
            { "only a lone CR after it", "Dirvek\r\n" + kUnitLine + "\r\n" + kSeparator + "\r" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_FALSE(readSummaryFile(c.file, "Dirvek").has_value());
        }
    }

    TEST(SummaryFile, LargeInputsAreReadWholeInOneAllocation)
    {
        // Each input is 48 MiB, so reading it in a way that grows with each line would show in
        // both time and memory.
        constexpr std::size_t kSize = 48 * 1024 * 1024;
        const std::string head = "Dirvek\r\n" + kUnitLine + "\r\n";
        struct Case {
            const char* name;
            std::string file;
            bool accepted;
            std::size_t summarySize;
        };
        std::vector<Case> cases;
        cases.push_back({ "one huge title line", std::string(kSize, 'x'), false, 0 });
        cases.push_back({ "one huge line after the unit line", head + std::string(kSize, '='), false, 0 });
        cases.push_back(
            { "many short lines without a separator", head + std::string(kSize, '\r'), false, 0 });
        // Each of the kSize CRs ends an empty line. Joining kSize empty lines with kSize - 1 CR LF
        // pairs gives 2 * kSize - 2 bytes.
        cases.push_back({ "huge summary of lone CRs", head + kSeparator + "\r\n" + std::string(kSize, '\r'),
            true, 2 * kSize - 2 });
        // LF is never a line end, so the kSize LFs come back as one summary line of kSize bytes.
        cases.push_back({ "huge single summary line", head + kSeparator + "\r\n" + std::string(kSize, '\n'),
            true, kSize });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // How long this takes is bench/summary_file_bench.cpp's to tell.
            const auto opened = readSummaryFile(c.file, "Dirvek");
            ASSERT_EQ(opened.has_value(), c.accepted);
            if (opened) {
                EXPECT_EQ(opened->summaryText.size(), c.summarySize);
                // Grown step by step it would hold up to twice its size while the box fills.
                EXPECT_LE(opened->summaryText.capacity(), c.summarySize + 64);
            }
        }
    }

    // Work is unsaved when the text has changed, or when it was never named and is not empty. The
    // last case shows that a change counts even with empty text.
    TEST(SummaryFile, UnsavedWork)
    {
        struct Case {
            const char* name;
            std::string text;
            bool named;
            bool changed;
            bool unsaved;
        };
        const std::vector<Case> cases {
            { "unnamed and empty", "", false, false, false },
            { "unnamed with text", "a", false, false, true },
            { "named and unchanged", "a", true, false, false },
            { "named and changed", "a", true, true, true },
            { "changed to empty", "", true, true, true },
            { "unnamed, changed and empty", "", false, true, true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(hasUnsavedWork(c.text, c.named, c.changed), c.unsaved);
        }
    }

    // Only the last path component counts, after the last "/" or "\", whichever comes later. A dot
    // anywhere in it, even a leading one as in ".hidden", keeps the path unchanged. Otherwise
    // ".txt" is added.
    TEST(SummaryFile, TextExtensionIsAddedOnlyWhenTheFileNameHasNoDot)
    {
        struct Case {
            std::string path;
            std::string withExtension;
        };
        const std::vector<Case> cases {
            { "/home/user/notes", "/home/user/notes.txt" },
            { "/home/first.last/notes", "/home/first.last/notes.txt" },
            { "/home/user/report.log", "/home/user/report.log" },
            { "/home/user/notes.txt", "/home/user/notes.txt" },
            { "/home/user/.hidden", "/home/user/.hidden" },
            { "notes", "notes.txt" },
            { "C:\\Users\\first.last\\notes", "C:\\Users\\first.last\\notes.txt" },
            { "C:\\data\\report.log", "C:\\data\\report.log" },
            { "\\\\server\\share.d\\notes", "\\\\server\\share.d\\notes.txt" },
            { "C:\\a.b/notes", "C:\\a.b/notes.txt" },
            { "/home/J\xc3\xbcrgen.x/\xe6\x96\x87", "/home/J\xc3\xbcrgen.x/\xe6\x96\x87.txt" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(withTextExtension(c.path), c.withExtension);
        }
    }

    // The UTF-8 byte order mark is passed over only once, and only right at the start of the file
    // with the title following it directly. A second mark, a mark after the title, or a mark
    // before a blank line makes the file refused.
    TEST(SummaryFile, AByteOrderMarkBeforeTheTitleIsPassedOverAndNowhereElse)
    {
        const std::string bom { kUtf8ByteOrderMark };
        const std::string summary = "/home/user\r\n      1,234 Kilobytes ";
        const std::string onDisk = "Dirvek sizes on disk\r\n" + kUnitLine + " on disk\r\n";
        struct Case {
            const char* name;
            std::string file;
            std::optional<SizeMeasure> opensIn; // nullopt: refused
        };
        const std::vector<Case> cases {
            { "before the title", bom + summaryFileText(kReport, summary), SizeMeasure::Length },
            { "before a title on disk", bom + summaryFileText(onDisk, summary), SizeMeasure::OnDisk },
            { "before a title with fields",
                bom + summaryFileText("Dirvek,1.0.1\r\n" + kUnitLine + "\r\n", summary),
                SizeMeasure::Length },
            { "twice", bom + bom + summaryFileText(kReport, summary), std::nullopt },
            { "after the title", "Dirvek" + bom + summaryFileText(kReport.substr(6), summary), std::nullopt },
            { "on a line of its own", bom + "\r\n" + summaryFileText(kReport, summary), std::nullopt },
            { "and nothing else", bom, std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto opened = readSummaryFile(c.file, "Dirvek");
            ASSERT_EQ(opened.has_value(), c.opensIn.has_value());
            if (!opened)
                continue;
            EXPECT_EQ(opened->measure, *c.opensIn);
            EXPECT_EQ(opened->unitIndex, 1);
            EXPECT_EQ(opened->summaryText, summary);
        }
    }

    // How a reader that knew lengths alone took a file's title: the first
    // field of line 1 exactly "Dirvek".
    bool titleTakenByALengthOnlyReader(const std::string& file)
    {
        const std::string line = file.substr(0, file.find('\r'));
        return line.substr(0, line.find(',')) == "Dirvek";
    }

    // The title "Dirvek sizes on disk" opens the file in the OnDisk measure, and its unit line
    // with " on disk" after the unit name still names Kilobytes.
    TEST(SummaryFile, AFileOnDiskOpensInThatMeasureAndALengthOnlyReaderRefusesIt)
    {
        const std::string onDiskReport = "Dirvek sizes on disk\r\nVersion 1.0.1\r\n\r\n" + kUnitLine
            + " on disk\r\n\r\nLevel 1 = 12 Kilobytes on disk\r\n";
        const std::string summary = "/\r\n      12 Kilobytes on disk ";
        const std::string file = summaryFileText(onDiskReport, summary);
        const std::optional<OpenedSummary> opened = readSummaryFile(file, "Dirvek");
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->measure, SizeMeasure::OnDisk);
        EXPECT_EQ(opened->unitIndex, 1);
        EXPECT_EQ(opened->summaryText, summary);
        EXPECT_FALSE(titleTakenByALengthOnlyReader(file));

        const std::optional<OpenedSummary> length
            = readSummaryFile(summaryFileText(kReport, summary), "Dirvek");
        ASSERT_TRUE(length);
        EXPECT_EQ(length->measure, SizeMeasure::Length);
        EXPECT_TRUE(titleTakenByALengthOnlyReader(summaryFileText(kReport, summary)));

        // Only the exact words make a title on disk, and " on disk" names a
        // unit only in a file on disk.
        for (const std::string title :
            { "Dirvek sizes on disk2", "Dirvek  sizes on disk", "dirvek sizes on disk" })
            EXPECT_EQ(readSummaryFile(title + "\r\n" + kUnitLine + "\r\n" + kSeparator + "\r\nx", "Dirvek"),
                std::nullopt)
                << title;
        // A length title with an on-disk unit line still opens, but with no unit index.
        const std::optional<OpenedSummary> odd
            = readSummaryFile("Dirvek\r\n" + kUnitLine + " on disk\r\n" + kSeparator + "\r\nx", "Dirvek");
        ASSERT_TRUE(odd);
        EXPECT_EQ(odd->unitIndex, std::nullopt);
    }

} // namespace
} // namespace dirvek
