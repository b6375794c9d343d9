// SPDX-License-Identifier: MIT
#include "core/drive_line.h"
#include "core/folder_size_line.h"
#include "core/path_rules.h"
#include "core/units.h"

#include <gtest/gtest.h>

using namespace dirvek;

namespace {

// The expected strings show that the first field is the group separator and the last is the number
// of digits per group.
const NumberFormat kEnglish{",", "-", 3};
const NumberFormat kGerman{".", "-", 3};

} // namespace

TEST(FolderSizeLine, NumberInTheUnitWithTheLocalesGrouping)
{
    struct Case {
        std::uint64_t bytes;
        int unit;
        const NumberFormat* format;
        const char* expected;
    };
    // unit indexes kUnits from Bytes to Terabytes, each step dividing by 1024. For example,
    // 1,536,000 / 1024 = 1500 Kilobytes, and 1,536,000 / 1,048,576 ≈ 1.46 Megabytes. In the German
    // case, 1,234,567,890,123 / 1024 ≈ 1,205,632,705.2, printed with dots.
    const Case cases[] = {
        {1536000, 0, &kEnglish, "1,536,000 Bytes /data/photos"},
        {1536000, 1, &kEnglish, "1,500 Kilobytes /data/photos"},
        {1536000, 2, &kEnglish, "1 Megabytes /data/photos"},       // 1.46 rounds down
        {1572864, 2, &kEnglish, "2 Megabytes /data/photos"},       // 1.5 rounds up
        {5ULL << 30, 3, &kEnglish, "5 Gigabytes /data/photos"},
        {3ULL << 40, 4, &kEnglish, "3 Terabytes /data/photos"},
        {1536000, 0, &kGerman, "1.536.000 Bytes /data/photos"},
        {1234567890123, 1, &kGerman, "1.205.632.705 Kilobytes /data/photos"},
        {999, 0, &kEnglish, "999 Bytes /data/photos"},
        {0, 1, &kEnglish, "0 Kilobytes /data/photos"},
        {~0ULL, 0, &kEnglish, "18,446,744,073,709,551,616 Bytes /data/photos"}, // as a double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(folderSizeLine(c.bytes, c.unit, "/data/photos", *c.format), c.expected);
    }
}

TEST(FolderSizeLine, EveryUnitNameEndsInYtesSoEntriesCanBeCut)
{
    // Every entry of kUnits is checked, so a new unit name must end in "ytes" too.
    for (const Unit& unit : kUnits)
        EXPECT_EQ(unit.name.substr(unit.name.size() - 4), "ytes");
}

TEST(FolderSizeLine, NoGroupingWhenTheLocaleHasNone)
{
    // An empty separator with groups of 0 prints the digits with nothing between them. A negative
    // value rounds to the nearest whole number, so -1234.6 gives -1,235.
    EXPECT_EQ(formatWhole(1234567, NumberFormat{"", "-", 0}), "1234567");
    EXPECT_EQ(formatWhole(-1234.6, kEnglish), "-1,235");
}

TEST(FolderSizeLine, CountsAreGroupedExactlyBeyondWhatADoubleHolds)
{
    // formatCount keeps the 64-bit integer, so the maximum ends in 615, unlike folderSizeLine's
    // 616. 9,007,199,254,740,993 is 2^53 + 1, the first whole number a double cannot hold.
    EXPECT_EQ(formatCount(18446744073709551615ULL, kEnglish), "18,446,744,073,709,551,615");
    EXPECT_EQ(formatCount(9007199254740993ULL, kGerman), "9.007.199.254.740.993");
    EXPECT_EQ(formatCount(0, kEnglish), "0");
}

