// SPDX-License-Identifier: MIT
#include "tests/support/compiled_locales.h"
#include "tools/report/report_locale.h"
#include "tools/report/report_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dirvek {
namespace {

    TEST(ReportLocale, NumberFormatsFromLocaleDataAsTheDesktopWritesThem)
    {
        struct Case {
            const char* name;
            std::string_view separator;
            std::string_view grouping;
            const char* formatted; // 1234567890
        };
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
        const NumberFormat indian = numberFormatFromLocaleData(",", "\3\2");
        EXPECT_EQ(indian.grouping, (std::vector<int> { 3, 2 }));
        EXPECT_EQ(numberFormatFromLocaleData(",", "\3\3").grouping, std::vector<int> { 3 });
        EXPECT_EQ(numberFormatFromLocaleData("", "\3").groupSeparator, "");
    }

    TEST(ReportLocale, TheSystemsDataWinAndTheTableStandsInWhereItHasNone)
    {
        const test::CompiledLocales compiled { "fr_FR", "en_IN", "de_DE" };
        if (compiled.missingSources())
            GTEST_SKIP() << compiled.error();
        ASSERT_EQ(compiled.error(), "");
        // French groups by 3 in the system's data; the table knows no French.
        const NumberFormat french = numberFormatForLocale("fr_FR.UTF-8");
        EXPECT_EQ(french.grouping, std::vector<int> { 3 });
        EXPECT_NE(french.groupSeparator, "");
        EXPECT_EQ(numberFormatFromTable("fr_FR.UTF-8").grouping, std::vector<int> {});

        // Where both know the locale they agree.
        for (const char* name : { "en_IN.UTF-8", "de_DE.UTF-8" }) {
            SCOPED_TRACE(name);
            const std::optional<NumberFormat> system = systemNumberFormat(name);
            ASSERT_TRUE(system.has_value());
            EXPECT_EQ(system->groupSeparator, numberFormatFromTable(name).groupSeparator);
            EXPECT_EQ(system->grouping, numberFormatFromTable(name).grouping);
        }

        // No such locale, or none named: the table.
        EXPECT_FALSE(systemNumberFormat("de_ZZ.UTF-8").has_value());
        EXPECT_EQ(formatCount(1234567, numberFormatForLocale("de_ZZ.UTF-8")), "1.234.567");
        EXPECT_FALSE(systemNumberFormat("").has_value());
        EXPECT_EQ(formatCount(1234567, numberFormatForLocale("")), "1234567");
        EXPECT_EQ(formatCount(1234567, numberFormatForLocale("C")), "1234567");
    }

} // namespace
} // namespace dirvek
