// SPDX-License-Identifier: MIT
#include "core/units/size_text.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dirvek;

TEST(SizeText, ExactBytesAndOtherUnitsRoundedHalfUpFromTheExactValue)
{
    struct Case {
        const char* name;
        SizeSum bytes;
        int unit;
        const char* expected;
    };
    // 2^64 − 1, the largest value a SizeSum holds.
    constexpr std::uint64_t kLargest = 18446744073709551615ULL;
    // 2^63 bytes are 2^53 Kilobytes, past which a double no longer holds every integer.
    constexpr std::uint64_t kTwoTo63 = 9223372036854775808ULL;
    // Without more than, 2^64 − 1 bytes are 2^54 Kilobytes less 1/1024, which half-up rounding
    // makes 2^54, shown as 18,014,398,509,481,984.
    const std::vector<Case> cases {
        { "zero", 0, 0, "0 Bytes" },
        { "largest in bytes", kLargest, 0, "18,446,744,073,709,551,615 Bytes" },
        // Each is 2^k minus a fraction of a unit, which rounds up to 2^k.
        { "largest in kilobytes", kLargest, 1, "18,014,398,509,481,984 Kilobytes" },
        { "largest in megabytes", kLargest, 2, "17,592,186,044,416 Megabytes" },
        { "largest in gigabytes", kLargest, 3, "17,179,869,184 Gigabytes" },
        { "largest in terabytes", kLargest, 4, "16,777,216 Terabytes" },
        { "one and a half rounds up", 1536, 1, "2 Kilobytes" },
        { "just below one and a half rounds down", 1535, 1, "1 Kilobytes" },
        { "1.46 rounds down", 1536000, 2, "1 Megabytes" },
        { "half a unit rounds up", 512, 1, "1 Kilobytes" },
        { "less than half a unit is 0", 511, 1, "0 Kilobytes" },
        // 2^53 + 0.5 Kilobytes: through a double both would give 2^53.
        { "a half beyond what a double holds", kTwoTo63 + 512, 1, "9,007,199,254,740,993 Kilobytes" },
        { "just under a half beyond what a double holds", kTwoTo63 + 511, 1,
            "9,007,199,254,740,992 Kilobytes" },
        { "unit out of range is the start unit", 1536000, 7, "1,500 Kilobytes" },
        // Past 64 bits the units round down, where "largest in ..." above
        // rounds up: the true size is at least 2^64 bytes, so "more than"
        // must hold of the number shown.
        { "more than the largest in bytes", { kLargest, true }, 0,
            "more than 18,446,744,073,709,551,615 Bytes" },
        { "more than the largest in kilobytes", { kLargest, true }, 1,
            "more than 18,014,398,509,481,983 Kilobytes" },
        { "more than the largest in terabytes", { kLargest, true }, 4, "more than 16,777,215 Terabytes" },
        { "more than a size typed by hand", { 1536, true }, 1, "more than 1 Kilobytes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rounding works on the exact byte count: 1536 bytes are 1.5 Kilobytes and round to 2, and
        // 1535 round to 1; unit 7, out of range, falls back to Kilobytes.
        EXPECT_EQ(formatSize(c.bytes, c.unit, NumberFormat { ",", { 3 } }), c.expected);
    }
}

TEST(SizeSum, AdditionsPast64BitsStayAtTheLargestAndSayMore)
{
    struct Case {
        const char* name;
        std::vector<SizeSum> sizes;
        SizeSum sum;
    };
    constexpr std::uint64_t kLargest = 18446744073709551615ULL;
    constexpr std::uint64_t kLargestFile = 9223372036854775807ULL; // 2^63 - 1
    // Additions saturate: a sum that would pass 2^64 − 1 stays there with moreThan set, and a set
    // moreThan is never cleared, so 5 more plus 7 gives 12 more. (2^63 − 1) × 2 + 1 is exactly
    // 2^64 − 1, which fits and stays exact.
    const std::vector<Case> cases {
        { "nothing", {}, {} },
        { "below the largest", { 1, 2, 3 }, 6 },
        { "exactly the largest is exact", { kLargestFile, kLargestFile, 1 }, kLargest },
        // Wrapped, three such files would give 2^63 - 3: less than one of them.
        { "three of the largest files", { kLargestFile, kLargestFile, kLargestFile }, { kLargest, true } },
        { "one past the largest", { kLargest, 1 }, { kLargest, true } },
        { "more stays more", { { 5, true }, 7 }, { 12, true } },
        { "past the largest and on", { kLargest, kLargest, 0, 1 }, { kLargest, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default SizeSum is 0 and not more than, just what the empty case expects.
        SizeSum sum;
        for (const SizeSum& size : c.sizes)
            sum += size;
        // Value and flag are compared separately, so a failure shows which of the two differs.
        EXPECT_EQ(sum.value, c.sum.value);
        EXPECT_EQ(sum.moreThan, c.sum.moreThan);
    }
}
