// SPDX-License-Identifier: MIT
#include "platform/folder_list.h"
#include "platform/folder_order.h"
#include "tests/platform/fault_injection.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

namespace dirvek::test {
namespace {

    using platform::checkFolder;
    using platform::listSubfolders;

    TEST(FolderList, SubfoldersInCaseInsensitiveOrderWithHiddenOnesAndNoLinks)
    {
        TempFolder root;
        // Two names that differ only in case, a hidden name, a digit, an underscore and a name
        // with bytes beyond ASCII exercise each step of the folder order.
        for (const char* name :
            { "beta", "alpha", "Alpha", ".hidden", "Zeta", "\xff\xfe raw bytes", "_under", "10" })
            makeFolder(root / name);
        writeFile(root / "a_file", 1);
        // None of the three links appear in expected, not even the one pointing at a folder, so
        // links are never listed as subfolders.
        makeSymlink("alpha", root / "link_to_folder");
        makeSymlink("a_file", root / "link_to_file");
        makeSymlink("nowhere", root / "dangling");
        // "Alpha" and "alpha" differ only in case: their raw bytes settle the order.
        const std::vector<std::string> expected { ".hidden", "10", "_under", "Alpha", "alpha", "beta", "Zeta",
            "\xff\xfe raw bytes" };

        // Without entry types, as some file systems read, each entry is looked up.
        for (const bool hideEntryTypes : { false, true }) {
            SCOPED_TRACE(hideEntryTypes ? "no entry types" : "entry types");
            // With no faults, the scope only routes and counts calls; with hideEntryTypes, every
            // entry arrives as DT_UNKNOWN, and the listing must look up each name itself to find
            // the same folders.
            FaultScope seam({}, {}, hideEntryTypes);
            const auto names = listSubfolders(root.path());
            ASSERT_TRUE(names.ok()) << names.error().description;
            EXPECT_EQ(*names, expected);
            EXPECT_GT(seam.calls(), 0); // the listing goes through the system-call table
            // Every handle opened through the table must be closed through it before the listing
            // returns.
            EXPECT_EQ(seam.openHandles(), 0);
        }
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
        // "file/below" passes through a regular file, so the expected error is ENOTDIR, not
        // ENOENT.
        for (const Case& item : { Case { root / "missing", ENOENT }, Case { root / "file", ENOTDIR },
                 Case { root / "file/below", ENOTDIR } }) {
            const auto names = listSubfolders(item.path);
            ASSERT_FALSE(names.ok()) << item.path;
            EXPECT_EQ(names.error().code, item.error) << item.path;
            const auto check = checkFolder(item.path);
            ASSERT_FALSE(check.ok()) << item.path;
            EXPECT_EQ(check.error().code, item.error) << item.path;
            // The failing path must appear in the description, not just the number in code.
            EXPECT_NE(check.error().description.find(item.path), std::string::npos)
                << check.error().description;
        }
        EXPECT_TRUE(checkFolder(root.path()).ok());
    }

    TEST(FolderList, FailuresOfTheSystemCallsReachTheCaller)
    {
        TempFolder root;
        makeFolder(root / "listed");
        makeFolder(root / "listed/sub");
        const std::string path = root / "listed";
        struct Case {
            const char* name;
            Fault fault;
            int listError; // 0: the listing succeeds
            int checkError;
        };
        using Call = Fault::Call;
        // checkFolder only opens the folder, so read faults leave it at 0; a thrown std::bad_alloc
        // must reach the caller as ENOMEM rather than as an exception.
        for (const Case& item : { Case { "OpenDenied", { Call::openAt, "listed", EACCES }, EACCES, EACCES },
                 Case { "ReadFails", { Call::readEntries, "listed", EIO }, EIO, 0 },
                 Case { "OpenRunsOutOfMemory", { Call::openAt, "listed", 0, 0, true }, ENOMEM, ENOMEM },
                 Case { "ReadRunsOutOfMemory", { Call::readEntries, "listed", 0, 0, true }, ENOMEM, 0 } }) {
            SCOPED_TRACE(item.name);
            // times is left at 0, so every matching call fails, including any retry.
            FaultScope faults({ item.fault });
            const auto names = listSubfolders(path);
            EXPECT_EQ(names.ok() ? 0 : names.error().code, item.listError);
            if (!names.ok()) {
                EXPECT_NE(names.error().description.find(path), std::string::npos)
                    << names.error().description;
            }
            const auto check = checkFolder(path);
            EXPECT_EQ(check.ok() ? 0 : check.error().code, item.checkError);
            EXPECT_GT(faults.injected(), 0);
            // On the read cases, the folder was already open when the read failed; this checks
            // that the failure path still closes it.
            EXPECT_EQ(faults.openHandles(), 0);
        }
    }

    TEST(FolderPaths, ChildPath)
    {
        struct Case {
            std::string parent, name, expected;
        };
        // A root parent and a parent with a trailing slash must not yield a doubled slash.
        for (const Case& item : { Case { "/a", "b", "/a/b" }, Case { "/", "b", "/b" },
                 Case { "/a/", "b", "/a/b" }, Case { "/a/b", "c d", "/a/b/c d" } }) {
            EXPECT_EQ(platform::childPath(item.parent, item.name), item.expected)
                << item.parent << " + " << item.name;
        }
    }

