// SPDX-License-Identifier: MIT
// The tree measurement against what separate calls give: listSubfolders()
// for which folders are listed and in what order, measureFolder() of each for
// its total, on trees built for each case and with faults injected.
#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "tests/platform/fault_injection.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace dirvek::test {
namespace {

    using platform::EngineOptions;
    using platform::MeasureControl;
    using platform::measureFolder;
    using platform::measureFolderTree;

    // One line per folder, so that a mismatch shows which folder and which field.
    std::string describe(const FolderTotal& total)
    {
        // Fields appear in a fixed order, and "not opened" appears only for folders that could not
        // be listed.
        return total.path + " | depth " + std::to_string(total.depth) + (total.opened ? "" : " | not opened")
            + " | bytes " + std::to_string(total.size.length.value) + " | allocated "
            + std::to_string(total.size.onDisk.value) + " | unreadable "
            + std::to_string(total.unreadableFolders);
    }

    // A vector of lines compares as a whole, so EXPECT_EQ shows which folders are missing, extra
    // or out of order.
    std::vector<std::string> describe(const std::vector<FolderTotal>& folders)
    {
        std::vector<std::string> lines;
        for (const FolderTotal& total : folders)
            lines.push_back(describe(total));
        return lines;
    }

    // These errors are taken to mean a folder vanished or stopped being a folder. Such folders are
    // dropped rather than reported, matching the count of 0 in TrackedFolderVanished.
    bool vanished(int error)
    {
        return error == ENOENT || error == ENOTDIR || error == ELOOP;
    }

    // The folders below folder down to maxDepth as listSubfolders() lists them,
    // each with what measureFolder() of it alone gives; a folder that cannot be
    // listed is not opened and has nothing listed below it.
    void addSeparateTotals(
        const std::string& folder, int depth, int maxDepth, std::vector<std::string>& lines)
    {
        // The parent must list. An ASSERT here returns only from this level, so callers check
        // HasFatalFailure afterwards.
        const auto names = platform::listSubfolders(folder);
        ASSERT_TRUE(names.ok()) << names.error().description;
        for (const std::string& name : *names) {
            FolderTotal total;
            total.path = platform::childPath(folder, name);
            total.depth = depth;
            // Listing the child again decides whether it opens. Vanished children are skipped; any
            // other failure leaves the child marked not opened, with no sizes filled in and
            // nothing below it listed.
            const auto listed = platform::listSubfolders(total.path);
            if (!listed && vanished(listed.error().code))
                continue;
            total.opened = listed.ok();
            if (total.opened) {
                // The child is measured alone with two threads and no control; its length, space
                // and unreadable count become its expected line.
                const auto alone = measureFolder(total.path, nullptr, EngineOptions { 2 });
                ASSERT_TRUE(alone.ok()) << alone.error().description;
                total.size.length = alone->size.length.value;
                total.size.onDisk = alone->size.onDisk.value;
                total.unreadableFolders = alone->unreadableFolders;
            }
            lines.push_back(describe(total));
            // Depth is 1 at the root's children, so a maxDepth of 3 lists down to root/x/y/z.
            if (total.opened && depth < maxDepth)
                addSeparateTotals(total.path, depth + 1, maxDepth, lines);
        }
    }

    std::vector<std::string> separateTotals(const std::string& root, int maxDepth)
    {
        std::vector<std::string> lines;
        addSeparateTotals(root, 1, maxDepth, lines);
        return lines;
    }

    struct TreeCase {
        const char* name;
        std::function<void(const TempFolder&)> build;
    };

    void PrintTo(const TreeCase& item, std::ostream* out)
    {
        *out << item.name;
    }

    // Each level of a chain holds a file of its own size, so a total that took
    // a level too many or too few is off.
    void buildLevels(const std::string& top, int levels)
    {
        // Level n holds a file of n*10 bytes, so a chain of 4 adds 10 + 20 + 30 + 40 = 100, and
        // any total shows which levels it took.
        std::string folder = top;
        for (int level = 1; level <= levels; ++level) {
            folder += "/level" + std::to_string(level);
            makeFolder(folder);
            writeFile(folder + "/file", static_cast<std::uint64_t>(level * 10));
        }
    }

