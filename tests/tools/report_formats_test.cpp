// SPDX-License-Identifier: MIT
#include "core/text/json_reader.h"
#include "tools/report/report_formats.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace dirvek {
namespace {

    // The document json holds; a test that gets none fails, saying why.
    JsonValue parsed(const std::string& json)
    {
        // readJson reports its reason through error; the expectation prints that reason and the
        // whole input, so a failing test shows which text did not parse.
        std::string error;
        std::optional<JsonValue> document = readJson(json, &error);
        EXPECT_TRUE(document.has_value()) << error << "\n" << json;
        // On a failed parse a default JsonValue is returned, so the test keeps running.
        return document.value_or(JsonValue {});
    }

    // Report options shared by these tests: two levels, threshold 0.5, one folder /srv. Only the
    // unit and the measure vary; the CSV writes unit index 0 as Bytes, 1 as Kilobytes and 2 as
    // Megabytes.
    ReportRecord record(int unitIndex, SizeMeasure measure)
    {
        ReportRecord made;
        made.levels = 2;
        made.threshold = 0.5;
        made.unitIndex = unitIndex;
        made.measure = measure;
        made.scope = "folder";
        made.folders = { "/srv" };
        made.created = "2026-12-13T03:00:00+01:00";
        return made;
    }

    // A row filed under folder /srv with its length and on-disk byte counts. Plain integers
    // convert to SizeSum here; the test past 64 bits passes a braced sum with its flag set
    // instead.
    ReportRow row(std::string path, SizeSum length, SizeSum onDisk, bool complete = true)
    {
        return ReportRow { std::move(path), { length, onDisk }, complete, "/srv", {} };
    }

    // Only fields holding a comma, a quote or a line break are quoted, and a quote inside is
    // doubled. The size column rounds the length in Megabytes: 1572864 bytes is 1.5 and gives 2,
    // 524288 is 0.5 and gives 1, and 1048575 gives 1. The level follows path depth: 2 for /srv, 3
    // one folder below. The trailing columns repeat the record, with kind folder and with error,
    // modified and excluded left empty.
    TEST(ReportFormats, CsvQuotesOnlyWhatNeedsIt)
    {
        const std::vector<ReportRow> rows {
            row("/srv", 1572864, 1576960, false),
            row("/srv/a,b", 1048575, 1048576),
            row("/srv/say \"hi\"", 0, 0),
            row("/srv/two\nlines", 524288, 0, false),
        };
        EXPECT_EQ(reportCsv(rows, record(2, SizeMeasure::Length)),
            "path,level,bytes,size,complete,bytes_on_disk,unit,measure,folder,levels,threshold,scope,created,"
            "error,kind,modified,excluded\n"
            "/srv,2,1572864,2,false,1576960,Megabytes,length,/"
            "srv,2,0.5,folder,2026-12-13T03:00:00+01:00,,folder,,\n"
            "\"/srv/a,b\",3,1048575,1,true,1048576,Megabytes,length,/"
            "srv,2,0.5,folder,2026-12-13T03:00:00+01:00,,folder,,\n"
            "\"/srv/say "
            "\"\"hi\"\"\",3,0,0,true,0,Megabytes,length,/"
            "srv,2,0.5,folder,2026-12-13T03:00:00+01:00,,folder,,\n"
            "\"/srv/two\nlines\",3,524288,1,false,0,Megabytes,length,/srv,2,0.5,folder,"
            "2026-12-13T03:00:00+01:00,,folder,,\n");
    }

