// SPDX-License-Identifier: MIT
// The core's path rules and folder levels on the paths the Windows back end
// gives: drive roots as "C:\", folders below them with '\'.
#include "core/auto_summary/auto_summary_plan.h"
#include "core/drives/path_rules.h"
#include "core/totals/totals_report.h"
#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "platform/volumes.h"
#include "tests/platform/win32/windows_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace dirvek::test {
namespace {

    TEST(Levels, TheDriveOfAPathAndItsRootWhateverTheLetterCase)
    {
        const auto drives = platform::listDrives();
        ASSERT_TRUE(drives.ok()) << drives.error().description;
        const std::string tree = fixtureSetting("DIRVEK_TREE"); // Z:\...
        for (const std::string& path : { tree, "z" + tree.substr(1), tree.substr(0, 3) }) {
            SCOPED_TRACE(path);
            const Drive* drive = driveHolding(path, *drives);
            ASSERT_NE(drive, nullptr);
            EXPECT_EQ(drive->root, "Z:\\");
        }
        EXPECT_TRUE(isDriveRoot("Z:\\", *drives));
        EXPECT_TRUE(isDriveRoot("c:\\", *drives));
        EXPECT_FALSE(isDriveRoot(tree, *drives));
        EXPECT_FALSE(isDriveRoot(platform::childPath("C:\\", "windows"), *drives));

        const auto bases = autoSummaryBases(AutoScope::CurrentDrive, *drives, tree, tree);
        ASSERT_EQ(bases.size(), 1u);
        EXPECT_EQ(bases[0].path, "Z:\\");
        EXPECT_TRUE(bases[0].driveRoot);
    }

    TEST(Levels, AnAutoSummaryOfTheTreeTotalsEachFolderAtItsDepthBelowTheBase)
    {
        const std::string tree = fixtureSetting("DIRVEK_TREE");
        const auto measured = platform::measureFolderTree(tree, 3);
        ASSERT_TRUE(measured.ok()) << measured.error().description;
        const std::string entries
            = autoSummaryEntries(tree, measured->whole.size.length, measured->folders, 0, 0, {});

        // The base is as many levels deep as the folders from the root down to
        // it; each folder depth levels below that. Folders of 0 bytes are not kept.
        const std::size_t baseLevel = platform::pathChain(tree).size();
        std::map<std::size_t, SizeSum> expected { { baseLevel, measured->whole.size.length } };
        for (const FolderTotal& folder : measured->folders) {
            if (folder.size.length.value > 0)
                expected[baseLevel + static_cast<std::size_t>(folder.depth)] += folder.size.length.value;
        }
        ASSERT_GT(expected.size(), 2u) << "the fixture is too shallow";
        EXPECT_EQ(levelTotals(entries), expected);
    }

} // namespace
} // namespace dirvek::test