    void buildLinksInOneTopFolder(const TempFolder& root)
    {
        // a/shared has names in a, a/level1 and a/level1/level2/level3/level4, all inside top
        // folder a, while b holds only its own 7-byte file.
        makeFolder(root / "a");
        makeFolder(root / "b");
        buildLevels(root / "a", 4);
        writeFile(root / "a/shared", 1000);
        makeHardLink(root / "a/shared", root / "a/again");
        makeHardLink(root / "a/shared", root / "a/level1/below");
        makeHardLink(root / "a/shared", root / "a/level1/level2/level3/level4/deepest");
        writeFile(root / "b/own", 7);
    }

    void buildLinksAcrossTopFolders(const TempFolder& root)
    {
        // Builds three four-level chains. a/shared is also named in b/level1, in c five levels
        // down and at the root, and a pair of names joins b and c, so folders at different depths
        // and in different top folders share files.
        for (const char* top : { "a", "b", "c" }) {
            makeFolder(root / top);
            buildLevels(root / top, 4);
        }
        writeFile(root / "a/shared", 1000);
        makeHardLink(root / "a/shared", root / "b/level1/shared_in_b");
        makeHardLink(root / "a/shared", root / "c/level1/level2/level3/level4/shared_in_c");
        makeHardLink(root / "a/shared", root / "at_top");
        writeFile(root / "b/level1/level2/pair", 333);
        makeHardLink(root / "b/level1/level2/pair", root / "c/level1/pair");
        // Long but taking no space, in both measures once per total.
        makeSparseFile(root / "a/level1/sparse", 3ULL << 30);
        // The 3 GiB sparse file also gets a name two levels into c.
        makeHardLink(root / "a/level1/sparse", root / "c/level1/level2/sparse_in_c");
    }

    void buildLinksToFolders(const TempFolder& root)
    {
        makeFolder(root / "real");
        buildLevels(root / "real", 3);
        // Links point to a folder, two levels up, to the folder itself, out of the tree and to
        // nothing. None of them may be listed or entered as a folder.
        makeSymlink("real", root / "link_to_real");
        makeSymlink("../..", root / "real/level1/up_twice");
        makeSymlink(".", root / "real/level1/level2/self");
        makeSymlink("/usr", root / "outside");
        makeSymlink("nowhere", root / "dangling");
    }

    void buildNamesOfEveryCase(const TempFolder& root)
    {
        // Names mix upper and lower case, a leading underscore or dot, non-ASCII letters and
        // numbers. The expected order is whatever listSubfolders gives.
        for (const char* name :
            { "b", "B", "a", "Ab", "aB", "_x", "Zeta", "zz", ".hidden", "Ünï", "10", "9" }) {
            makeFolder(root / name);
            // Each folder's file is as long as its name in bytes; for example, Zeta/f is 4 bytes.
            writeFile(root / (std::string(name) + "/f"), std::strlen(name));
            // Three subfolders under each folder check the order at depth 2 as well.
            for (const char* below : { "y", "X", "x" })
                makeFolder(root / (std::string(name) + "/" + below));
        }
    }

    void buildBushyTree(const TempFolder& root)
    {
        // Enough folders that every worker gets some and steals some.
        for (int i = 0; i < 12; ++i) {
            // 12 top folders of 8 subfolders each, every one holding a two-level chain and a file
            // of i*100 + j bytes (t2/s5/f is 205). The deepest folders lie at depth 4.
            const std::string top = root / ("t" + std::to_string(i));
            makeFolder(top);
            for (int j = 0; j < 8; ++j) {
                const std::string sub = top + "/s" + std::to_string(j);
                makeFolder(sub);
                buildLevels(sub, 2);
                writeFile(sub + "/f", static_cast<std::uint64_t>(i * 100 + j));
            }
        }
        // One file has names in t0/s1, t0/s2 and t11/s7/level1, shared both within one top folder
        // and across two.
        makeHardLink(root / "t0/s1/f", root / "t11/s7/level1/linked");
        makeHardLink(root / "t0/s1/f", root / "t0/s2/linked");
    }

    class TreeTotals : public testing::TestWithParam<TreeCase> { };