    // Both byte counts on every row whichever measure was chosen; the size in
    // the unit follows the measure, and no column's name follows anything.
    TEST(ReportFormats, BothMeasuresOnEveryRowAndTheSizeInTheChosenOne)
    {
        // The first row's length is far above its on-disk size, so the two measures give different
        // sizes for it.
        const std::vector<ReportRow> rows {
            row("/srv", 5368709120, 4096), // a sparse file
            row("/srv/small", 5, 4096),
        };
        const std::string header = "path,level,bytes,size,complete,bytes_on_disk,unit,measure,folder,levels,"
                                   "threshold,scope,created,"
                                   "error,kind,modified,excluded\n";
        const std::string options = ",/srv,2,0.5,folder,2026-12-13T03:00:00+01:00,,folder,,\n";
        // Kilobytes on disk: 4096 / 1024 = 4 for both rows, though their lengths differ.
        EXPECT_EQ(reportCsv(rows, record(1, SizeMeasure::OnDisk)),
            header + "/srv,2,5368709120,4,true,4096,Kilobytes,disk" + options
                + "/srv/small,3,5,4,true,4096,Kilobytes,disk" + options);
        // In Bytes the size is the length itself, while bytes_on_disk still shows 4096.
        EXPECT_EQ(reportCsv(rows, record(0, SizeMeasure::Length)),
            header + "/srv,2,5368709120,5368709120,true,4096,Bytes,length" + options
                + "/srv/small,3,5,5,true,4096,Bytes,length" + options);
        // In JSON with Kilobytes the first entry's size is 4 on disk and 5368709120 / 1024 =
        // 5242880 by length, while both byte fields stay the same.
        for (const auto& [measure, name, size] : { std::tuple { SizeMeasure::OnDisk, "disk", "4" },
                 { SizeMeasure::Length, "length", "5242880" } }) {
            SCOPED_TRACE(name);
            // The third argument gives the level totals as pairs of level and size.
            const JsonValue doc = parsed(reportJson(rows, record(1, measure), { { 2, 4 } }));
            EXPECT_EQ(doc["measure"].text, name);
            const JsonValue& first = doc["entries"][0];
            EXPECT_EQ(first["bytes"].text, "5368709120");
            EXPECT_EQ(first["bytes_on_disk"].text, "4096");
            EXPECT_EQ(first["size"].text, size);
        }
    }

    TEST(ReportFormats, JsonRecordsHowTheReportWasMadeAndWhatItCouldNotRead)
    {
        // Unreadable folders and a folder that could not be opened both go into the JSON record;
        // the row for that folder carries its error text and is incomplete.
        ReportRecord made = record(1, SizeMeasure::Length);
        made.unreadableFolders = 3;
        made.firstUnreadable = "/srv/closed";
        made.notOpened = { { "/gone", "No such file or directory" } };
        ReportRow missing = row("/gone", 0, 0, false);
        missing.folder = "/gone";
        missing.error = "No such file or directory";
        const JsonValue doc
            = parsed(reportJson({ row("/srv", 2048, 4096, false), missing }, made, { { 2, 2 } }));
        EXPECT_EQ(doc["levels"].text, "2");
        EXPECT_EQ(doc["threshold"].text, "0.5");
        EXPECT_EQ(doc["scope"].text, "folder");
        EXPECT_EQ(doc["created"].text, "2026-12-13T03:00:00+01:00");
        ASSERT_EQ(doc["folders"].items.size(), 1u);
        EXPECT_EQ(doc["folders"][0]["path"].text, "/srv");
        // With unreadable folders and incomplete rows, the report as a whole is not complete.
        EXPECT_FALSE(doc["complete"].boolean);
        EXPECT_EQ(doc["unreadable_folders"].text, "3");
        EXPECT_EQ(doc["first_unreadable"].text, "/srv/closed");
        ASSERT_EQ(doc["not_opened"].items.size(), 1u);
        EXPECT_EQ(doc["not_opened"][0]["path"].text, "/gone");
        EXPECT_EQ(doc["not_opened"][0]["error"].text, "No such file or directory");
        EXPECT_EQ(doc["entries"][1]["error"].text, "No such file or directory");
        EXPECT_FALSE(doc["entries"][1]["complete"].boolean);
        // A row with no error has no error key at all, not an empty one.
        EXPECT_FALSE(doc["entries"][0].has("error"));
        EXPECT_EQ(doc["entries"][0]["folder"].text, "/srv");

        // An empty report with nothing unreadable is complete, first_unreadable is null rather
        // than empty text, and not_opened is an empty array.
        const JsonValue whole = parsed(reportJson({}, record(0, SizeMeasure::Length), {}));
        EXPECT_TRUE(whole["complete"].boolean);
        EXPECT_EQ(whole["first_unreadable"].kind, JsonValue::Kind::Null);
        EXPECT_TRUE(whole["not_opened"].items.empty());
    }