    TEST(FolderPaths, PathChainFromTheRootDown)
    {
        struct Case {
            std::string path;
            std::vector<std::string> expected;
        };
        // A trailing slash is dropped and a doubled slash collapsed before the chain is built.
        for (const Case& item :
            { Case { "/", { "/" } }, Case { "/a", { "/", "/a" } }, Case { "/a/b", { "/", "/a", "/a/b" } },
                Case { "/a/b/", { "/", "/a", "/a/b" } }, Case { "/a//b", { "/", "/a", "/a/b" } } }) {
            EXPECT_EQ(platform::pathChain(item.path), item.expected) << item.path;
        }
    }

    TEST(FolderPaths, LeafName)
    {
        struct Case {
            std::string path, expected;
        };
        // The root's leaf is "/" itself; a trailing slash is ignored.
        for (const Case& item :
            { Case { "/", "/" }, Case { "/a", "a" }, Case { "/a/b c", "b c" }, Case { "/a/b/", "b" } }) {
            EXPECT_EQ(platform::leafName(item.path), item.expected) << item.path;
        }
    }

    TEST(FolderOrder, LettersWithoutCaseThenLengthThenRawBytes)
    {
        struct Case {
            std::string a, b;
            bool aFirst;
        };
        // Bytes beyond ASCII (UTF-8 included) compare as unsigned values.
        for (const Case& item : { Case { "a", "B", true }, Case { "B", "a", false },
                 Case { "ab", "ABC", true }, Case { "ABC", "ab", false }, Case { "Alpha", "alpha", true },
                 Case { "alpha", "Alpha", false }, Case { "same", "same", false }, Case { "_", "a", true },
                 Case { "Z", "_", false }, Case { "z", "\xc3\xa9", true }, Case { "\xff", "\x7f", false },
                 Case { "", "a", true } }) {
            // "ab" before "ABC" shows letters are compared without case first, then length;
            // "Alpha" before "alpha" shows raw bytes settle full ties; "_" before both "a" and "Z"
            // places the underscore ahead of every letter; "same" against itself is false, so the
            // order is strict.
            EXPECT_EQ(platform::folderNameLess(item.a, item.b), item.aFirst) << item.a << " < " << item.b;
        }
    }

} // namespace
} // namespace dirvek::test

namespace dirvek::test {
namespace {

    // A folder whose file system stopped answering, made through the seam.
    TEST(FolderListWithin, AFolderThatDoesNotAnswerFailsInTimeAndIsNotWaitedOnAgain)
    {
        TempFolder root;
        for (const char* name : { "stuck", "stuck/below", "fine", "fine/sub" })
            makeFolder(root / name);
        // Silent folders remembered by earlier tests would change the outcome, so the memory is
        // cleared here and again at the end.
        platform::forgetSilentFoldersForTesting();
        // The first fault hangs every read of "stuck"; the second hangs the open of "below", so
        // any attempt to reach stuck/below blocks its thread until the process ends.
        FaultScope seam({ { Fault::Call::readEntries, "stuck", 0, 0, false, true },
            { Fault::Call::openAt, "below", 0, 0, false, true } });
        // Short for the folder that hangs, which only the limit ends; long for
        // those that answer, so that a busy machine does not make them silent.
        const auto stuckLimit = std::chrono::milliseconds(200);
        const auto limit = std::chrono::seconds(10);

        // Only the 200 ms limit ends this call, since the hung read never returns.
        const auto listed = platform::listSubfoldersWithin(root / "stuck", stuckLimit);
        ASSERT_FALSE(listed.ok());
        EXPECT_EQ(listed.error().code, ETIMEDOUT);
        EXPECT_NE(listed.error().description.find(root / "stuck"), std::string::npos)
            << listed.error().description;

        // Below it, nothing is asked: opening "below" would hang for good.
        const auto below = platform::checkFolderWithin(root / "stuck/below", std::chrono::minutes(10));
        // The ten-minute limit never comes into play: the folder below a silent one fails at once
        // with ETIMEDOUT, so the test finishes quickly.
        ASSERT_FALSE(below.ok());
        EXPECT_EQ(below.error().code, ETIMEDOUT);

        // Other folders, and a name that merely starts alike, still answer.
        makeFolder(root / "stuckling");
        // "stuckling" begins like "stuck", so a prefix match on silent paths would wrongly fail it
        // here.
        EXPECT_TRUE(platform::checkFolderWithin(root / "stuckling", limit).ok());
        const auto fine = platform::listSubfoldersWithin(root / "fine", limit);
        ASSERT_TRUE(fine.ok()) << fine.error().description;
        EXPECT_EQ(*fine, std::vector<std::string> { "sub" });
        // A missing folder answers with its own error, ENOENT, not a timeout.
        const auto missing = platform::checkFolderWithin(root / "missing", limit);
        ASSERT_FALSE(missing.ok());
        EXPECT_EQ(missing.error().code, ENOENT);
        platform::forgetSilentFoldersForTesting();
    }

} // namespace
} // namespace dirvek::test
