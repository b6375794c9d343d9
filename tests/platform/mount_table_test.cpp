// SPDX-License-Identifier: MIT
#include "platform/posix/mount_table.h"
#include "platform/thread_start.h"
#include "platform/volumes.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <new>
#include <thread>

#include <gtest/gtest.h>


using namespace dirvek;
using namespace dirvek::platform;

namespace {

const char* const kTable = R"(sysfs /sys sysfs rw,nosuid 0 0
proc /proc proc rw 0 0
udev /dev devtmpfs rw 0 0
devpts /dev/pts devpts rw 0 0
tmpfs /run tmpfs rw 0 0
tmpfs /run/user/1000 tmpfs rw 0 0
/dev/vda1 / ext4 rw 0 0
cgroup2 /sys/fs/cgroup cgroup2 rw 0 0
/dev/loop3 /snap/core/123 squashfs ro 0 0
/dev/vdb1 /home xfs rw 0 0
tmpfs /tmp tmpfs rw 0 0
/dev/sdc1 /media/usb\040stick vfat rw 0 0
/dev/sr0 /media/cdrom iso9660 ro 0 0
server:/export /mnt/nfs nfs4 rw 0 0
//nas/share /mnt/games\040and\040apps cifs rw 0 0
user@host:/ /mnt/ssh fuse.sshfs rw 0 0
/dev/vdc1 /data ext4 rw 0 0
/dev/vdd1 /data btrfs rw 0 0
none /mnt/empty fuse.unknownfs rw 0 0
binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0
malformed-line
)";

MountFacts fakeFacts()
{
    MountFacts facts;
    facts.isRemovable = [](const MountEntry& m) { return m.device == "/dev/sdc1"; };
    facts.capacity = [](const MountEntry& m) -> std::uint64_t { return m.mountPoint == "/mnt/empty" ? 0 : 1000; };
    return facts;
}

} // namespace

TEST(MountTable, DecodesEscapedNamesAndSkipsMalformedLines)
{
    const auto mounts = parseMountTable(kTable);
    ASSERT_EQ(mounts.size(), 20u);
    EXPECT_EQ(mounts[11].mountPoint, "/media/usb stick");
    EXPECT_EQ(mounts[14].mountPoint, "/mnt/games and apps");
    EXPECT_EQ(mounts[14].device, "//nas/share");
}

TEST(MountTable, KeepsStorageAndGivesEachItsType)
{
    const auto drives = drivesFromMounts(parseMountTable(kTable), fakeFacts());
    struct Expected {
        const char* root;
        DriveType type;
    };
    const Expected expected[] = {
        {"/", DriveType::Fixed},
        {"/data", DriveType::Fixed},
        {"/home", DriveType::Fixed},
        {"/media/cdrom", DriveType::CdRom},
        {"/media/usb stick", DriveType::Removable},
        {"/mnt/empty", DriveType::Unknown},
        {"/mnt/games and apps", DriveType::Network},
        {"/mnt/nfs", DriveType::Network},
        {"/mnt/ssh", DriveType::Network},
        {"/tmp", DriveType::RamDisk},
    };
    ASSERT_EQ(drives.size(), std::size(expected));
    for (std::size_t i = 0; i < drives.size(); ++i) {
        SCOPED_TRACE(expected[i].root);
        EXPECT_EQ(drives[i].root, expected[i].root);
        EXPECT_EQ(drives[i].name, expected[i].root);
        EXPECT_EQ(drives[i].type, static_cast<int>(expected[i].type));
    }
}

TEST(MountTable, ThisMachinesDrivesHoldTheRootAndNoKernelFileSystem)
{
    const auto drives = listDrives();
    ASSERT_TRUE(drives.ok()) << drives.error().description;
    bool hasRoot = false;
    for (const Drive& drive : *drives) {
        hasRoot = hasRoot || drive.root == "/";
        EXPECT_NE(drive.root, "/proc");
        EXPECT_NE(drive.root, "/sys");
        EXPECT_NE(drive.root, "/dev/pts");
    }
    EXPECT_TRUE(hasRoot);
}

TEST(DriveSpace, RootHasACapacityAndAMissingDriveFailsWithItsErrorNumber)
{
    const auto root = driveSpace(Drive{"/", "/", 2});
    ASSERT_TRUE(root.ok()) << root.error().description;
    EXPECT_GT(root->total, 0u);
    EXPECT_LE(root->used, root->total);
    const auto missing = driveSpace(Drive{"/no/such/mount", "/no/such/mount", 2});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(DriveSpace, ADriveThatDoesNotAnswerFailsInTimeAndIsNotWaitedOnAgain)
{
    // Shared with the thread left waiting, which outlives this test.
    auto asked = std::make_shared<std::atomic<int>>(0);
    auto release = std::make_shared<std::atomic<bool>>(false);
    setSpaceQueryForTesting([asked, release](const std::string& root, SpaceFigures& figures) {
        ++*asked;
        if (root == "/mnt/dead") {
            while (!*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        figures = {100, 60, 40};
        return 0;
    });
    const Drive dead{"/mnt/dead", "/mnt/dead", 3};
    const auto first = driveSpace(dead, std::chrono::milliseconds(50));
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(first.error().code, ETIMEDOUT);
    const auto second = driveSpace(dead, std::chrono::milliseconds(50));
    EXPECT_EQ(second.error().code, ETIMEDOUT);
    EXPECT_EQ(*asked, 1); // remembered: the second call did not wait on it again

    const auto alive = driveSpace(Drive{"/mnt/alive", "/mnt/alive", 3}, std::chrono::milliseconds(1000));
    ASSERT_TRUE(alive.ok());
    EXPECT_EQ(alive->used, 60u);
    *release = true;
    setSpaceQueryForTesting(nullptr);
}

TEST(DriveSpace, AThreadThatCannotStartOrAFailedAllocationFailsAndIsNotRemembered)
{
    auto asked = std::make_shared<std::atomic<int>>(0);
    setSpaceQueryForTesting([asked](const std::string& root, SpaceFigures& figures) {
        ++*asked;
        if (root == "/mnt/no_memory")
            throw std::bad_alloc();
        figures = {100, 60, 40};
        return 0;
    });
    const Drive drive{"/mnt/share", "/mnt/share", 3};
    refuseThreadsForTesting(0);
    const auto refused = driveSpace(drive, std::chrono::milliseconds(1000));
    // The drive list does without capacities: the drives are still listed.
    const auto drives = listDrives();
    refuseThreadsForTesting(-1);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, EAGAIN);
    EXPECT_NE(refused.error().description.find(drive.root), std::string::npos) << refused.error().description;
    EXPECT_EQ(*asked, 0);
    ASSERT_TRUE(drives.ok()) << drives.error().description;
    EXPECT_FALSE(drives->empty());

    const auto later = driveSpace(drive, std::chrono::milliseconds(1000));
    ASSERT_TRUE(later.ok()) << later.error().description;
    EXPECT_EQ(later->used, 60u);

    const auto noMemory = driveSpace(Drive{"/mnt/no_memory", "/mnt/no_memory", 3}, std::chrono::milliseconds(1000));
    ASSERT_FALSE(noMemory.ok());
    EXPECT_EQ(noMemory.error().code, ENOMEM);
    setSpaceQueryForTesting(nullptr);
}