    // One naming style for every key, and level totals exact besides rounded:
    // five folders of 400,000 bytes are 0 Megabytes each, and 2,000,000 bytes.
    TEST(ReportFormats, JsonKeysAreSnakeCaseAndLevelTotalsCarryExactBytes)
    {
        // One level-2 row and five level-3 rows named a to e, each 400,000 bytes long and 401,408
        // on disk.
        std::vector<ReportRow> rows { row("/srv", 2'000'000, 2'002'944) };
        for (char name = 'a'; name < 'f'; ++name)
            rows.push_back(row(std::string("/srv/") + name, 400'000, 401'408));
        // The totals give level 3 a size of 0; the JSON keeps that size and adds exact sums from
        // the rows: 5 × 400,000 = 2,000,000 bytes and 5 × 401,408 = 2,007,040 on disk.
        const std::string json = reportJson(rows, record(2, SizeMeasure::Length), { { 2, 1 }, { 3, 0 } });
        const JsonValue doc = parsed(json);
        ASSERT_EQ(doc["level_totals"].items.size(), 2u);
        const JsonValue& below = doc["level_totals"][1];
        EXPECT_EQ(below["level"].text, "3");
        EXPECT_EQ(below["size"].text, "0");
        EXPECT_EQ(below["bytes"].text, "2000000");
        EXPECT_EQ(below["bytes_on_disk"].text, "2007040");
        // Walks every object member and every array item, so nested keys are checked too; a key
        // with capitals, digits or hyphens fails and is printed.
        std::function<void(const JsonValue&)> keysOf = [&](const JsonValue& value) {
            for (const JsonMember& member : value.members) {
                EXPECT_EQ(member.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos)
                    << member.name;
                keysOf(member.value);
            }
            for (const JsonValue& item : value.items)
                keysOf(item);
        };
        keysOf(doc);
    }

