// SPDX-License-Identifier: MIT
#include "core/units/number_format.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dirvek;

// The largest 64-bit value and 2 to the 53rd plus 1 cannot be held exactly in a double, so these
// digits come out right only if the formatting stays in integers.
TEST(NumberFormat, CountsFollowTheLocalesGroupSizesExactly)
{
    struct Case {
        const char* name;
        std::uint64_t value;
        NumberFormat format;
        const char* expected;
    };
    // The last group size repeats to the left, a 0 ends grouping so the rest stays in one run, and
    // no group sizes means no separator. A separator of several UTF-8 bytes goes in as it is.
    const std::vector<Case> cases {
        { "English", 1234567, { ",", { 3 } }, "1,234,567" },
        { "beyond what a double holds", 18446744073709551615ULL, { ",", { 3 } },
            "18,446,744,073,709,551,615" },
        { "German, odd digit", 9007199254740993ULL, { ".", { 3 } }, "9.007.199.254.740.993" },
        { "zero", 0, { ",", { 3 } }, "0" },
        { "a single full group", 999, { ",", { 3 } }, "999" },
        { "Indian English", 12345678, { ",", { 3, 2 } }, "1,23,45,678" },
        { "Indian English, one lakh", 100000, { ",", { 3, 2 } }, "1,00,000" },
        { "Indian English, thousands", 1000, { ",", { 3, 2 } }, "1,000" },
        { "Indian English, largest", 18446744073709551615ULL, { ",", { 3, 2 } },
            "1,84,46,74,40,73,70,95,51,615" },
        { "no grouping", 1234567, { "", {} }, "1234567" },
        { "grouping stops after one group", 123456789, { ",", { 3, 0 } }, "123456,789" },
        { "groups of four", 123456789, { "'", { 4 } }, "1'2345'6789" },
        { "narrow no-break space", 1234567, { "\xE2\x80\xAF", { 3 } },
            "1\xE2\x80\xAF"
            "234\xE2\x80\xAF"
            "567" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case also tests a value that fills its groups exactly, such as 999 or 1,00,000,
        // where no leading separator may appear.
        EXPECT_EQ(formatCount(c.value, c.format), c.expected);
    }
}
