// SPDX-License-Identifier: MIT
// The grouping of locales in Windows' own data (GetLocaleInfoEx), with the
// table standing in where it has none.
#include "tools/report/report_locale.h"
#include "tools/report/report_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dirvek {
namespace {

    TEST(ReportLocaleWindows, TheSystemsDataWinAndTheTableStandsInWhereItHasNone)
    {
        struct Case {
            const char* name;
            const char* formatted; // 1234567890
        };
        // POSIX names as LANG gives them, and Windows' own.
        const Case cases[] = {
            { "de_DE.UTF-8", "1.234.567.890" },
            { "de-DE", "1.234.567.890" },
            { "en_IN", "1,23,45,67,890" },
            { "en_US.UTF-8@x", "1,234,567,890" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::optional<NumberFormat> system = systemNumberFormat(c.name);
            ASSERT_TRUE(system.has_value());
            EXPECT_EQ(formatCount(1234567890, *system), c.formatted);
        }

        // French groups by 3 in Windows' data, with a space of its own; the
        // table knows no French.
        const NumberFormat french = numberFormatForLocale("fr_FR.UTF-8");
        EXPECT_EQ(french.grouping, std::vector<int> { 3 });
        EXPECT_NE(french.groupSeparator, "");
        EXPECT_NE(french.groupSeparator, ",");
        EXPECT_NE(french.groupSeparator, ".");
        EXPECT_EQ(numberFormatFromTable("fr_FR.UTF-8").grouping, std::vector<int> {});

        // No such locale, none named, or C: the table.
        for (const char* name : { "xx_YY.UTF-8", "", "C", "POSIX", "C.UTF-8" }) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(systemNumberFormat(name).has_value());
        }
        EXPECT_EQ(formatCount(1234567, numberFormatForLocale("C")), "1234567");
        EXPECT_EQ(formatCount(1234567, numberFormatForLocale("xx_YY")), "1234567");
    }

} // namespace
} // namespace dirvek
