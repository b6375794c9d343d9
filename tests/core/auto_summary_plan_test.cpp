// SPDX-License-Identifier: MIT
#include "core/auto_summary/auto_summary_plan.h"
#include "core/measure/measurement_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dirvek {
namespace {

    // Group separator "," with groups of three digits, so 1234 prints as 1,234 in the unreadable
    // note below.
    const NumberFormat kEnglish { ",", { 3 } };

    // autoSummaryThreshold reads only a leading number and gives 0 when there is none. Blanks
    // inside it are skipped, so " 1 2 " gives 12. A comma ends it, so "1,000" gives 1. An exponent
    // with no digits is dropped, so "2e" gives 2. A value too large for a double, "1e999", gives 0
    // rather than infinity.
    TEST(AutoSummaryThreshold, TheNumberAtTheStartOfTheText)
    {
        struct Case {
            const char* text;
            double value;
        };
        const Case cases[] = {
            { "0", 0 },
            { "", 0 },
            { "abc", 0 },
            { "12abc", 12 },
            { "1,000", 1 },
            { " 1 2 ", 12 },
            { "1.5", 1.5 },
            { ".5", 0.5 },
            { "-3", -3 },
            { "+7", 7 },
            { "2e3", 2000 },
            { "2e", 2 },
            { "1.2.3", 1.2 },
            { "-", 0 },
            { "500\r\n", 500 },
            { "1e999", 0 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // EXPECT_DOUBLE_EQ allows a few units in the last place, so 1.5 and 1.2 need not come
            // out bit for bit.
            EXPECT_DOUBLE_EQ(autoSummaryThreshold(c.text), c.value);
        }
    }

    // One drive of each DriveType, with "/" holding the others as nested mounts; each entry
    // repeats the mount point in its first two fields and stores the kind as an int.
    const std::vector<Drive> kDrives {
        { "/", "/", static_cast<int>(DriveType::Fixed) },
        { "/home", "/home", static_cast<int>(DriveType::Fixed) },
        { "/media/usb", "/media/usb", static_cast<int>(DriveType::Removable) },
        { "/media/cdrom", "/media/cdrom", static_cast<int>(DriveType::CdRom) },
        { "/mnt/nfs", "/mnt/nfs", static_cast<int>(DriveType::Network) },
        { "/mnt/odd", "/mnt/odd", static_cast<int>(DriveType::Unknown) },
        { "/tmp", "/tmp", static_cast<int>(DriveType::RamDisk) },
    };

    // Paths alone, so a failing comparison prints just the list of bases.
    std::vector<std::string> pathsOf(const std::vector<AutoSummaryBase>& bases)
    {
        std::vector<std::string> paths;
        for (const AutoSummaryBase& base : bases)
            paths.push_back(base.path);
        return paths;
    }

    TEST(AutoSummaryBases, EachScopeStartsWhereTheUserStands)
    {
        // With CurrentFolder the base is the folder itself, not a drive root; its drive is /home,
        // the longer of the two roots that contain the path, not "/".
        const auto folder
            = autoSummaryBases(AutoScope::CurrentFolder, kDrives, "/home/user/photos", "/home/user");
        EXPECT_EQ(pathsOf(folder), std::vector<std::string> { "/home/user/photos" });
        EXPECT_FALSE(folder[0].driveRoot);
        EXPECT_EQ(folder[0].drive.root, "/home");

        // The drive of the open folder, whatever the selection.
        const auto drive
            = autoSummaryBases(AutoScope::CurrentDrive, kDrives, "/home/user/photos", "/home/user");
        EXPECT_EQ(pathsOf(drive), std::vector<std::string> { "/home" });
        EXPECT_TRUE(drive[0].driveRoot);

        // A selected drive root keeps the rule of drive roots.
        EXPECT_TRUE(autoSummaryBases(AutoScope::CurrentFolder, kDrives, "/tmp", "/")[0].driveRoot);
        // A path under no drive root, such as a relative one, gives no base at all.
        EXPECT_TRUE(autoSummaryBases(AutoScope::CurrentFolder, kDrives, "relative", "/").empty());
    }

    TEST(AutoSummaryBases, AllDrivesTakesFixedNetworkAndRamDrivesAndLeavesNestedOnesToThemselves)
    {
        // Removable, CD-ROM and Unknown drives are skipped, so four of the seven drives become
        // bases, in the order of kDrives.
        const auto all = autoSummaryBases(AutoScope::AllDrives, kDrives, "/home/user", "/home/user");
        EXPECT_EQ(pathsOf(all), (std::vector<std::string> { "/", "/home", "/mnt/nfs", "/tmp" }));
        for (const AutoSummaryBase& base : all)
            EXPECT_TRUE(base.driveRoot);
        // The walk from "/" must skip the other chosen roots nested under it, since each is
        // measured as its own base; /home has none below it, so its list is empty.
        EXPECT_EQ(all[0].leftOut, (std::vector<std::string> { "/home", "/mnt/nfs", "/tmp" }));
        EXPECT_TRUE(all[1].leftOut.empty());

        // With drive letters the base path is the root "C:\\", not the name "C:", and the CD-ROM
        // drive D: is left out as on Linux.
        const std::vector<Drive> letters { { "C:", "C:\\", static_cast<int>(DriveType::Fixed) },
            { "D:", "D:\\", static_cast<int>(DriveType::CdRom) } };
        EXPECT_EQ(pathsOf(autoSummaryBases(AutoScope::AllDrives, letters, "C:\\x", "C:\\x")),
            std::vector<std::string> { "C:\\" });
    }

    TEST(AutoSummaryEntries, TheBaseAlwaysThenEveryFolderAboveTheThresholdInTheWalksOrder)
    {
        // Fields in order: path, depth, whether the folder was opened, its length and on-disk
        // size, and its count of unreadable folders; every on-disk size is 0, so the length
        // decides.
        const std::vector<FolderTotal> folders {
            { "/data/a", 1, true, { 3072, 0 }, 0 }, // 3 Kilobytes
            { "/data/a/x", 2, true, { 1024, 0 }, 0 }, // exactly 1: not above
            { "/data/a/x/deep", 3, true, { 1025, 0 }, 0 },
            { "/data/b", 1, true, { 0, 0 }, 0 },
            { "/data/locked", 1, false, { 0, 0 }, 1 },
        };
        // Threshold 1.0 in unit 1, Kilobytes, means more than 1024 bytes. /data/a at 3072 shows as
        // 3. /data/a/x at exactly 1024 is dropped while its child at 1025 stays and shows as 1.
        // The 0-byte /data/b and the unopened /data/locked are dropped. The base always comes
        // first.
        const std::string text = autoSummaryEntries("/data", 0, folders, 1.0, 1, kEnglish);
        // Each entry is the path, CR LF, six blanks, the rounded amount with its unit and a
        // trailing blank, then CR LF.
        EXPECT_EQ(text,
            "/data\r\n      0 Kilobytes \r\n"
            "/data/a\r\n      3 Kilobytes \r\n"
            "/data/a/x/deep\r\n      1 Kilobytes \r\n");

        // Threshold 0 keeps every folder above 0 bytes, even one that shows 0.
        const std::vector<FolderTotal> small { { "/data/tiny", 1, true, { 1, 0 }, 0 },
            { "/data/empty", 1, true, { 0, 0 }, 0 } };
        // At threshold 0 the 1-byte /data/tiny stays though it rounds to 0 Kilobytes; the 0-byte
        // /data/empty is not above 0 and is dropped.
        EXPECT_EQ(autoSummaryEntries("/data", 1, small, 0, 1, kEnglish),
            "/data\r\n      0 Kilobytes \r\n/data/tiny\r\n      0 Kilobytes \r\n");
    }

    TEST(AutoSummaryUnreadableNote, CountsAndNamesTheFirst)
    {
        // The path's line feed shows as "?", and a single folder takes the singular wording
        // without being called the first.
        EXPECT_EQ(autoSummaryUnreadableNote(1, "/srv/x\ny", kEnglish),
            "Auto Summary could not read 1 folder: /srv/x?y. The sizes it added leave its contents out.");
        // 1234 is grouped by kEnglish, and the plural wording names the path as the first of them.
        EXPECT_EQ(autoSummaryUnreadableNote(1234, "/srv/x", kEnglish),
            "Auto Summary could not read 1,234 folders, the first: /srv/x. The sizes it added leave their "
            "contents out.");
    }

} // namespace
} // namespace dirvek
