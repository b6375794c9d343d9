// SPDX-License-Identifier: MIT
// Listing folders and spelling paths with backslashes and drive roots.
#include "platform/folder_list.h"
#include "platform/win32/folder_search.h"
#include "platform/win32/long_path.h"
#include "tests/platform/win32/windows_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace dirvek::test {
namespace {

    using namespace platform;

    // Names are ordered without regard to case: "Alpha" before "beta" before "Zeta". ".hidden" is
    // listed despite its dot, and the regular file a_file is left out.
    TEST(FolderList, SubfoldersInCaseInsensitiveOrderWithHiddenOnes)
    {
        TempFolder root;
        for (const char* name : { "beta", "Alpha", ".hidden", "Zeta", "Ünïcödé", "_under", "10" })
            makeFolder(root / name);
        writeFile(root / "a_file", 1);
        const auto names = listSubfolders(root.path());
        ASSERT_TRUE(names.ok()) << names.error().description;
        // "_under" before "Alpha" fits comparing lower-cased names, where '_' comes before 'a';
        // the non-ASCII name sorts last.
        const std::vector<std::string> expected { ".hidden", "10", "_under", "Alpha", "beta", "Zeta",
            "Ünïcödé" };
        EXPECT_EQ(*names, expected);
    }

    TEST(FolderList, LinksToFoldersAreNotListed)
    {
        // The script's tree holds a folder of Linux symbolic links to folders,
        // which Windows programs see as reparse points.
        const std::string links = fixtureSetting("DIRVEK_TREE") + "\\links_only";
        // Counts reparse points with a raw FolderSearch first, so the empty listing below cannot
        // pass just because the fixture holds no links.
        int reparsePoints = 0;
        FolderSearch search(systemPath(links));
        while (search.next())
            reparsePoints += (search.entry().attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        ASSERT_GT(reparsePoints, 0) << "the fixture has no links";
        const auto names = listSubfolders(links);
        ASSERT_TRUE(names.ok()) << names.error().description;
        EXPECT_TRUE(names->empty());
    }

    TEST(FolderList, PathsThatAreNotFoldersFailWithTheirErrorNumber)
    {
        TempFolder root;
        writeFile(root / "file", 1);
        struct Case {
            std::string path;
            int error;
        };
        // Windows says "path not found" for a name below a file, where POSIX says ENOTDIR.
        for (const Case& item : { Case { root / "missing", ENOENT }, Case { root / "file", ENOTDIR },
                 Case { root / "file\\below", ENOENT }, Case { "", ENOENT } }) {
            SCOPED_TRACE(item.path);
            const auto names = listSubfolders(item.path);
            const auto check = checkFolder(item.path);
            ASSERT_FALSE(names.ok());
            ASSERT_FALSE(check.ok());
            EXPECT_EQ(names.error().code, item.error);
            EXPECT_EQ(check.error().code, item.error);
            // An empty path adds no name, giving "(opening folder; Windows error "; any other path
            // follows the words after a space.
            const std::string named = item.path.empty() ? "" : " " + item.path;
            EXPECT_NE(check.error().description.find("(opening folder" + named + "; Windows error "),
                std::string::npos)
                << check.error().description;
        }
        // The same root succeeds, so the failures above come from the paths rather than the
        // folder.
        EXPECT_TRUE(checkFolder(root.path()).ok());
    }

    TEST(FolderPaths, ChildChainAndLeafWithDriveRootsAndShares)
    {
        struct Case {
            std::string path;
            std::vector<std::string> chain;
            std::string leaf;
        };
        // Each chain lists every ancestor from the root down. A trailing separator is dropped,
        // forward slashes become backslashes, a share's root is server plus share, and a drive
        // root is its own leaf.
        const std::vector<Case> cases {
            { "C:\\", { "C:\\" }, "C:\\" },
            { "C:\\Users", { "C:\\", "C:\\Users" }, "Users" },
            { "C:\\Users\\J\xc3\xbcrgen\\", { "C:\\", "C:\\Users", "C:\\Users\\J\xc3\xbcrgen" },
                "J\xc3\xbcrgen" },
            { "d:/data/x", { "d:\\", "d:\\data", "d:\\data\\x" }, "x" },
            { "\\\\server\\share\\docs", { "\\\\server\\share", "\\\\server\\share\\docs" }, "docs" },
        };
        for (const Case& item : cases) {
            SCOPED_TRACE(item.path);
            EXPECT_EQ(pathChain(item.path), item.chain);
            EXPECT_EQ(leafName(item.path), item.leaf);
        }
        // childPath adds a backslash only when the parent lacks one, so a bare "c:" gets one too.
        EXPECT_EQ(childPath("C:\\", "Windows"), "C:\\Windows");
        EXPECT_EQ(childPath("C:\\Windows", "System32"), "C:\\Windows\\System32");
        EXPECT_EQ(childPath("c:", "x"), "c:\\x");
    }

} // namespace
} // namespace dirvek::test
