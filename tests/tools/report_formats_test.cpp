// SPDX-License-Identifier: MIT
#include "core/text/json_reader.h"
#include "tools/report/report_formats.h"

#include <gtest/gtest.h>

#include <tuple>

namespace dirvek {
namespace {

    // The document json holds; a test that gets none fails, saying why.
    JsonValue parsed(const std::string& json)
    {
        std::string error;
        std::optional<JsonValue> document = readJson(json, &error);
        EXPECT_TRUE(document.has_value()) << error << "\n" << json;
        return document.value_or(JsonValue {});
    }

    TEST(ReportFormats, CsvQuotesOnlyWhatNeedsIt)
    {
        const std::vector<ReportRow> rows {
            { "/srv", 1572864, 1576960, false },
            { "/srv/a,b", 1048575, 1048576 },
            { "/srv/say \"hi\"", 0, 0 },
            { "/srv/two\nlines", 524288, 0, false },
        };
        EXPECT_EQ(reportCsv(rows, 2, SizeMeasure::Length),
            "path,level,bytes,Megabytes,complete,bytes_on_disk\r\n"
            "/srv,2,1572864,2,false,1576960\r\n"
            "\"/srv/a,b\",3,1048575,1,true,1048576\r\n"
            "\"/srv/say \"\"hi\"\"\",3,0,0,true,0\r\n"
            "\"/srv/two\nlines\",3,524288,1,false,0\r\n");
    }

    // Both byte counts on every row whichever measure was chosen; the size in
    // the unit, and its column's name, follow the measure.
    TEST(ReportFormats, BothMeasuresOnEveryRowAndTheUnitColumnInTheChosenOne)
    {
        const std::vector<ReportRow> rows {
            { "/srv", 5368709120, 4096 }, // a sparse file
            { "/srv/small", 5, 4096 },
        };
        EXPECT_EQ(reportCsv(rows, 1, SizeMeasure::OnDisk),
            "path,level,bytes,Kilobytes on disk,complete,bytes_on_disk\r\n"
            "/srv,2,5368709120,4,true,4096\r\n"
            "/srv/small,3,5,4,true,4096\r\n");
        EXPECT_EQ(reportCsv(rows, 1, SizeMeasure::Length),
            "path,level,bytes,Kilobytes,complete,bytes_on_disk\r\n"
            "/srv,2,5368709120,5242880,true,4096\r\n"
            "/srv/small,3,5,0,true,4096\r\n");
        for (const auto& [measure, name, size] : { std::tuple { SizeMeasure::OnDisk, "disk", "4" },
                 { SizeMeasure::Length, "length", "5242880" } }) {
            SCOPED_TRACE(name);
            const JsonValue doc = parsed(reportJson(rows, 1, measure, { { 2, 4 } }));
            EXPECT_EQ(doc["measure"].text, name);
            const JsonValue& first = doc["entries"][0];
            EXPECT_EQ(first["bytes"].text, "5368709120");
            EXPECT_EQ(first["bytes_on_disk"].text, "4096");
            EXPECT_EQ(first["size"].text, size);
        }
    }

    TEST(ReportFormats, JsonEscapesAndListsLevelTotals)
    {
        const std::vector<ReportRow> rows { { "/srv", 2048, 4096, false }, { "/srv/q\"\\\t", 1024, 0 } };
        const JsonValue doc = parsed(reportJson(rows, 1, SizeMeasure::Length, { { 2, 2 }, { 3, 1 } }));
        EXPECT_EQ(doc["unit"].text, "Kilobytes");
        ASSERT_EQ(doc["entries"].items.size(), 2u);
        const JsonValue& first = doc["entries"][0];
        EXPECT_EQ(first["path"].text, "/srv");
        EXPECT_EQ(first["level"].text, "2");
        EXPECT_EQ(first["bytes"].text, "2048");
        EXPECT_EQ(first["size"].text, "2");
        EXPECT_EQ(first["complete"].kind, JsonValue::Kind::Bool);
        EXPECT_FALSE(first["complete"].boolean);
        EXPECT_FALSE(first.has("more_than"));
        const JsonValue& second = doc["entries"][1];
        EXPECT_EQ(second["path"].text, "/srv/q\"\\\t");
        EXPECT_EQ(second["level"].text, "3");
        EXPECT_EQ(second["size"].text, "1");
        EXPECT_TRUE(second["complete"].boolean);
        ASSERT_EQ(doc["levelTotals"].items.size(), 2u);
        EXPECT_EQ(doc["levelTotals"][0]["level"].text, "2");
        EXPECT_EQ(doc["levelTotals"][0]["size"].text, "2");
        EXPECT_EQ(doc["levelTotals"][1]["level"].text, "3");
        EXPECT_EQ(doc["levelTotals"][1]["size"].text, "1");

        const JsonValue empty = parsed(reportJson({}, 0, SizeMeasure::Length, {}));
        EXPECT_EQ(empty["unit"].text, "Bytes");
        EXPECT_EQ(empty["entries"].kind, JsonValue::Kind::Array);
        EXPECT_TRUE(empty["entries"].items.empty());
        EXPECT_EQ(empty["levelTotals"].kind, JsonValue::Kind::Array);
        EXPECT_TRUE(empty["levelTotals"].items.empty());
    }

