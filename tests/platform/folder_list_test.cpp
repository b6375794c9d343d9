// SPDX-License-Identifier: MIT
#include "platform/folder_list.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dirvek::test {
namespace {

using platform::checkFolder;
using platform::listSubfolders;

TEST(FolderList, SubfoldersInCaseInsensitiveOrderWithHiddenOnesAndNoLinks)
{
    TempFolder root;
    for (const char* name : {"beta", "alpha", "Alpha", ".hidden", "Zeta", "\xff\xfe raw bytes", "_under", "10"})
        makeFolder(root / name);
    writeFile(root / "a_file", 1);
    makeSymlink("alpha", root / "link_to_folder");
    makeSymlink("a_file", root / "link_to_file");
    makeSymlink("nowhere", root / "dangling");

    const auto names = listSubfolders(root.path());
    ASSERT_TRUE(names.ok()) << names.error().description;
    // "Alpha" and "alpha" differ only in case: their raw bytes settle the order.
    const std::vector<std::string> expected{".hidden", "10", "_under", "Alpha", "alpha", "beta", "Zeta",
                                            "\xff\xfe raw bytes"};
    EXPECT_EQ(*names, expected);
}

TEST(FolderList, EmptyFolderHasNoSubfolders)
{
    TempFolder root;
    const auto names = listSubfolders(root.path());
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
    for (const Case& item : {Case{root / "missing", ENOENT}, Case{root / "file", ENOTDIR},
                             Case{root / "file/below", ENOTDIR}}) {
        const auto names = listSubfolders(item.path);
        ASSERT_FALSE(names.ok()) << item.path;
        EXPECT_EQ(names.error().code, item.error) << item.path;
        const auto check = checkFolder(item.path);
        ASSERT_FALSE(check.ok()) << item.path;
        EXPECT_EQ(check.error().code, item.error) << item.path;
        EXPECT_NE(check.error().description.find(item.path), std::string::npos) << check.error().description;
    }
    EXPECT_TRUE(checkFolder(root.path()).ok());
}

TEST(FolderPaths, ChildPath)
{
    struct Case {
        std::string parent, name, expected;
    };
    for (const Case& item : {Case{"/a", "b", "/a/b"}, Case{"/", "b", "/b"}, Case{"/a/", "b", "/a/b"},
                             Case{"/a/b", "c d", "/a/b/c d"}}) {
        EXPECT_EQ(platform::childPath(item.parent, item.name), item.expected) << item.parent << " + " << item.name;
    }
}

TEST(FolderPaths, PathChainFromTheRootDown)
{
    struct Case {
        std::string path;
        std::vector<std::string> expected;
    };
    for (const Case& item : {Case{"/", {"/"}}, Case{"/a", {"/", "/a"}}, Case{"/a/b", {"/", "/a", "/a/b"}},
                             Case{"/a/b/", {"/", "/a", "/a/b"}}, Case{"/a//b", {"/", "/a", "/a/b"}}}) {
        EXPECT_EQ(platform::pathChain(item.path), item.expected) << item.path;
    }
}

TEST(FolderPaths, LeafName)
{
    struct Case {
        std::string path, expected;
    };
    for (const Case& item : {Case{"/", "/"}, Case{"/a", "a"}, Case{"/a/b c", "b c"}, Case{"/a/b/", "b"}}) {
        EXPECT_EQ(platform::leafName(item.path), item.expected) << item.path;
    }
}

} // namespace
} // namespace dirvek::test
