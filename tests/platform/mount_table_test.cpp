// SPDX-License-Identifier: MIT
#include "platform/posix/mount_table.h"
#include "platform/volumes.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>

namespace dirvek::test {
namespace {

    using namespace platform;

    // Twenty-five lines in mount-table form, where \040 stands for a space; the table has kernel
    // file systems, a snap image, two mounts on /data, files bind-mounted under /etc and one line
    // that cannot be parsed.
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
/dev/sde1 /mnt/windows fuseblk rw 0 0
/dev/fuse /mnt/plain fuse rw 0 0
/dev/vda1 /etc/hosts ext4 rw 0 0
/dev/vda1 /etc/resolv.conf ext4 rw 0 0
binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0
malformed-line
)";

    MountFacts fakeFacts()
    {
        MountFacts facts;
        // Only the USB stick's device counts as removable.
        facts.isRemovable = [](const MountEntry& m) { return m.device == "/dev/sdc1"; };
        facts.space = [](const MountEntry& m) -> Result<DriveSpace> {
            // /mnt/empty, the only mount reporting zero total space, is the fuse.unknownfs line
            // expected as Unknown below.
            return DriveSpace { m.mountPoint == "/mnt/empty" ? 0u : 1000u, 0, 0 };
        };
        // Files bind-mounted by a container runtime. Everything below /mnt would
        // be a file too, were it asked: it may hang, and must never be.
        facts.lookAt = [](const MountEntry& m) {
            // rfind(prefix, 0) == 0 is a starts-with test.
            const bool file = m.mountPoint.rfind("/etc/", 0) == 0 || m.mountPoint.rfind("/mnt/", 0) == 0;
            return file ? MountPointLook::NotAFolder : MountPointLook::Folder;
        };
        return facts;
    }

    TEST(MountTable, DecodesEscapedNamesAndSkipsMalformedLines)
    {
        const auto mounts = parseMountTable(kTable);
        // 24 is the 25 lines minus the malformed one; indexes follow table order, so [11] is the
        // USB stick and [14] the cifs share.
        ASSERT_EQ(mounts.size(), 24u);
        EXPECT_EQ(mounts[11].mountPoint, "/media/usb stick");
        EXPECT_EQ(mounts[14].mountPoint, "/mnt/games and apps");
        EXPECT_EQ(mounts[14].device, "//nas/share");
    }

    TEST(MountTable, KeepsStorageAndGivesEachItsType)
    {
        // Twelve of the 24 mounts drop out: kernel and runtime file systems, the snap image, /run
        // and /run/user/1000, the two /etc file mounts and one of the two /data lines. The /mnt
        // mounts stay although lookAt would call them files, so lookAt is never asked for a mount
        // that may hang.
        const auto drives = drivesFromMounts(parseMountTable(kTable), fakeFacts());
        struct Expected {
            const char* root;
            DriveType type;
            bool mayHang; // network and FUSE file systems
        };
        // Drives come out sorted by root; /tmp is the only tmpfs mount kept.
        const Expected expected[] = {
            { "/", DriveType::Fixed, false },
            { "/data", DriveType::Fixed, false },
            { "/home", DriveType::Fixed, false },
            { "/media/cdrom", DriveType::CdRom, false },
            { "/media/usb stick", DriveType::Removable, false },
            { "/mnt/empty", DriveType::Unknown, true },
            { "/mnt/games and apps", DriveType::Network, true },
            { "/mnt/nfs", DriveType::Network, true },
            { "/mnt/plain", DriveType::Fixed, true },
            { "/mnt/ssh", DriveType::Network, true },
            { "/mnt/windows", DriveType::Fixed, true },
            { "/tmp", DriveType::RamDisk, false },
        };
        ASSERT_EQ(drives.size(), std::size(expected));
        for (std::size_t i = 0; i < drives.size(); ++i) {
            SCOPED_TRACE(expected[i].root);
            EXPECT_EQ(drives[i].root, expected[i].root);
            // The name is expected to match the root exactly.
            EXPECT_EQ(drives[i].name, expected[i].root);
            EXPECT_EQ(drives[i].type, static_cast<int>(expected[i].type));
            EXPECT_EQ(drives[i].mayHang, expected[i].mayHang);
        }
    }

