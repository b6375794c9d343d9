// SPDX-License-Identifier: MIT
// The grouping of locales in the system's data, compiled for the test.
#include "tests/support/compiled_locales.h"
#include "tools/report/report_locale.h"
#include "tools/report/report_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dirvek {
namespace {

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
