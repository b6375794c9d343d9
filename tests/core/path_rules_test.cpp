// SPDX-License-Identifier: MIT
#include "core/drives/path_rules.h"

#include <gtest/gtest.h>

using namespace dirvek;

// Of three roots that begin "/home/user/nfs/x", the longest wins; "/homework" starts with "/home"
// but is not below it, so it falls back to "/".
TEST(PathRules, TheDriveHoldingAPathIsTheLongestRootOnAComponentBoundary)
{
    const std::vector<Drive> drives { { "/", "/", 2 }, { "/home", "/home", 2 },
        { "/home/user/nfs", "/home/user/nfs", 3 }, { "C:", "C:\\", 2 } };
    struct Case {
        const char* path;
        const char* root;
    };
    // "c:\\Windows" finds "C:\\", so drive letters match in either case.
    const Case cases[] = {
        { "/", "/" },
        { "/etc", "/" },
        { "/home", "/home" },
        { "/homework", "/" },
        { "/home/user", "/home" },
        { "/home/user/nfs/x", "/home/user/nfs" },
        { "c:\\Windows", "C:\\" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Drive* drive = driveHolding(c.path, drives);
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->root, c.root);
    }
    // A relative path lies on no drive, and isDriveRoot asks for an exact root, not a path below
    // one.
    EXPECT_EQ(driveHolding("relative/path", drives), nullptr);
    EXPECT_TRUE(isDriveRoot("/home", drives));
    EXPECT_FALSE(isDriveRoot("/home/user", drives));
}

TEST(PathRules, APathLiesBelowAFolderOnlyAtASeparator)
{
    struct Case {
        const char* path;
        const char* folder;
        bool below;
    };
    // Either "/" or "\\" counts as a separator, a root that ends in one needs no second one, and a
    // folder never lies below itself or below an empty folder.
    const Case cases[] = {
        { "/a/b", "/a", true },
        { "/a/b", "/", true },
        { "C:\\a\\b", "C:\\a", true },
        { "C:\\a", "C:\\", true },
        { "/a/b", "/a/b", false }, // itself
        { "/ab", "/a", false }, // a longer name
        { "/a", "/a/b", false },
        { "/a", "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(liesBelow(c.path, c.folder), c.below) << c.path << " in " << c.folder;
}