    // A container engine's mounts below its root-only folder, another user's
    // below /run/user/UID: this user may not reach them, and they are not
    // this user's drives. A drive that fails otherwise stays listed. A local
    // mount costs one look at its mount point, and its space only where its
    // type rests on it; a network or FUSE mount one space query, the only
    // look at it that cannot hang.
    TEST(MountTable, AMountClosedToThisUserIsLeftOutAfterOneLookAtIt)
    {
        const char* const table = R"(/dev/vda1 / ext4 rw 0 0
overlay /var/lib/docker/overlay2/1f2e/merged overlay rw 0 0
shm /var/lib/docker/containers/1f2e/mounts/shm tmpfs rw 0 0
user@host:/ /run/user/1001/remote fuse.sshfs rw 0 0
/dev/vdb1 /srv ext4 rw 0 0
tmpfs /srv/cache tmpfs rw 0 0
server:/export /mnt/nfs nfs4 rw 0 0
/dev/fuse /mnt/gone fuse rw 0 0
)";
        const std::set<std::string> closed { "/var/lib/docker/overlay2/1f2e/merged",
            "/var/lib/docker/containers/1f2e/mounts/shm" };
        // EPERM on another user's mount drops it like a closed one; ETIMEDOUT and ENOTCONN keep
        // the drive, and /mnt/gone loses its type to Unknown.
        const std::map<std::string, int> failing {
            { "/run/user/1001/remote", EPERM },
            { "/mnt/nfs", ETIMEDOUT },
            { "/mnt/gone", ENOTCONN },
        };
        std::map<std::string, int> looked;
        std::map<std::string, int> asked;
        MountFacts facts;
        facts.lookAt = [&](const MountEntry& m) {
            ++looked[m.mountPoint];
            return closed.count(m.mountPoint) ? MountPointLook::ClosedToUser : MountPointLook::Folder;
        };
        facts.space = [&](const MountEntry& m) -> Result<DriveSpace> {
            ++asked[m.mountPoint];
            if (const auto failure = failing.find(m.mountPoint); failure != failing.end())
                return Error { failure->second, "failed" };
            return DriveSpace { 1000, 600, 400 };
        };
        const auto drives = drivesFromMounts(parseMountTable(table), facts);
        struct Expected {
            const char* root;
            DriveType type;
        };
        const Expected expected[] = {
            { "/", DriveType::Fixed },
            { "/mnt/gone", DriveType::Unknown },
            { "/mnt/nfs", DriveType::Network },
            { "/srv", DriveType::Fixed },
            { "/srv/cache", DriveType::RamDisk },
        };
        ASSERT_EQ(drives.size(), std::size(expected));
        for (std::size_t i = 0; i < drives.size(); ++i) {
            SCOPED_TRACE(expected[i].root);
            EXPECT_EQ(drives[i].root, expected[i].root);
            EXPECT_EQ(drives[i].type, static_cast<int>(expected[i].type));
        }
        // Only local mounts are looked at, each once; the network and FUSE mounts never are.
        EXPECT_EQ(looked,
            (std::map<std::string, int> { { "/", 1 }, { "/srv", 1 }, { "/srv/cache", 1 },
                { "/var/lib/docker/containers/1f2e/mounts/shm", 1 },
                { "/var/lib/docker/overlay2/1f2e/merged", 1 } }));
        // /srv/cache is tmpfs, so its type needs no space query; the closed docker mounts are
        // dropped after their look, before any query; each network or FUSE mount is queried
        // exactly once.
        EXPECT_EQ(asked,
            (std::map<std::string, int> { { "/", 1 }, { "/mnt/gone", 1 }, { "/mnt/nfs", 1 },
                { "/run/user/1001/remote", 1 }, { "/srv", 1 } }));
    }

    TEST(MountTable, ThisMachinesDrivesAreFoldersWithTheRootAndNoKernelFileSystem)
    {
        const auto drives = listDrives();
        ASSERT_TRUE(drives.ok()) << drives.error().description;
        bool hasRoot = false;
        for (const Drive& drive : *drives) {
            SCOPED_TRACE(drive.root);
            hasRoot = hasRoot || drive.root == "/";
            EXPECT_NE(drive.root, "/proc");
            EXPECT_NE(drive.root, "/sys");
            EXPECT_NE(drive.root, "/dev/pts");
            // In a container, /etc/hosts and its kind are mounts of their own.
            struct stat info { };
            // Mounts that may hang are skipped, since stat on them could block the test.
            if (!drive.mayHang && ::stat(drive.root.c_str(), &info) == 0) {
                EXPECT_TRUE(S_ISDIR(info.st_mode));
            }
        }
        EXPECT_TRUE(hasRoot);
    }

    TEST(MountTable, AFileMountedOverAFileIsNotADrive)
    {
        TempFolder root;
        writeFile(root / "hosts", 10);
        writeFile(root / "hosts_of_the_container", 20);
        makeFolder(root / "folder");
        MountGuard mounts;
        // Mounting needs privilege, so the test is skipped where it is not granted.
        if (!mounts.mount(root / "hosts_of_the_container", root / "hosts", nullptr, MS_BIND))
            GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
        // Bind-mounting a folder onto itself makes it a mount point of its own, a control case
        // that must be listed.
        ASSERT_TRUE(mounts.mount(root / "folder", root / "folder", nullptr, MS_BIND)) << std::strerror(errno);

        const auto drives = listDrives();
        ASSERT_TRUE(drives.ok()) << drives.error().description;
        const auto listed = [&](const std::string& path) {
            return std::any_of(
                drives->begin(), drives->end(), [&](const Drive& drive) { return drive.root == path; });
        };
        // A file mounted over a file must not count as a drive.
        EXPECT_FALSE(listed(root / "hosts"));
        EXPECT_TRUE(listed(root / "folder"));
    }

} // namespace
} // namespace dirvek::test
