// SPDX-License-Identifier: MIT
// The engine's totals against an independent walker (find) on trees built
// for each case, and the edges of what gets measured.
#include "platform/size_engine.h"
#include "tests/platform/fault_injection.h"
#include "tests/platform/tree_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/mount.h>

namespace dirvek::test {
namespace {

    using platform::EngineOptions;
    using platform::MeasureControl;
    using platform::measureFolder;

    // Used for sparse lengths of several GiB, built as multiples of 2^30 bytes.
    constexpr std::uint64_t GiB = 1024ULL * 1024 * 1024;

    // The name serves as the test name and as the printed parameter, and build fills a fresh
    // TempFolder before both the engine and the reference walker run on it.
    struct TreeCase {
        const char* name;
        std::function<void(const TempFolder&)> build;
    };

    // a/shared gets four names across three folders, one of them two levels down, and c/pair gets
    // a second name at the top. The totals therefore depend on how a file with several names is
    // counted, and the engine must agree with the reference on it.
    void buildHardLinks(const TempFolder& root)
    {
        for (const char* folder : { "a", "b", "c", "c/deeper" })
            makeFolder(root / folder);
        writeFile(root / "a/shared", 1000);
        makeHardLink(root / "a/shared", root / "a/same_folder_link");
        makeHardLink(root / "a/shared", root / "b/other_folder_link");
        makeHardLink(root / "a/shared", root / "c/deeper/deep_link");
        writeFile(root / "b/own", 777);
        writeFile(root / "c/pair", 4096);
        makeHardLink(root / "c/pair", root / "pair_at_top");
    }

    // Builds link loops, a link to its own folder, one to the parent, an absolute link out of the
    // tree and a dangling one. Following any of them would count files twice, leave the tree or
    // never end.
    void buildSymlinks(const TempFolder& root)
    {
        makeFolder(root / "real");
        writeFile(root / "real/file", 500);
        makeSymlink("real/file", root / "link_to_file");
        makeSymlink("real", root / "link_to_folder");
        makeSymlink("loop_b", root / "loop_a");
        makeSymlink("loop_a", root / "loop_b");
        makeSymlink(".", root / "real/self");
        makeSymlink("..", root / "real/up");
        makeSymlink("/usr", root / "outside");
        makeSymlink("nowhere", root / "dangling");
    }

    // Lengths of several GiB take little space, and one is a GiB multiple plus a single byte, so
    // length and onDisk are checked apart.
    void buildSparseFiles(const TempFolder& root)
    {
        makeSparseFile(root / "five_gib", 5 * GiB);
        makeFolder(root / "more");
        makeSparseFile(root / "more/three_gib_and_a_byte", 3 * GiB + 1);
    }

    // Where the two measures part most: a sparse file far longer than the
    // space it takes, a file of a few bytes taking a whole block, and links.
    void buildLengthAndSpaceApart(const TempFolder& root)
    {
        // tiny and four_gib each also get a second name in the other folder, and a symbolic link
        // points at each.
        makeFolder(root / "sparse");
        makeSparseFile(root / "sparse/four_gib", 4 * GiB);
        writeFile(root / "tiny", 5);
        makeHardLink(root / "tiny", root / "sparse/tiny_again");
        makeHardLink(root / "sparse/four_gib", root / "four_gib_again");
        makeSymlink("tiny", root / "link_to_tiny");
        makeSymlink("sparse", root / "link_to_sparse");
    }

    void buildOddNames(const TempFolder& root)
    {
        // A zero-length file still counts as a file, adding nothing to either measure.
        writeFile(root / "empty", 0);
        writeFile(root / "Ünïcödé 文件", 321);
        makeFolder(root / "📁 папка");
        writeFile(root / "📁 папка/ζ", 17);
        // Names with a newline, or with bytes that are not UTF-8, must be walked like any other.
        writeFile(root / "new\nline", 12);
        writeFile(root / "\xff\xfe not utf-8", 9);
        makeFolder(root / ".hidden");
        writeFile(root / ".hidden/.dotfile", 44);
    }

    // The total must match the reference even though the deepest paths are too long to hand whole
    // to a single system call.
    void buildDeepChain(const TempFolder& root)
    {
        // 5,000 levels of "level/" are 30,000 bytes of path, far beyond PATH_MAX.
        makeChain(root.path(), "level", 5000, 3);
    }

    void buildWideFolder(const TempFolder& root)
    {
        makeFolder(root / "wide");
        // Creates 50,000 sparse files in one folder, with lengths cycling through 1..5000. For
        // example, f4999 is 5000 bytes and f5000 is 1 byte again.
        for (int i = 0; i < 50000; ++i)
            makeSparseFile(root / ("wide/f" + std::to_string(i)), static_cast<std::uint64_t>(i % 5000 + 1));
    }

