// SPDX-License-Identifier: MIT
#include "core/summary/folder_size_line.h"

#include <gtest/gtest.h>

using namespace dirvek;

namespace {

// NumberFormat gives the group separator and the group sizes; kIndian's {3, 2} groups three digits
// at the right, then twos.
const NumberFormat kEnglish { ",", { 3 } };
const NumberFormat kGerman { ".", { 3 } };
const NumberFormat kIndian { ",", { 3, 2 } };

} // namespace

// Units 0 to 4 divide by powers of 1024 and round to nearest, 1.5 going up. 1,536,000 bytes is
// 1,500 Kilobytes exactly but 1.46 Megabytes, shown as 1. 1,572,864 is 1.5 Megabytes and shows 2.
// The largest 64-bit value in Bytes prints all 20 digits exactly.
TEST(FolderSizeLine, NumberInTheUnitWithTheLocalesGrouping)
{
    struct Case {
        std::uint64_t bytes;
        int unit;
        const NumberFormat* format;
        const char* expected;
    };
    const Case cases[] = {
        { 1536000, 0, &kEnglish, "1,536,000 Bytes /data/photos" },
        { 1536000, 1, &kEnglish, "1,500 Kilobytes /data/photos" },
        { 1536000, 2, &kEnglish, "1 Megabytes /data/photos" }, // 1.46 rounds down
        { 1572864, 2, &kEnglish, "2 Megabytes /data/photos" }, // 1.5 rounds up
        { 5ULL << 30, 3, &kEnglish, "5 Gigabytes /data/photos" },
        { 3ULL << 40, 4, &kEnglish, "3 Terabytes /data/photos" },
        { 1536000, 0, &kGerman, "1.536.000 Bytes /data/photos" },
        { 1234567890123, 1, &kGerman, "1.205.632.705 Kilobytes /data/photos" },
        { 1536000, 0, &kIndian, "15,36,000 Bytes /data/photos" },
        { 1234567890123, 1, &kIndian, "1,20,56,32,705 Kilobytes /data/photos" },
        { 999, 0, &kEnglish, "999 Bytes /data/photos" },
        { 0, 1, &kEnglish, "0 Kilobytes /data/photos" },
        { ~0ULL, 0, &kEnglish, "18,446,744,073,709,551,615 Bytes /data/photos" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(folderSizeLine(c.bytes, c.unit, "/data/photos", *c.format), c.expected);
    }
}

TEST(FolderSizeLine, ControlCharactersInThePathShowAsQuestionMarks)
{
    EXPECT_EQ(folderSizeLine(2048, 1, "/data/two\nlines\tand a tab", kEnglish),
        "2 Kilobytes /data/two?lines?and a tab");
}