    TEST_P(TreeTotals, EachFolderAsMeasuredAloneInListOrder)
    {
        TempFolder root;
        GetParam().build(root);
        ASSERT_FALSE(HasFatalFailure());
        MeasureControl wholeControl;
        // The whole measurement with default options sets the totals and progress counts that
        // every tree run must reproduce.
        const auto whole = measureFolder(root.path(), &wholeControl);
        ASSERT_TRUE(whole.ok()) << whole.error().description;

        struct Run {
            int threads;
            bool hideEntryTypes; // as on file systems that leave d_type unknown
        };
        // 0 is taken as 1; every level reaches the deepest folder of each tree.
        for (const int depth : { 0, 1, 2, 3, 4, platform::kEveryLevel }) {
            // Expected lines come from separate calls, built once per depth, and depth 0 is read
            // as 1 here as well.
            const std::vector<std::string> expected = separateTotals(root.path(), std::max(depth, 1));
            ASSERT_FALSE(HasFatalFailure());
            // Thread counts 1, 2 and 12 run with entry types, and a 2-thread run hides them.
            for (const Run run : { Run { 1, false }, Run { 2, false }, Run { 12, false }, Run { 2, true } }) {
                SCOPED_TRACE("depth " + std::to_string(depth) + ", threads " + std::to_string(run.threads)
                    + (run.hideEntryTypes ? ", no entry types" : ""));
                FaultScope types({}, {}, run.hideEntryTypes);
                MeasureControl control;
                const auto tree
                    = measureFolderTree(root.path(), depth, &control, EngineOptions { run.threads });
                ASSERT_TRUE(tree.ok()) << tree.error().description;
                // The tree's own whole must match the plain measurement exactly, in both measures.
                EXPECT_EQ(tree->whole.size.length.value, whole->size.length.value);
                EXPECT_EQ(tree->whole.size.onDisk.value, whole->size.onDisk.value);
                EXPECT_FALSE(tree->whole.cancelled);
                EXPECT_EQ(tree->whole.unreadableFolders, 0u);
                EXPECT_EQ(describe(tree->folders), expected);
                EXPECT_EQ(control.progress.size.length.load(), whole->size.length.value);
                EXPECT_EQ(control.progress.size.onDisk.load(), whole->size.onDisk.value);
                // File and folder counts match the plain run, so tracking folders adds no extra
                // visits to the progress.
                EXPECT_EQ(control.progress.files.load(), wholeControl.progress.files.load());
                EXPECT_EQ(control.progress.folders.load(), wholeControl.progress.folders.load());
                EXPECT_EQ(control.progress.currentFolder().rfind(root.path(), 0), 0u);
            }
        }
    }

