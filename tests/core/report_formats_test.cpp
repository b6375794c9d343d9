// SPDX-License-Identifier: MIT
#include "core/report_formats.h"

#include <gtest/gtest.h>

namespace dirvek {
namespace {

    TEST(ReportFormats, LevelsAsTheTotalsReportCountsThem)
    {
        // The root counts as level 1, and each name below it adds one.
        EXPECT_EQ(reportLevel("/"), 1u);
        EXPECT_EQ(reportLevel("/home"), 2u);
        EXPECT_EQ(reportLevel("/home/user"), 3u);
        // A trailing separator adds no level.
        EXPECT_EQ(reportLevel("/home/user/"), 3u);
    }

    TEST(ReportFormats, CsvQuotesOnlyWhatNeedsIt)
    {
        // Each row is a path, its bytes and whether it was read completely; the rows that leave
        // the flag out show true below.
        const std::vector<ReportRow> rows {
            { "/srv", 1572864, false },
            { "/srv/a,b", 1048575 },
            { "/srv/say \"hi\"", 0 },
            { "/srv/two\nlines", 524288, false },
        };
        // Unit 2 is Megabytes, rounded half up: 1572864 bytes are 1.5 and show as 2, 1048575 as 1,
        // and 524288, exactly a half, also as 1. Only a comma, a quote or a line break gets a
        // field quoted, with quotes doubled; a break inside quotes stays LF while rows end in CR
        // LF.
        EXPECT_EQ(reportCsv(rows, 2),
            "path,level,bytes,Megabytes,complete\r\n"
            "/srv,2,1572864,2,false\r\n"
            "\"/srv/a,b\",3,1048575,1,true\r\n"
            "\"/srv/say \"\"hi\"\"\",3,0,0,true\r\n"
            "\"/srv/two\nlines\",3,524288,1,false\r\n");
    }

    TEST(ReportFormats, JsonEscapesAndListsLevelTotals)
    {
        const std::vector<ReportRow> rows { { "/srv", 2048, false }, { "/srv/q\"\\\t", 1024 } };
        // Level totals come as level and size pairs already in the report's unit, and are printed
        // as given.
        EXPECT_EQ(reportJson(rows, 1, { { 2, 2 }, { 3, 1 } }),
            "{\"unit\": \"Kilobytes\", \"entries\": [\n"
            "  {\"path\": \"/srv\", \"level\": 2, \"bytes\": 2048, \"size\": 2, \"complete\": false},\n"
            "  {\"path\": \"/srv/q\\\"\\\\\\u0009\", \"level\": 3, \"bytes\": 1024, \"size\": 1, "
            "\"complete\": true}], "
            "\"levelTotals\": [\n"
            "  {\"level\": 2, \"size\": 2},\n"
            "  {\"level\": 3, \"size\": 1}]}\n");
        // With no rows, unit 0 and no totals, both arrays are still written, empty.
        EXPECT_EQ(reportJson({}, 0, {}), "{\"unit\": \"Bytes\", \"entries\": [], \"levelTotals\": []}\n");
    }

    // A script must never take the 64-bit number of a size past it for the size.
    TEST(ReportFormats, SizesPast64BitsSayMoreThan)
    {
        // A fourth field marks a size as more than its value.
        const std::vector<ReportRow> rows {
            { "/srv", 18446744073709551615ULL, true, true },
            { "/srv/a", 18446744073709551614ULL, false },
        };
        // CSV writes more than as text before both numbers, and the unit column then rounds down
        // to 18014398509481983, while 18446744073709551614 bytes, 2^54 Kilobytes less a fraction,
        // round up to 18014398509481984.
        EXPECT_EQ(reportCsv(rows, 1),
            "path,level,bytes,Kilobytes,complete\r\n"
            "/srv,2,more than 18446744073709551615,more than 18014398509481983,true\r\n"
            "/srv/a,3,18446744073709551614,18014398509481984,false\r\n");
        // JSON keeps the numbers plain and adds "more_than": true only where it holds, for rows
        // and level totals alike.
        EXPECT_EQ(reportJson(rows, 1, { { 2, { 18446744073709551615ULL, true } }, { 3, 18014398509481984ULL } }),
            "{\"unit\": \"Kilobytes\", \"entries\": [\n"
            "  {\"path\": \"/srv\", \"level\": 2, \"bytes\": 18446744073709551615, \"size\": 18014398509481983, "
            "\"complete\": true, \"more_than\": true},\n"
            "  {\"path\": \"/srv/a\", \"level\": 3, \"bytes\": 18446744073709551614, \"size\": 18014398509481984, "
            "\"complete\": false}], "
            "\"levelTotals\": [\n"
            "  {\"level\": 2, \"size\": 18446744073709551615, \"more_than\": true},\n"
            "  {\"level\": 3, \"size\": 18014398509481984}]}\n");
    }

