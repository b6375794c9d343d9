// SPDX-License-Identifier: MIT
#include "core/number_format.h"

#include <gtest/gtest.h>

using namespace dirvek;

namespace {

const NumberFormat kEnglish{",", "-", 3};
const NumberFormat kGerman{".", "-", 3};

} // namespace

TEST(NumberFormat, NoGroupingWhenTheLocaleHasNone)
{
    EXPECT_EQ(formatWhole(1234567, NumberFormat{"", "-", 0}), "1234567");
    EXPECT_EQ(formatWhole(-1234.6, kEnglish), "-1,235");
}

TEST(NumberFormat, CountsAreGroupedExactlyBeyondWhatADoubleHolds)
{
    EXPECT_EQ(formatCount(18446744073709551615ULL, kEnglish), "18,446,744,073,709,551,615");
    EXPECT_EQ(formatCount(9007199254740993ULL, kGerman), "9.007.199.254.740.993");
    EXPECT_EQ(formatCount(0, kEnglish), "0");
}