    // A script must never take the 64-bit number of a size past it for the size.
    TEST(ReportFormats, SizesPast64BitsSayMoreThan)
    {
        const std::vector<ReportRow> rows {
            { "/srv", { 18446744073709551615ULL, true }, { 18446744073709551615ULL, true }, true },
            { "/srv/a", 18446744073709551614ULL, 4096, false },
        };
        EXPECT_EQ(reportCsv(rows, 1, SizeMeasure::Length),
            "path,level,bytes,Kilobytes,complete,bytes_on_disk\r\n"
            "/srv,2,more than 18446744073709551615,more than 18014398509481983,true,"
            "more than 18446744073709551615\r\n"
            "/srv/a,3,18446744073709551614,18014398509481984,false,4096\r\n");
        const JsonValue doc = parsed(reportJson(rows, 1, SizeMeasure::Length,
            { { 2, { 18446744073709551615ULL, true } }, { 3, 18014398509481984ULL } }));
        const JsonValue& past = doc["entries"][0];
        EXPECT_EQ(past["bytes"].text, "18446744073709551615");
        EXPECT_EQ(past["size"].text, "18014398509481983");
        EXPECT_TRUE(past["more_than"].boolean);
        EXPECT_TRUE(past["more_than_on_disk"].boolean);
        const JsonValue& below = doc["entries"][1];
        EXPECT_EQ(below["bytes"].text, "18446744073709551614");
        EXPECT_EQ(below["size"].text, "18014398509481984");
        EXPECT_FALSE(below.has("more_than"));
        EXPECT_FALSE(below.has("more_than_on_disk"));
        EXPECT_EQ(doc["levelTotals"][0]["size"].text, "18446744073709551615");
        EXPECT_TRUE(doc["levelTotals"][0]["more_than"].boolean);
        EXPECT_EQ(doc["levelTotals"][1]["size"].text, "18014398509481984");
        EXPECT_FALSE(doc["levelTotals"][1].has("more_than"));
    }

    TEST(ReportFormats, JsonPathsStayUtf8AndKeepTheirBytes)
    {
        struct Case {
            const char* name;
            std::string path;
            std::string shown; // the "path" field's text
            const char* bytes; // the "path_bytes" field's text; null: no such field
        };
        const Case cases[] = {
            { "ascii", "/srv", "/srv", nullptr },
            { "valid UTF-8 of 2, 3 and 4 bytes", "/Gr\xC3\xB6\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80",
                "/Gr\xC3\xB6\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80", nullptr },
            { "windows-1252",
                "/srv/Gr\xF6\xDF"
                "e",
                "/srv/Gr\xEF\xBF\xBD\xEF\xBF\xBD"
                "e",
                "L3Nydi9HcvbfZQ==" },
            { "one byte, two of padding", "\xFF", "\xEF\xBF\xBD", "/w==" },
            { "one of padding",
                "\xFF"
                "a",
                "\xEF\xBF\xBD"
                "a",
                "/2E=" },
            { "no padding",
                "\xFF"
                "ab",
                "\xEF\xBF\xBD"
                "ab",
                "/2Fi" },
            { "overlong slash",
                "/a\xC0\xAF"
                "b",
                "/a\xEF\xBF\xBD\xEF\xBF\xBD"
                "b",
                "L2HAr2I=" },
            { "surrogate", "/a\xED\xA0\x80", "/a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "L2HtoIA=" },
            { "past U+10FFFF", "/a\xF4\x90\x80\x80", "/a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
                "L2H0kICA" },
            { "cut short", "/a\xE2\x82", "/a\xEF\xBF\xBD\xEF\xBF\xBD", "L2Higg==" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const JsonValue entry
                = parsed(reportJson({ { c.path, 0, 0 } }, 0, SizeMeasure::Length, {}))["entries"][0];
            EXPECT_EQ(entry["path"].text, c.shown);
            if (c.bytes)
                EXPECT_EQ(entry["path_bytes"].text, c.bytes);
            else
                EXPECT_FALSE(entry.has("path_bytes"));
        }
    }

    TEST(ReportFormats, UnreadableNotesNameTheCommandAndShowControlsAsQuestionMarks)
    {
        const NumberFormat grouped { ",", { 3 } };
        EXPECT_EQ(reportUnreadableNote(1, "/srv/a\x1b[31m", grouped),
            "dirvek-report could not read 1 folder: /srv/a?[31m. The sizes it reported leave its contents "
            "out.");
        EXPECT_EQ(reportUnreadableNote(1234, "/srv/b", grouped),
            "dirvek-report could not read 1,234 folders, the first: /srv/b. The sizes it reported leave "
            "their "
            "contents out.");
        EXPECT_EQ(reportIncompleteLine(1, "/srv/x\r\n====", grouped),
            "Incomplete: 1 folder could not be read: /srv/x?"
            "?====. The sizes in this file leave its contents out.");
        EXPECT_EQ(reportIncompleteLine(2, "/srv/b", grouped),
            "Incomplete: 2 folders could not be read, the first: /srv/b. The sizes in this file leave their "
            "contents out.");
    }

} // namespace
} // namespace dirvek
