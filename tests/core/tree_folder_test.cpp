// SPDX-License-Identifier: MIT
#include "core/measure/tree_folder.h"

#include <gtest/gtest.h>

namespace dirvek {
namespace {

    // Builds one FolderTotal. Its onDisk is always 4096 above its length, so "/r/a" with 5000
    // bytes reports 9096 on disk. Passing opened=false marks a folder that was listed but not
    // opened.
    FolderTotal total(const std::string& path, int depth, std::uint64_t bytes, std::uint64_t unreadable = 0,
        bool opened = true)
    {
        FolderTotal folder;
        folder.path = path;
        folder.depth = depth;
        folder.size.length = bytes;
        folder.size.onDisk = bytes + 4096;
        folder.unreadableFolders = unreadable;
        folder.opened = opened;
        return folder;
    }

    TEST(TreeFolder, AFolderOfTheTreeMeasuresAsItsOwnWalkWould)
    {
        TreeMeasurement tree;
        tree.whole.size.length = 9000;
        tree.whole.unreadableFolders = 3;
        tree.whole.firstUnreadable = "/r/b/deep/er/locked";
        // The folders are listed with each parent before its children, and depths count from "/r".
        // "/r/a/y" was not opened, so it is the one unreadable folder under "/r/a".
        tree.folders = { total("/r/a", 1, 5000, 1), total("/r/a/x", 2, 300), total("/r/a/y", 2, 0, 0, false),
            total("/r/b", 1, 100, 2), total("/r/b/deep", 2, 100, 2), total("/r/b/deep/er", 3, 100, 1),
            total("/r/bb", 1, 7) };

        // Asking for the root itself gives the whole tree's figures. A path that matches no listed
        // folder gives no measurement.
        EXPECT_EQ(measurementOfTreeFolder(tree, "/r", "/r")->size.length.value, 9000u);
        EXPECT_FALSE(measurementOfTreeFolder(tree, "/r", "/r/zz"));

        const std::optional<Measurement> a = measurementOfTreeFolder(tree, "/r", "/r/a");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->size.length.value, 5000u);
        EXPECT_EQ(a->size.onDisk.value, 9096u);
        EXPECT_EQ(a->unreadableFolders, 1u);
        EXPECT_EQ(a->firstUnreadable, "/r/a/y"); // listed, not opened

        // The tree's own first unreadable folder when it lies inside.
        EXPECT_EQ(measurementOfTreeFolder(tree, "/r", "/r/b")->firstUnreadable, "/r/b/deep/er/locked");
        // Moving the tree's first unreadable folder out of "/r/b" makes the lookup fall back to
        // the folders listed under it.
        tree.whole.firstUnreadable = "/r/a/y";
        // Else the deepest listed folder that holds one; "/r/bb" is not inside "/r/b".
        EXPECT_EQ(measurementOfTreeFolder(tree, "/r", "/r/b")->firstUnreadable, "/r/b/deep/er");
        // "/r/bb" holds no unreadable folders, so its first unreadable is empty.
        EXPECT_EQ(measurementOfTreeFolder(tree, "/r", "/r/bb")->firstUnreadable, "");
    }

} // namespace
} // namespace dirvek
