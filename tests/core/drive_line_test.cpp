// SPDX-License-Identifier: MIT
#include "core/drives/drive_line.h"

#include <gtest/gtest.h>

using namespace dirvek;

namespace {

// Comma grouping by threes, as in 1,907.
const NumberFormat kEnglish { ",", { 3 } };

} // namespace

// Kinds 2, 3 and 5 and the out-of-range 9 get the long form with sizes; 1, 4 and 0 get only the
// name and the label in parentheses.
TEST(DriveLines, ShortAndLongFormsWithTheirLabels)
{
    const std::vector<Drive> drives {
        { "/", "/", 2 },
        { "/media/usb", "/media/usb", 1 },
        { "/media/cdrom", "/media/cdrom", 4 },
        { "/mnt/nfs", "/mnt/nfs", 3 },
        { "/tmp", "/tmp", 5 },
        { "/mnt/odd", "/mnt/odd", 0 },
        { "/mnt/weird", "/mnt/weird", 9 },
    };
    int asked = 0;
    // Counts the calls so the test can check which drives the builder asked; every drive gets the
    // same sizes.
    const auto space = [&](const Drive&) -> Result<DriveSpace> {
        ++asked;
        return DriveSpace { 2000000000, 1500000000, 500000000 };
    };
    // Unit 2 is Megabytes of 1,048,576 bytes. 2,000,000,000 bytes is 1,907.35 and shows 1,907.
    // 1,500,000,000 is 1,430.51 and rounds up to 1,431. 500,000,000 is 476.84 and shows 477.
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
    // The count is checked first so the loop never indexes past expected.
    ASSERT_EQ(result.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < result.lines.size(); ++i)
        EXPECT_EQ(result.lines[i].text(), expected[i]);
    EXPECT_EQ(asked, 4); // drives without sizes are never asked: they may hold no medium
}

// Unit 0 prints exact byte counts. With groups {3, 2} the rightmost group has three digits and
// every group further left has two, so 5,000,000,000,000 becomes 50,00,00,00,00,000. The three
// amounts print as given: used plus free need not add up to the total.
TEST(DriveLines, AmountsAreExactAndFollowTheLocalesGrouping)
{
    struct Case {
        const char* name;
        NumberFormat format;
        const char* expected;
    };
    const Case cases[] = {
        { "English", { ",", { 3 } },
            "C: (Fixed) 5,000,000,000,000 Bytes with 3,000,000,000 Bytes used and 4,000,000,000,000 Bytes "
            "free" },
        { "Indian English", { ",", { 3, 2 } },
            "C: (Fixed) 50,00,00,00,00,000 Bytes with 3,00,00,00,000 Bytes used and "
            "40,00,00,00,00,000 Bytes free" },
    };
    const auto space = [](const Drive&) -> Result<DriveSpace> {
        return DriveSpace { 5000000000000ULL, 3000000000ULL, 4000000000000ULL };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DriveLines result = buildDriveLines({ { "C:", "C:\\", 2 } }, space, 0, c.format);
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_EQ(result.lines[0].text(), c.expected);
    }
}

TEST(DriveLines, ControlCharactersInTheMountPointShowAsQuestionMarks)
{
    // Unit 1 is Kilobytes, so 2048 and 1024 bytes show as 2 and 1.
    const auto space = [](const Drive&) -> Result<DriveSpace> { return DriveSpace { 2048, 1024, 1024 }; };
    const DriveLines result
        = buildDriveLines({ { "/mnt/usb\nstick\t1", "/mnt/usb\nstick\t1", 2 } }, space, 1, kEnglish);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].name, "/mnt/usb\nstick\t1"); // kept exact for whoever opens it
    EXPECT_EQ(result.lines[0].text(),
        "/mnt/usb?stick?1 (Fixed) 2 Kilobytes with 1 Kilobytes used and 1 Kilobytes free");
}

// A drive that does not answer keeps its place in the list, without sizes,
// and the drives after it are listed as ever: the first failure is told.
TEST(DriveLines, AFailingDriveGetsTheShortLineAndTheDrivesAfterItTheirs)
{
    // Three failing drives sit between a working Fixed drive and a working RAM disk, with a CD-ROM
    // that is never asked.
    const std::vector<Drive> drives { { "/", "/", 2 }, { "/media/cdrom", "/media/cdrom", 4 },
        { "/mnt/gone", "/mnt/gone", 2 }, { "/mnt/nfs", "/mnt/nfs", 3 }, { "/mnt/smb", "/mnt/smb", 3 },
        { "/tmp", "/tmp", 5 } };
    const auto space = [](const Drive& d) -> Result<DriveSpace> {
        // Unmounted since the list was read: no failure to tell of.
        if (d.root == "/mnt/gone")
            return Error { 2, "No such file or directory" };
        if (d.root == "/mnt/nfs")
            return Error { 110, "Connection timed out" };
        if (d.root == "/mnt/smb")
            return Error { 112, "Host is down" };
        return DriveSpace { 3072, 2048, 1024 };
    };
    // The error with code 2 is not told, so result.error holds the next failure, from /mnt/nfs,
    // and the later one from /mnt/smb is not kept; failedDrive names the drive that failed.
    const DriveLines result = buildDriveLines(drives, space, 1, kEnglish);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, 110);
    EXPECT_EQ(result.failedDrive, "/mnt/nfs");
    std::vector<std::string> texts;
    for (const DriveLine& line : result.lines)
        texts.push_back(line.text());
    EXPECT_EQ(texts,
        (std::vector<std::string> { "/ (Fixed) 3 Kilobytes with 2 Kilobytes used and 1 Kilobytes free",
            "/media/cdrom (CD-ROM)", "/mnt/gone (Fixed)", "/mnt/nfs (Network)", "/mnt/smb (Network)",
            "/tmp (RAM Disk) 3 Kilobytes with 2 Kilobytes used and 1 Kilobytes free" }));
}
