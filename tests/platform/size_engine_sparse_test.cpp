// SPDX-License-Identifier: MIT
// Sums past what 64 bits hold: sparse files of the largest size a file may
// have (2^63 - 1 bytes) take a folder there with three files.
#include "platform/size_engine.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace dirvek::test {
namespace {

    using platform::EngineOptions;
    using platform::MeasureControl;
    using platform::measureFolder;
    using platform::measureFolderTree;

    // The largest 64-bit value with moreThan set is what every sum too large to hold is expected
    // to read. Here that is the whole root, folder a and both progress counters.
    constexpr SizeSum kPast64Bits { 18446744073709551615ULL, true };

    std::string describe(const SizeSum& size)
    {
        // Sums are compared as text, so the value and the flag are checked together and a mismatch
        // shows both. For example, { 5, true } reads "more than 5".
        return (size.moreThan ? "more than " : "") + std::to_string(size.value);
    }

    // a: three files of 2^63 - 1 bytes, one of them in a/b and one also linked
    // from c; d: a small file. Wrapped, a came out as 2^63 - 3, smaller than a/b.
    TEST(SparseSums, FoldersPast64BitsAreMoreThanTheLargestEverywhere)
    {
        const std::unique_ptr<TempFolder> root = folderForLargestFiles();
        // A null folder means no place takes files of this length, so the test is skipped rather
        // than failed.
        if (!root)
            GTEST_SKIP() << "neither $TMPDIR (or /tmp) nor /dev/shm takes files of 2^63 - 1 bytes";
        makeFolder(*root / "a");
        makeFolder(*root / "a/b");
        makeFolder(*root / "c");
        makeFolder(*root / "d");
        makeSparseFile(*root / "a/f1", kLargestFile);
        makeSparseFile(*root / "a/f2", kLargestFile);
        makeSparseFile(*root / "a/b/f3", kLargestFile);
        // c/link names the same file as a/f1, so c measured alone holds one largest file, while
        // the root's sum stays past 64 bits through f1, f2 and f3.
        makeHardLink(*root / "a/f1", *root / "c/link");
        writeFile(*root / "d/small", 1000);
        // The helpers report failures through gtest assertions; a failed build stops here instead
        // of measuring a partial tree.
        ASSERT_FALSE(HasFatalFailure());

        struct Expected {
            std::string path;
            SizeSum size;
        };
        // Listed in the order the depth-2 tree measurement must give them, with each folder before
        // those below it.
        const std::vector<Expected> expected {
            { *root / "a", kPast64Bits },
            { *root / "a/b", kLargestFile },
            { *root / "c", kLargestFile },
            { *root / "d", 1000 },
        };
        for (const int threads : { 1, 2, 12 }) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            MeasureControl control;
            const auto whole = measureFolder(root->path(), &control, EngineOptions { threads });
            ASSERT_TRUE(whole.ok()) << whole.error().description;
            EXPECT_EQ(describe(whole->size.length), describe(kPast64Bits));
            EXPECT_EQ(describe(control.progress.size.length.load()), describe(kPast64Bits));

            MeasureControl treeControl;
            // Depth 2 reaches a/b, so folder a is past 64 bits while its own listed subfolder is
            // not.
            const auto tree = measureFolderTree(root->path(), 2, &treeControl, EngineOptions { threads });
            ASSERT_TRUE(tree.ok()) << tree.error().description;
            EXPECT_EQ(describe(tree->whole.size.length), describe(kPast64Bits));
            EXPECT_EQ(describe(treeControl.progress.size.length.load()), describe(kPast64Bits));
            ASSERT_EQ(tree->folders.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                SCOPED_TRACE(expected[i].path);
                EXPECT_EQ(tree->folders[i].path, expected[i].path);
                EXPECT_EQ(describe(tree->folders[i].size.length), describe(expected[i].size));
                // Measured with no control, each folder alone must give the same sum, flag
                // included, as its entry in the tree.
                const auto alone = measureFolder(expected[i].path, nullptr, EngineOptions { threads });
                ASSERT_TRUE(alone.ok()) << alone.error().description;
                EXPECT_EQ(describe(alone->size.length), describe(expected[i].size));
            }
        }
    }

} // namespace
} // namespace dirvek::test