    void buildBushyTree(const TempFolder& root)
    {
        // Enough folders that every worker gets some and steals some.
        for (int i = 0; i < 40; ++i) {
            // 40 top folders of 25 subfolders each make 1,000 in all. The file in t<i>/s<j> is
            // i*100 + j bytes long, so t3/s7/f is 307.
            const std::string top = root / ("t" + std::to_string(i));
            makeFolder(top);
            for (int j = 0; j < 25; ++j) {
                const std::string sub = top + "/s" + std::to_string(j);
                makeFolder(sub);
                writeFile(sub + "/f", static_cast<std::uint64_t>(i * 100 + j));
            }
        }
        // The same file is reached through the first and the last top folder, two separate
        // branches of the walk.
        makeHardLink(root / "t0/s1/f", root / "t39/s24/linked");
    }

    // gtest prints the parameter with this instead of dumping its bytes, so failures name the
    // case.
    void PrintTo(const TreeCase& item, std::ostream* out)
    {
        *out << item.name;
    }

    class EngineTotals : public testing::TestWithParam<TreeCase> { };

    TEST_P(EngineTotals, MatchIndependentWalkWithAnyThreadCount)
    {
        TempFolder root;
        GetParam().build(root);
        ASSERT_FALSE(HasFatalFailure());
        // The independent walker's totals are taken once and compared with every run below.
        const ReferenceTotals reference = referenceTotals(root.path());

        struct Run {
            int threads;
            bool hideEntryTypes; // as on file systems that leave d_type unknown
        };
        // Three thread counts run with entry types, and a second 3-thread run hides them, so each
        // entry's kind must be found another way.
        for (const Run run : { Run { 1, false }, Run { 3, false }, Run { 16, false }, Run { 3, true } }) {
            SCOPED_TRACE(
                "threads " + std::to_string(run.threads) + (run.hideEntryTypes ? ", no entry types" : ""));
            // Only the hiding of entry types is set here, and the scope lives for this iteration
            // only.
            FaultScope types({}, {}, run.hideEntryTypes);
            MeasureControl control;
            const auto result = measureFolder(root.path(), &control, EngineOptions { run.threads });
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_EQ(result->size.length.value, reference.bytes);
            EXPECT_EQ(result->size.onDisk.value, reference.allocated);
            // A finished walk with no faults must be neither cancelled nor short of any folder.
            EXPECT_FALSE(result->cancelled);
            EXPECT_EQ(result->unreadableFolders, 0u);
            // The progress counters, read after the call, must have reached the same totals as the
            // result.
            EXPECT_EQ(control.progress.size.length.load(), reference.bytes);
            EXPECT_EQ(control.progress.size.onDisk.load(), reference.allocated);
            EXPECT_EQ(control.progress.files.load(), reference.files);
            EXPECT_EQ(control.progress.folders.load(), reference.folders);
            // rfind(path, 0) == 0 is a prefix test, so the last folder reported must lie inside
            // the measured root.
            EXPECT_EQ(control.progress.currentFolder().rfind(root.path(), 0), 0u)
                << control.progress.currentFolder();
        }
    }