    // A script must never take the 64-bit number of a size past it for the size.
    TEST(ReportFormats, SizesPast64BitsSayMoreThan)
    {
        // The first row's sums carry the flag that the count went past the 64-bit range and holds
        // only the largest value; the second row is one below that largest value and exact.
        const std::vector<ReportRow> rows {
            row("/srv", { 18446744073709551615ULL, true }, { 18446744073709551615ULL, true }, true),
            row("/srv/a", 18446744073709551614ULL, 4096, false),
        };
        const std::string options
            = ",Kilobytes,length,/srv,2,0.5,folder,2026-12-13T03:00:00+01:00,,folder,,\n";
        // A flagged sum prints as "more than" and its number. Its Kilobytes size,
        // 18446744073709551615 / 1024 = 18014398509481983.999, is cut to 18014398509481983, while
        // the exact 18446744073709551614 rounds up to 18014398509481984.
        EXPECT_EQ(reportCsv(rows, record(1, SizeMeasure::Length)),
            "path,level,bytes,size,complete,bytes_on_disk,unit,measure,folder,levels,threshold,scope,created,"
            "error,kind,modified,excluded\n"
            "/srv,2,more than 18446744073709551615,more than 18014398509481983,true,"
            "more than 18446744073709551615"
                + options + "/srv/a,3,18446744073709551614,18014398509481984,false,4096" + options);
        // JSON keeps the numbers bare and marks a flagged sum with separate boolean keys that
        // appear only when it is flagged; level totals follow the same rule.
        const JsonValue doc = parsed(reportJson(rows, record(1, SizeMeasure::Length),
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
        EXPECT_EQ(doc["level_totals"][0]["size"].text, "18446744073709551615");
        EXPECT_TRUE(doc["level_totals"][0]["more_than"].boolean);
        EXPECT_EQ(doc["level_totals"][1]["size"].text, "18014398509481984");
        EXPECT_FALSE(doc["level_totals"][1].has("more_than"));
    }

    TEST(ReportFormats, JsonPathsStayUtf8AndKeepTheirBytes)
    {
        struct Case {
            const char* name;
            std::string path;
            std::string shown; // the "path" field's text
            const char* bytes; // the "path_bytes" field's text; null: no such field
        };
        // Valid UTF-8 passes unchanged and gets no path_bytes. Otherwise each byte that cannot be
        // read becomes one U+FFFD, so the three-byte surrogate gives three and the cut-short pair
        // two, and path_bytes holds the raw path in base64, with every padding length covered.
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
            // Each case is written alone in a one-row report, and only its first entry is read.
            const JsonValue entry
                = parsed(reportJson({ row(c.path, 0, 0) }, record(0, SizeMeasure::Length), {}))["entries"][0];
            EXPECT_EQ(entry["path"].text, c.shown);
            if (c.bytes)
                EXPECT_EQ(entry["path_bytes"].text, c.bytes);
            else
                EXPECT_FALSE(entry.has("path_bytes"));
        }
    }

    // Every status, a missing side as nothing (not 0), each side's completeness.
    TEST(ReportFormats, ComparisonsSayEachSideAndItsCompleteness)
    {
        using Status = FolderChange::Status;
        SummaryComparison comparison;
        comparison.unitIndex = 1;
        // Builds one FolderChange whose change is computed by sizeChange from the two sides.
        const auto change = [](std::string path, Status status, std::uint64_t earlier, std::uint64_t later,
                                bool earlierComplete = true, bool laterComplete = true) {
            FolderChange folder;
            folder.path = std::move(path);
            folder.status = status;
            folder.earlier = earlier;
            folder.later = later;
            folder.change = sizeChange(earlier, later);
            folder.earlierComplete = earlierComplete;
            folder.laterComplete = laterComplete;
            return folder;
        };
        // The sides are counts in Kilobytes, as unitIndex 1 sets, and the CSV writes them in
        // bytes: 1 and 3 give 1024, 3072 and a change of 2048. Compared rows are named by the sign
        // of the change: grew, unchanged, shrank.
        comparison.changes = {
            change("/srv/a", Status::Compared, 1, 3, false),
            change("/srv/new", Status::Appeared, 0, 2),
            change("/srv/b", Status::Compared, 2, 2),
            change("/srv/c", Status::Compared, 5, 4, true, false),
            change("/srv/gone", Status::Disappeared, 7, 0),
            change("/srv/deep/x", Status::EarlierUnknown, 0, 9),
            change("/srv/out", Status::LaterUnknown, 4, 0),
        };
        comparison.levels = { { 3, 19, 11, sizeChange(19, 11) } };
        // A missing side leaves its bytes and completeness cells empty. New takes the later side
        // as the change (2048), gone takes minus the earlier (-7168), and both unknown statuses
        // leave the change empty. /srv/deep/x is one level deeper, at 4.
        EXPECT_EQ(comparisonCsv(comparison),
            "path,level,status,earlier_bytes,later_bytes,change_bytes,compared_in,earlier_complete,"
            "later_complete\n"
            "/srv/a,3,grew,1024,3072,2048,Kilobytes,false,true\n"
            "/srv/new,3,new,,2048,2048,Kilobytes,,true\n"
            "/srv/b,3,unchanged,2048,2048,0,Kilobytes,true,true\n"
            "/srv/c,3,shrank,5120,4096,-1024,Kilobytes,true,false\n"
            "/srv/gone,3,gone,7168,,-7168,Kilobytes,true,\n"
            "/srv/deep/x,4,earlier_unknown,,9216,,Kilobytes,,true\n"
            "/srv/out,3,later_unknown,4096,,,Kilobytes,true,\n");

        // JSON writes the same gaps as null, not as 0 or false.
        const JsonValue doc = parsed(comparisonJson(comparison));
        const JsonValue& changes = doc["changes"];
        EXPECT_EQ(changes[1]["status"].text, "new");
        EXPECT_EQ(changes[1]["earlier_bytes"].kind, JsonValue::Kind::Null);
        EXPECT_EQ(changes[1]["earlier_complete"].kind, JsonValue::Kind::Null);
        EXPECT_EQ(changes[1]["change_bytes"].text, "2048");
        EXPECT_EQ(changes[2]["status"].text, "unchanged");
        EXPECT_EQ(changes[4]["later_bytes"].kind, JsonValue::Kind::Null);
        EXPECT_EQ(changes[4]["change_bytes"].text, "-7168");
        EXPECT_EQ(changes[5]["status"].text, "earlier_unknown");
        EXPECT_EQ(changes[5]["change_bytes"].kind, JsonValue::Kind::Null);
        EXPECT_EQ(changes[6]["status"].text, "later_unknown");
        EXPECT_FALSE(changes[0]["earlier_complete"].boolean);
        EXPECT_TRUE(changes[0]["later_complete"].boolean);
        // The level total goes from 19 to 11 Kilobytes: (11 - 19) × 1024 = -8192 bytes.
        EXPECT_EQ(doc["level_totals"][0]["change_bytes"].text, "-8192");
        // Status words join with underscores, so none holds a space.
        for (const JsonValue& folder : changes.items)
            EXPECT_EQ(folder["status"].text.find(' '), std::string::npos);
    }

} // namespace
} // namespace dirvek