TEST(DriveLines, ShortAndLongFormsWithTheirLabels)
{
    // The third field is the drive's type. The expected labels pair 1 with Removable, 2 Fixed, 3
    // Network, 4 CD-ROM, 5 RAM Disk and 0 Unknown. 9 is none of these.
    const std::vector<Drive> drives{
        {"/", "/", 2},          {"/media/usb", "/media/usb", 1}, {"/media/cdrom", "/media/cdrom", 4},
        {"/mnt/nfs", "/mnt/nfs", 3}, {"/tmp", "/tmp", 5},         {"/mnt/odd", "/mnt/odd", 0},
        {"/mnt/weird", "/mnt/weird", 9},
    };
    int asked = 0;
    // Every drive that is asked reports the same 2,000,000,000 total, 1,500,000,000 used and
    // 500,000,000 free bytes.
    const auto space = [&](const Drive&) -> Result<DriveSpace> {
        ++asked;
        return DriveSpace{2000000000, 1500000000, 500000000};
    };
    // Unit 2 is Megabytes. 2,000,000,000 / 1,048,576 ≈ 1907.3 gives 1,907, used 1430.5 gives
    // 1,431, and free 476.8 gives 477.
    const DriveLines result = buildDriveLines(drives, space, 2, kEnglish);
    ASSERT_FALSE(result.error);
    const char* const expected[] = {
        "/ (Fixed) 1,907 Megabytes with 1,431 Megabytes used and 477 Megabytes free",
        "/media/usb (Removable)",
        "/media/cdrom (CD-ROM)",
        "/mnt/nfs (Network) 1,907 Megabytes with 1,431 Megabytes used and 477 Megabytes free",
        "/tmp (RAM Disk) 1,907 Megabytes with 1,431 Megabytes used and 477 Megabytes free",
        "/mnt/odd (Unknown)",
        // an unknown kind of drive takes the label of the one before it, and the long form
        "/mnt/weird (Unknown) 1,907 Megabytes with 1,431 Megabytes used and 477 Megabytes free",
    };
    ASSERT_EQ(result.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < result.lines.size(); ++i)
        EXPECT_EQ(result.lines[i].text(), expected[i]);
    EXPECT_EQ(asked, 4); // drives without sizes are never asked: they may hold no medium
}

TEST(DriveLines, BytesAboveTwoGibibytesAreListedExactly)
{
    const auto space = [](const Drive&) -> Result<DriveSpace> {
        return DriveSpace{5000000000000ULL, 3000000000ULL, 4000000000000ULL};
    };
    // Unit 0 lists plain bytes. Figures in the trillions must come out digit for digit, with no
    // rounding through a smaller type.
    const DriveLines result = buildDriveLines({{"C:", "C:\\", 2}}, space, 0, kEnglish);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].text(), "C: (Fixed) 5,000,000,000,000 Bytes with 3,000,000,000 Bytes used and "
                                      "4,000,000,000,000 Bytes free");
}

TEST(DriveLines, AFailingDriveStopsTheListKeepingTheLinesBeforeIt)
{
    const std::vector<Drive> drives{{"/", "/", 2}, {"/media/cdrom", "/media/cdrom", 4},
                                    {"/mnt/nfs", "/mnt/nfs", 3}, {"/tmp", "/tmp", 5}};
    const auto space = [](const Drive& d) -> Result<DriveSpace> {
        if (d.root == "/mnt/nfs")
            return Error{110, "Connection timed out"};
        return DriveSpace{1024, 512, 512};
    };
    // Lines stop at the failing "/mnt/nfs": "/" and the unasked CD-ROM keep their lines, and
    // "/tmp" after it gets none.
    const DriveLines result = buildDriveLines(drives, space, 1, kEnglish);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, 110);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[1].text(), "/media/cdrom (CD-ROM)");
}

TEST(PathRules, TheDriveHoldingAPathIsTheLongestRootOnAComponentBoundary)
{
    // The drive holding a path is the longest root equal to the path or followed by a separator in
    // it. So "/homework" falls to "/" even though it starts with "/home".
    const std::vector<Drive> drives{{"/", "/", 2}, {"/home", "/home", 2}, {"/home/user/nfs", "/home/user/nfs", 3},
                                    {"C:", "C:\\", 2}};
    struct Case {
        const char* path;
        const char* root;
    };
    const Case cases[] = {
        {"/", "/"},
        {"/etc", "/"},
        {"/home", "/home"},
        {"/homework", "/"},
        {"/home/user", "/home"},
        {"/home/user/nfs/x", "/home/user/nfs"},
        {"c:\\Windows", "C:\\"},
    };
    // "c:\\Windows" finding "C:\\" shows that drive letters match whatever their case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Drive* drive = driveHolding(c.path, drives);
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->root, c.root);
    }
    // A relative path has no drive. isDriveRoot is true only for a path that equals a drive's
    // root, not for a folder below one.
    EXPECT_EQ(driveHolding("relative/path", drives), nullptr);
    EXPECT_TRUE(isDriveRoot("/home", drives));
    EXPECT_FALSE(isDriveRoot("/home/user", drives));
}
