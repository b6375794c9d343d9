// SPDX-License-Identifier: MIT
#include "tools/report/report_locale.h"
#include "tools/report/report_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dirvek {
namespace {

    TEST(ReportLocale, NumberFormatsFromLocaleDataAsTheDesktopWritesThem)
    {
        // Each case passes a separator and a grouping string of byte sizes, as the C library's
        // lconv gives them, and expects 1234567890 formatted with them.
        struct Case {
            const char* name;
            std::string_view separator;
            std::string_view grouping;
            const char* formatted; // 1234567890
        };
        // The last size repeats leftward, so \3\2 groups three and then pairs. \177 ends grouping,
        // so after one group of three the rest stays whole. An empty separator or empty grouping
        // gives no grouping.
        const Case cases[] = {
            { "en_US", ",", "\3\3", "1,234,567,890" },
            { "en_IN", ",", "\3\2", "1,23,45,67,890" },
            { "de_DE", ".", "\3\3", "1.234.567.890" },
            { "fr_FR", "\u202f", "\3", "1\u202f234\u202f567\u202f890" },
            { "C", "", "", "1234567890" },
            { "a separator without sizes", ",", "", "1234567890" },
            { "sizes without a separator", "", "\3", "1234567890" },
            { "grouping stopped at once", ",", "\177", "1234567890" },
            { "grouping stopped after one group", ".", "\3\177", "1234567.890" },
            { "a size repeated after a different one", ",", "\3\2\2", "1,23,45,67,890" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(
                formatCount(1234567890, numberFormatFromLocaleData(c.separator, c.grouping)), c.formatted);
        }
        // A stored grouping drops a trailing repeat of its last size, so \3\3 becomes {3}.
        const NumberFormat indian = numberFormatFromLocaleData(",", "\3\2");
        EXPECT_EQ(indian.grouping, (std::vector<int> { 3, 2 }));
        EXPECT_EQ(numberFormatFromLocaleData(",", "\3\3").grouping, std::vector<int> { 3 });
        // A separator of nothing stays empty even when sizes were given.
        EXPECT_EQ(numberFormatFromLocaleData("", "\3").groupSeparator, "");
    }

    TEST(ReportLocale, WindowsGroupingsAsLocaleData)
    {
        struct Case {
            const char* windows;
            const char* formatted; // 1234567890 with ","
        };
        // Windows lists sizes split by semicolons, with a final 0 meaning the last size repeats;
        // without it grouping stops after the listed sizes. Unreadable text, a size after the 0,
        // or a size of 12 gives no grouping.
        const Case cases[] = {
            { "3;0", "1,234,567,890" },
            { "3;2;0", "1,23,45,67,890" },
            { "3", "1234567,890" }, // one group of three, then none
            { "3;2", "12345,67,890" }, // three, two, then none
            { "0", "1234567890" },
            { "", "1234567890" },
            { "3;0;2", "1234567890" }, // nothing may follow the repeat
            { "x", "1234567890" },
            { "12;0", "1234567890" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.windows);
            EXPECT_EQ(
                formatCount(1234567890, numberFormatFromLocaleData(",", lconvGroupingFromWindows(c.windows))),
                c.formatted);
        }
    }

} // namespace
} // namespace dirvek