    INSTANTIATE_TEST_SUITE_P(Trees, TreeTotals,
        testing::Values(TreeCase { "HardLinksInsideOneTopFolder", buildLinksInOneTopFolder },
            TreeCase { "HardLinksAcrossTopFolders", buildLinksAcrossTopFolders },
            TreeCase { "LinksToFoldersNeverFollowed", buildLinksToFolders },
            TreeCase { "NamesSortedWithoutRegardToCase", buildNamesOfEveryCase },
            TreeCase { "BushyTreeDeeperThanTheLevels", buildBushyTree }),
        [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

    // root/keep/a, root/top/{locked/{b, inner/c}, mid/deep/below/d, sizes/{nosize, other}, gone/e}.
    void buildFaultTree(const TempFolder& root)
    {
        // Each fault name used below (top, locked, mid, below, nosize, gone) matches exactly one
        // entry in this tree.
        for (const char* folder : { "keep", "top", "top/locked", "top/locked/inner", "top/mid",
                 "top/mid/deep", "top/mid/deep/below", "top/sizes", "top/gone" })
            makeFolder(root / folder);
        writeFile(root / "keep/a", 100);
        writeFile(root / "top/locked/b", 200);
        writeFile(root / "top/locked/inner/c", 300);
        writeFile(root / "top/mid/deep/below/d", 400);
        writeFile(root / "top/sizes/nosize", 50);
        writeFile(root / "top/sizes/other", 60);
        writeFile(root / "top/gone/e", 70);
    }

    // An injected failure on one call for entries of one name, together with the unreadable count
    // the whole measurement must report.
    struct FaultCase {
        const char* name;
        Fault fault;
        std::uint64_t unreadable; // in the whole measurement
    };

    void PrintTo(const FaultCase& item, std::ostream* out)
    {
        *out << item.name;
    }

    class TreeFaults : public testing::TestWithParam<FaultCase> { };

    TEST_P(TreeFaults, CountInTheTotalsAboveTheUnreadableFolder)
    {
        const FaultCase& item = GetParam();
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        // The faults stay active for the plain measurement and for separateTotals, so the listing
        // sees the same failures and marks the same folders not opened.
        FaultScope faults({ item.fault });
        // The single-thread whole run is the reference for which folder and error are reported
        // first.
        const auto whole = measureFolder(root.path(), nullptr, EngineOptions { 1 });
        ASSERT_TRUE(whole.ok()) << whole.error().description;
        ASSERT_EQ(whole->unreadableFolders, item.unreadable);
        // Depth 3 reaches top/mid/deep, while below sits at depth 4 and counts only inside the
        // totals above it.
        const std::vector<std::string> expected = separateTotals(root.path(), 3);
        ASSERT_FALSE(HasFatalFailure());

        for (const int threads : { 1, 2, 12 }) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            const auto tree = measureFolderTree(root.path(), 3, nullptr, EngineOptions { threads });
            ASSERT_TRUE(tree.ok()) << tree.error().description;
            EXPECT_EQ(tree->whole.size.length.value, whole->size.length.value);
            EXPECT_EQ(tree->whole.unreadableFolders, item.unreadable);
            EXPECT_EQ(tree->whole.firstUnreadable, whole->firstUnreadable);
            EXPECT_EQ(tree->whole.firstUnreadableError.code, whole->firstUnreadableError.code);
            EXPECT_EQ(describe(tree->folders), expected);
        }
    }

    using Call = Fault::Call;
    // A failed stat on a file counts as one unreadable folder, while ENOENT on opening gone counts
    // none, because that folder vanished.
    INSTANTIATE_TEST_SUITE_P(Faults, TreeFaults,
        testing::Values(FaultCase { "TopFolderDenied", { Call::openAt, "top", EACCES }, 1 },
            FaultCase { "TrackedFolderDenied", { Call::openAt, "locked", EACCES }, 1 },
            FaultCase { "TrackedFolderReadFails", { Call::readEntries, "locked", EIO }, 1 },
            FaultCase { "FolderBelowTheLevelsDenied", { Call::openAt, "below", EACCES }, 1 },
            FaultCase { "FileSizesDenied", { Call::statAt, "nosize", EACCES }, 1 },
            FaultCase { "TrackedFolderVanished", { Call::openAt, "gone", ENOENT }, 0 }),
        [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

    struct LeftOutCase {
        const char* name;
        // The spelling measured also shapes the expected listed paths, through childPath.
        std::string measured; // the fixture's folder, spelled one way or another
        std::vector<std::string> leftOut;
    };

    TEST(TreeLeftOut, FoldersLeftOutAreNeitherEnteredNorListed)
    {
        TempFolder root;
        for (const char* folder : { "a", "a/skip", "a/skip/deeper", "a/keep", "b", "c" })
            makeFolder(root / folder);
        writeFile(root / "a/skip/deeper/big", 5000);
        writeFile(root / "a/keep/small", 5);
        writeFile(root / "b/in_b", 700);
        writeFile(root / "c/in_c", 30);
        TempFolder elsewhere;
        makeSymlink(root.path(), elsewhere / "link_to_root");
        // The 5,700 bytes under a/skip and b that no case may count.
        const std::uint64_t left = 5000 + 700;

        // Left-out paths are spelled plainly, loosely with doubled slashes, "." and "..", as
        // nested folders, as a path outside the tree, as the root itself and as a relative name,
        // and in the last case the root is reached through a symbolic link.
        for (const LeftOutCase& item :
            { LeftOutCase { "ByTheirPaths", root.path(), { root / "a/skip", root / "b" } },
                LeftOutCase {
                    "SpelledLoosely", root.path() + "/", { root.path() + "//a/./skip/", root / "c/../b" } },
                LeftOutCase { "NestedOutsideAndItselfIgnored", root.path(),
                    { root / "a/skip/deeper", root / "a/skip", root / "b", "/elsewhere/b", root.path(),
                        "b" } },
                LeftOutCase {
                    "MeasuredThroughALink", elsewhere / "link_to_root", { root / "a/skip", root / "b" } } }) {
            SCOPED_TRACE(item.name);
            // Any system call on a left-out folder would fail: none may be made.
            FaultScope faults({ { Call::openAt, "skip", EIO }, { Call::openAt, "b", EIO } });
            // Empty options and depth 2; the left-out list is the fifth argument.
            const auto tree = measureFolderTree(item.measured, 2, nullptr, {}, item.leftOut);
            ASSERT_TRUE(tree.ok()) << tree.error().description;
            EXPECT_EQ(faults.injected(), 0);
            // The whole is the reference less 5,700, so neither the root nor "b" in the third case
            // left anything else out.
            EXPECT_EQ(tree->whole.size.length.value, referenceTotals(root.path()).bytes - left);
            EXPECT_EQ(tree->whole.unreadableFolders, 0u);
            std::vector<std::string> paths;
            for (const FolderTotal& total : tree->folders)
                paths.push_back(total.path);
            std::vector<std::string> expected;
            // Expected paths are joined onto the spelling measured, so results keep that spelling,
            // the link included.
            for (const char* below : { "a", "a/keep", "c" })
                expected.push_back(platform::childPath(item.measured, below));
            EXPECT_EQ(paths, expected);
            ASSERT_EQ(tree->folders.size(), 3u);
            // Folder a holds only a/keep/small once a/skip is left out.
            EXPECT_EQ(tree->folders[0].size.length.value, 5u);
        }
    }

    TEST(TreeLeftOut, OtherDriveBelowIsLeftOutAndKernelFileSystemListedEmpty)
    {
        TempFolder root;
        for (const char* folder : { "a", "a/proc", "a/ram", "drive" })
            makeFolder(root / folder);
        MountGuard mounts;
        if (!mounts.mount("proc", root / "a/proc", "proc", 0))
            GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
        ASSERT_TRUE(mounts.mount("tmpfs", root / "a/ram", "tmpfs", 0)) << std::strerror(errno);
        // drive is a tmpfs of its own and is also left out; the EIO fault on it catches any
        // attempt to open it.
        ASSERT_TRUE(mounts.mount("tmpfs", root / "drive", "tmpfs", 0)) << std::strerror(errno);
        writeFile(root / "a/ram/file", 40);
        writeFile(root / "drive/file", 900);
        writeFile(root / "a/file", 2);

        FaultScope faults({ { Call::openAt, "drive", EIO } });
        // Walking into other mounts, as asked: the left-out drive still is not.
        EngineOptions crossing;
        crossing.crossMounts = true;
        const auto tree = measureFolderTree(root.path(), 2, nullptr, crossing, { root / "drive" });
        ASSERT_TRUE(tree.ok()) << tree.error().description;
        EXPECT_EQ(faults.injected(), 0);
        // 40 bytes in a/ram plus 2 in a; drive's 900 is not counted and proc adds nothing.
        EXPECT_EQ(tree->whole.size.length.value, 42u);
        const auto allocated = [](const std::string& file) {
            // st_blocks counts 512-byte units, so this gives the space a path takes.
            struct stat info { };
            EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
            return static_cast<std::uint64_t>(info.st_blocks) * 512;
        };
        // Folders take their own blocks, as du counts them; the pseudo file system none.
        const std::uint64_t ramSpace = allocated(root / "a/ram") + allocated(root / "a/ram/file");
        // ram's expected space is its own folder blocks plus its file, and a's is that plus a's
        // own blocks and a/file.
        const std::string ram = std::to_string(ramSpace);
        const std::string a = std::to_string(ramSpace + allocated(root / "a") + allocated(root / "a/file"));
        // proc is listed with all zeros, and drive is not listed at all.
        EXPECT_EQ(describe(tree->folders),
            (std::vector<std::string> {
                root / ("a | depth 1 | bytes 42 | allocated " + a + " | unreadable 0"),
                root / "a/proc | depth 2 | bytes 0 | allocated 0 | unreadable 0",
                root / ("a/ram | depth 2 | bytes 40 | allocated " + ram + " | unreadable 0"),
            }));
    }

    TEST(TreeFailure, FailsAsTheMeasurementOfTheFolderDoes)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        struct Case {
            const char* name;
            std::string path;
            std::vector<Fault> faults;
            int error;
        };
        // Missing and NotAFolder fail at the start. The injected fault on opening mid, a tracked
        // folder at depth 2, must fail the whole call with ENOMEM rather than count mid as
        // unreadable.
        for (const Case& item : { Case { "Missing", root / "missing", {}, ENOENT },
                 Case { "NotAFolder", root / "keep/a", {}, ENOTDIR },
                 Case { "AllocationFailsInATrackedFolder", root.path(),
                     { { Call::openAt, "mid", 0, 0, true } }, ENOMEM } }) {
            SCOPED_TRACE(item.name);
            FaultScope faults(item.faults);
            const auto tree = measureFolderTree(item.path, 3, nullptr, EngineOptions { 4 });
            ASSERT_FALSE(tree.ok());
            EXPECT_EQ(tree.error().code, item.error);
            // No folder handle may stay open after a failed call.
            EXPECT_EQ(faults.openHandles(), 0);
        }
    }

} // namespace
} // namespace dirvek::test