    // The last argument names each instance after its case, e.g.
    // Trees/EngineTotals.MatchIndependentWalkWithAnyThreadCount/ChainDeeperThanPathMax.
    INSTANTIATE_TEST_SUITE_P(Trees, EngineTotals,
        testing::Values(TreeCase { "HardLinksInsideAndAcrossFolders", buildHardLinks },
            TreeCase { "SymbolicLinksNeverFollowed", buildSymlinks },
            TreeCase { "SparseFilesOfSeveralGiB", buildSparseFiles },
            TreeCase { "LengthAndSpaceApart", buildLengthAndSpaceApart },
            TreeCase { "EmptyHiddenAndOddlyNamedFiles", buildOddNames },
            TreeCase { "ChainDeeperThanPathMax", buildDeepChain },
            TreeCase { "FolderOf50000Files", buildWideFolder },
            TreeCase { "BushyTreeWithLinkAcrossBranches", buildBushyTree }),
        [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

    TEST(Engine, SameTotalWhateverThePathSpelling)
    {
        TempFolder root;
        buildHardLinks(root);
        const ReferenceTotals reference = referenceTotals(root.path());
        // The measured path itself may be a symbolic link: it is followed.
        TempFolder elsewhere;
        // The link lives in another TempFolder, so it is not itself part of the measured tree.
        makeSymlink(root.path(), elsewhere / "link_to_root");
        // Trailing slashes, "." and "..", and doubled slashes all resolve to the same folder.
        // "a/.." works only because a exists.
        for (const std::string& spelling : { root.path(), root.path() + "/", root.path() + "/./",
                 root.path() + "/a/..", root.path() + "//b/../", elsewhere / "link_to_root" }) {
            const auto result = measureFolder(spelling);
            ASSERT_TRUE(result.ok()) << spelling << ": " << result.error().description;
            EXPECT_EQ(result->size.length.value, reference.bytes) << spelling;
        }
    }

    TEST(Engine, FolderThatCannotBeOpenedFailsWithItsErrorNumber)
    {
        TempFolder root;
        writeFile(root / "plain_file", 10);
        makeSymlink("nowhere", root / "dangling");
        struct Case {
            std::string path;
            int error;
        };
        // The expected errors are: a missing name gives ENOENT, and a plain file gives ENOTDIR.
        // The dangling link gives ENOENT because it is followed to a missing target, and a path
        // through a file gives ENOTDIR.
        for (const Case& item : { Case { root / "missing", ENOENT }, Case { root / "plain_file", ENOTDIR },
                 Case { root / "dangling", ENOENT }, Case { root / "plain_file/below", ENOTDIR } }) {
            const auto result = measureFolder(item.path);
            ASSERT_FALSE(result.ok()) << item.path;
            EXPECT_EQ(result.error().code, item.error) << item.path;
            // The description must contain the path exactly as it was given.
            EXPECT_NE(result.error().description.find(item.path), std::string::npos)
                << result.error().description;
        }
    }

    // A folder's size is the size on its own drive: file systems mounted below
    // it are walked only when asked for, and kernel pseudo file systems never.
    TEST(Engine, StaysOnItsDriveUnlessAskedToCrossMountsAndNeverEntersKernelOnes)
    {
        TempFolder root;
        for (const char* folder : { "proc", "sys", "ram", "ramfs", "data", "mirror" })
            makeFolder(root / folder);
        // Bytes in the plain top file, in the tmpfs file and in the folder that is later bound a
        // second time.
        const std::uint64_t top = 100, inRam = 2000, inData = 300;
        MountGuard mounts;
        // Mounting needs privileges, so without them the test is skipped. Once the first mount
        // works, a later mount failing is a real failure.
        if (!mounts.mount("proc", root / "proc", "proc", 0))
            GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
        ASSERT_TRUE(mounts.mount("sysfs", root / "sys", "sysfs", 0)) << std::strerror(errno);
        ASSERT_TRUE(mounts.mount("tmpfs", root / "ram", "tmpfs", 0)) << std::strerror(errno);
        // ramfs is read until getdents returns 0, not trusted to fill every read.
        ASSERT_TRUE(mounts.mount("ramfs", root / "ramfs", "ramfs", 0)) << std::strerror(errno);
        writeFile(root / "top", top);
        writeFile(root / "ram/file", inRam);
        // Enough long names that each file system hands them out over several reads.
        const std::uint64_t manyFiles = 3000;
        // Creates 3,000 one-byte sparse files in each of tmpfs and ramfs, named with 60 'n's plus
        // a number.
        for (const std::string many : { "ram/many", "ramfs/many" }) {
            makeFolder(root / many);
            for (std::uint64_t i = 0; i < manyFiles; ++i)
                makeSparseFile(root / (many + "/" + std::string(60, 'n') + std::to_string(i)), 1);
        }
        writeFile(root / "data/file", inData);
        // A bind mount shows the same folder twice; like du, the walk counts it twice.
        ASSERT_TRUE(mounts.mount(root / "data", root / "mirror", nullptr, MS_BIND)) << std::strerror(errno);

        struct Case {
            const char* name;
            bool crossMounts;
            std::uint64_t bytes;
        };
        // OwnDrive expects 100 + 300 = 400, since proc, sys, ram, ramfs and mirror all lie on
        // other mounts. CrossMounts expects 100 + 2000 + 2*3000 + 2*300 = 8,700: proc and sysfs
        // add nothing, and data is counted again through mirror.
        for (const Case& item : { Case { "OwnDrive", false, top + inData },
                 Case { "CrossMounts", true, top + inRam + 2 * manyFiles + 2 * inData } }) {
            SCOPED_TRACE(item.name);
            EngineOptions options;
            options.crossMounts = item.crossMounts;
            const auto result = measureFolder(root.path(), nullptr, options);
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_EQ(result->size.length.value, item.bytes);
            EXPECT_EQ(result->unreadableFolders, 0u);
            // The same rule in a tree measurement: a mount point below is no folder of the drive.
            const auto tree = measureFolderTree(root.path(), 1, nullptr, options);
            ASSERT_TRUE(tree.ok()) << tree.error().description;
            EXPECT_EQ(tree->whole.size.length.value, item.bytes);
            // At depth 1, ram is listed only when mounts are crossed.
            const bool ramListed = std::any_of(tree->folders.begin(), tree->folders.end(),
                [&](const FolderTotal& folder) { return folder.path == root / "ram"; });
            EXPECT_EQ(ramListed, item.crossMounts);
        }
    }

    TEST(Engine, KernelFileSystemMeasuredDirectlyIsEmpty)
    {
        // Measured as the root itself, a kernel file system is still opened and gives 0 bytes.
        const auto result = measureFolder("/proc");
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result->size.length.value, 0u);
    }

} // namespace
} // namespace dirvek::test