    TEST(ReportFormats, JsonPathsStayUtf8AndKeepTheirBytes)
    {
        struct Case {
            const char* name;
            std::string path;
            std::string shown; // the "path" field's text
            const char* bytes; // the "path_bytes" field's text; null: no such field
        };
        // Each byte that is not part of a valid UTF-8 sequence shows as one replacement character,
        // as the overlong, surrogate, past U+10FFFF and cut-short cases count them; the original
        // bytes then go into path_bytes in base64, which the ASCII and valid UTF-8 paths do not
        // get.
        const Case cases[] = {
            { "ascii", "/srv", "/srv", nullptr },
            { "valid UTF-8 of 2, 3 and 4 bytes", "/Gr\xC3\xB6\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80",
                "/Gr\xC3\xB6\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80", nullptr },
            { "windows-1252", "/srv/Gr\xF6\xDF" "e", "/srv/Gr\xEF\xBF\xBD\xEF\xBF\xBD" "e", "L3Nydi9HcvbfZQ==" },
            { "one byte, two of padding", "\xFF", "\xEF\xBF\xBD", "/w==" },
            { "one of padding", "\xFF" "a", "\xEF\xBF\xBD" "a", "/2E=" },
            { "no padding", "\xFF" "ab", "\xEF\xBF\xBD" "ab", "/2Fi" },
            { "overlong slash", "/a\xC0\xAF" "b", "/a\xEF\xBF\xBD\xEF\xBF\xBD" "b", "L2HAr2I=" },
            { "surrogate", "/a\xED\xA0\x80", "/a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "L2HtoIA=" },
            { "past U+10FFFF", "/a\xF4\x90\x80\x80",
                "/a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "L2H0kICA" },
            { "cut short", "/a\xE2\x82", "/a\xEF\xBF\xBD\xEF\xBF\xBD", "L2Higg==" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // One row of 0 bytes in unit 0 without level totals; only the text up to the level key
            // is checked.
            const std::string json = reportJson({ { c.path, 0 } }, 0, {});
            std::string expected = "{\"path\": \"" + c.shown + "\"";
            if (c.bytes)
                expected += ", \"path_bytes\": \"" + std::string(c.bytes) + "\"";
            expected += ", \"level\": ";
            // The whole JSON is printed when the expected text is not found.
            EXPECT_NE(json.find(expected), std::string::npos) << json;
        }
    }

    TEST(ReportFormats, UnreadableNotesNameTheCommandAndShowControlsAsQuestionMarks)
    {
        const NumberFormat grouped { ",", { 3 } };
        // The escape byte shows as a question mark, and the rest of the name as it is.
        EXPECT_EQ(reportUnreadableNote(1, "/srv/a\x1b[31m", grouped),
            "dirvek-report could not read 1 folder: /srv/a?[31m. The sizes it reported leave its contents out.");
        // The count is grouped by the given format, and the wording turns plural and names the
        // first folder.
        EXPECT_EQ(reportUnreadableNote(1234, "/srv/b", grouped),
            "dirvek-report could not read 1,234 folders, the first: /srv/b. The sizes it reported leave their "
            "contents out.");
        // CR and LF each become a question mark; the literal is split so that its two question
        // marks and the equals sign cannot be read as a trigraph.
        EXPECT_EQ(reportIncompleteLine(1, "/srv/x\r\n====", grouped),
            "Incomplete: 1 folder could not be read: /srv/x?" "?====. The sizes in this file leave its contents out.");
        EXPECT_EQ(reportIncompleteLine(2, "/srv/b", grouped),
            "Incomplete: 2 folders could not be read, the first: /srv/b. The sizes in this file leave their "
            "contents out.");
    }

} // namespace
} // namespace dirvek
