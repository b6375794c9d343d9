// SPDX-License-Identifier: MIT
#include "core/report_formats.h"

#include <gtest/gtest.h>

namespace dirvek {
namespace {

    TEST(ReportFormats, LevelsAsTheTotalsReportCountsThem)
    {
        EXPECT_EQ(reportLevel("/"), 1u);
        EXPECT_EQ(reportLevel("/home"), 2u);
        EXPECT_EQ(reportLevel("/home/user"), 3u);
        EXPECT_EQ(reportLevel("/home/user/"), 3u);
    }

    TEST(ReportFormats, CsvQuotesOnlyWhatNeedsIt)
    {
        const std::vector<ReportRow> rows {
            { "/srv", 1572864 },
            { "/srv/a,b", 1048575 },
            { "/srv/say \"hi\"", 0 },
            { "/srv/two\nlines", 524288 },
        };
        EXPECT_EQ(reportCsv(rows, 2),
            "path,level,bytes,Megabytes\r\n"
            "/srv,2,1572864,2\r\n"
            "\"/srv/a,b\",3,1048575,1\r\n"
            "\"/srv/say \"\"hi\"\"\",3,0,0\r\n"
            "\"/srv/two\nlines\",3,524288,1\r\n");
    }

    TEST(ReportFormats, JsonEscapesAndListsLevelTotals)
    {
        const std::vector<ReportRow> rows { { "/srv", 2048 }, { "/srv/q\"\\\t", 1024 } };
        EXPECT_EQ(reportJson(rows, 1, { { 2, 2 }, { 3, 1 } }),
            "{\"unit\": \"Kilobytes\", \"entries\": [\n"
            "  {\"path\": \"/srv\", \"level\": 2, \"bytes\": 2048, \"size\": 2},\n"
            "  {\"path\": \"/srv/q\\\"\\\\\\u0009\", \"level\": 3, \"bytes\": 1024, \"size\": 1}], "
            "\"levelTotals\": [\n"
            "  {\"level\": 2, \"size\": 2},\n"
            "  {\"level\": 3, \"size\": 1}]}\n");
        EXPECT_EQ(reportJson({}, 0, {}), "{\"unit\": \"Bytes\", \"entries\": [], \"levelTotals\": []}\n");
    }

} // namespace
} // namespace dirvek
