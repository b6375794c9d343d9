// SPDX-License-Identifier: MIT
#include "platform/mount_watch.h"
#include "platform/volumes.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>

namespace dirvek::test {
namespace {

    using platform::MountWatch;
    using namespace std::chrono_literals;

    // Whether the watch signals a change within wait.
    bool signals(const MountWatch& watch, std::chrono::milliseconds wait)
    {
        // The watch's handle is polled for POLLPRI only.
        pollfd entry { watch.handle(), POLLPRI, 0 };
        // A positive poll result alone is not enough, since poll can also report errors; POLLPRI
        // itself must be set. A wait of 0 ms returns at once.
        return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0 && (entry.revents & POLLPRI) != 0;
    }

    bool listed(const std::string& root)
    {
        const auto drives = platform::listDrives();
        EXPECT_TRUE(drives.ok()) << drives.error().description;
        // The drive list is read only after it succeeded, so a failure counts as not listed.
        return drives.ok() && std::any_of(drives->begin(), drives->end(), [&](const Drive& drive) {
            return drive.root == root;
        });
    }

    TEST(MountWatch, SignalsEachMountAndUnmountOnceUntilAcknowledged)
    {
        TempFolder root;
        makeFolder(root / "ram");
        MountWatch watch;
        ASSERT_GE(watch.handle(), 0);
        MountGuard mounts;
        if (!mounts.mount("tmpfs", root / "ram", "tmpfs", 0))
            GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);

        // Up to a second allows for the kernel to report the mount; the 0 ms poll after
        // acknowledge() shows the signal stays raised until acknowledged, then clears.
        EXPECT_TRUE(signals(watch, 1000ms));
        watch.acknowledge();
        EXPECT_FALSE(signals(watch, 0ms));
        EXPECT_TRUE(listed(root / "ram"));

        // Unmounting must raise the signal again, and the drive must leave the list.
        ASSERT_TRUE(mounts.unmount(root / "ram")) << std::strerror(errno);
        EXPECT_TRUE(signals(watch, 1000ms));
        watch.acknowledge();
        EXPECT_FALSE(signals(watch, 0ms));
        EXPECT_FALSE(listed(root / "ram"));
    }

} // namespace
} // namespace dirvek::test
