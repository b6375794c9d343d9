// SPDX-License-Identifier: MIT
#include "core/measure/kept_sizes.h"

#include "size_sum_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dirvek {
namespace {

    // Only an opened folder gets sizes: the length as given and 4096 more on disk, so a swap of
    // the two would show; an unopened one keeps the default size.
    FolderTotal folder(const std::string& path, int depth, std::uint64_t length, bool opened = true,
        std::uint64_t unreadable = 0)
    {
        FolderTotal total;
        total.path = path;
        total.depth = depth;
        total.opened = opened;
        if (opened)
            total.size = { length, length + 4096 };
        total.unreadableFolders = unreadable;
        return total;
    }

    // The walk's total uses the same 4096 on-disk margin as folder().
    TreeMeasurement walk(std::uint64_t length, std::vector<FolderTotal> folders)
    {
        TreeMeasurement tree;
        tree.whole.size = { length, length + 4096 };
        tree.folders = std::move(folders);
        return tree;
    }

    // Names every compared field, with "+" when moreThan is set, so a failing vector comparison
    // shows which folder differs and how.
    std::string describe(const FolderTotal& total)
    {
        return total.path + " depth " + std::to_string(total.depth) + (total.opened ? "" : " not opened")
            + " " + std::to_string(total.size.length.value) + "/" + std::to_string(total.size.onDisk.value)
            + (total.size.length.moreThan ? "+" : "") + " unreadable "
            + std::to_string(total.unreadableFolders);
    }

    // Keeps folders down to depth, matching what treeOf gives for that depth limit; the default
    // keeps all of them.
    std::vector<std::string> describe(const std::vector<FolderTotal>& folders, int depth = 1 << 30)
    {
        std::vector<std::string> lines;
        for (const FolderTotal& total : folders) {
            if (total.depth <= depth)
                lines.push_back(describe(total));
        }
        return lines;
    }

    // nullopt when the folder is not kept, so comparing two of these also checks that both or
    // neither are kept.
    std::optional<std::uint64_t> keptLength(KeptSizes& kept, const std::string& path)
    {
        const std::optional<KeptSize> size = kept.find(path);
        return size ? std::optional(size->size.length.value) : std::nullopt;
    }

    // The same walk on each system's spelling of paths: found by the engine's
    // spelling and by others of the same folder, and given back by treeOf()
    // as the engine lists it.
    struct SpellingCase {
        const char* name;
        // Each character here parts names: "/" for Linux, and backslash and slash for Windows.
        const char* separators;
        std::string root;
        std::vector<std::pair<std::string, int>> folders; // as the engine spells them, with their depth
        // Pairs of another spelling and the engine's spelling of the same folder; both must find
        // the same length.
        std::vector<std::pair<std::string, std::string>> otherSpellings; // of which folder
        // Must not be found: byte prefixes of kept names, folders below kept ones that no walk
        // listed, other drives or servers, a relative path and the empty one.
        std::vector<std::string> notKept;

        friend void PrintTo(const SpellingCase& spelling, std::ostream* out) { *out << spelling.name; }
    };

    // Runs the test below once for each SpellingCase, named after it.
    class KeptSizesSpelling : public testing::TestWithParam<SpellingCase> { };

    TEST_P(KeptSizesSpelling, FoundAtEveryDepthAndListedAsTheEngineListedThem)
    {
        const SpellingCase& spelling = GetParam();
        KeptSizes kept(spelling.separators);
        std::vector<FolderTotal> folders;
        for (std::size_t i = 0; i < spelling.folders.size(); ++i) {
            // Lengths 1000, 2000, and so on, and unreadable counts 0, 1, and so on, differ for
            // each folder, so a lookup that lands on the wrong folder fails.
            folders.push_back(
                folder(spelling.folders[i].first, spelling.folders[i].second, 1000 * (i + 1), true, i));
        }
        // One length is only a lower bound, to check that the flag is kept too.
        folders[1].size.length.moreThan = true;
        const TreeMeasurement tree = walk(1, folders);
        kept.keep(spelling.root, tree);

        // The root counts as a kept folder besides those the walk listed.
        EXPECT_EQ(kept.folders(), folders.size() + 1);
        const std::optional<KeptSize> whole = kept.find(spelling.root);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->size, tree.whole.size);
        EXPECT_TRUE(whole->subtreeKept);
        for (const FolderTotal& total : folders) {
            SCOPED_TRACE(total.path);
            const std::optional<KeptSize> size = kept.find(total.path);
            ASSERT_TRUE(size);
            EXPECT_EQ(size->size, total.size);
            EXPECT_EQ(size->unreadableFolders, total.unreadableFolders);
            EXPECT_TRUE(size->subtreeKept);
        }
        for (const auto& [other, same] : spelling.otherSpellings)
            EXPECT_EQ(keptLength(kept, other), keptLength(kept, same)) << other;
        for (const std::string& path : spelling.notKept)
            EXPECT_FALSE(kept.find(path)) << path;

        // 100 is deeper than any case, so the whole walk comes back in the engine's order and
        // spelling.
        const std::optional<TreeMeasurement> listed = kept.treeOf(spelling.root, 100);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->whole.size, tree.whole.size);
        EXPECT_EQ(describe(listed->folders), describe(folders));
        // A limit of 2 drops deeper folders; a limit of 0 still gives a tree, with the root's
        // total and no folders.
        EXPECT_EQ(describe(kept.treeOf(spelling.root, 2)->folders), describe(folders, 2));
        EXPECT_TRUE(kept.treeOf(spelling.root, 0)->folders.empty());
    }

    // Doubled and trailing separators, "/" for backslash on Windows, and "C:" for "C:\\" must all
    // find the same folder. Names match whole, so "/usr/sha" finds nothing though "/usr/share" is
    // kept.
    INSTANTIATE_TEST_SUITE_P(Paths, KeptSizesSpelling,
        testing::Values(SpellingCase { "LinuxRoot", "/", "/",
                            { { "/usr", 1 }, { "/usr/share", 2 }, { "/usr/share/doc", 3 },
                                { "/usr/share/doc/a b", 4 }, { "/usr/lib", 2 }, { "/home", 1 } },
                            { { "/usr/share/", "/usr/share" }, { "//usr//share", "/usr/share" } },
                            { "/us", "/usr/sha", "/usr/share/doc/a", "/home/x", "usr/lib/x" } },
            SpellingCase { "LinuxFolder", "/", "/srv/data",
                { { "/srv/data/x", 1 }, { "/srv/data/x/y", 2 }, { "/srv/data/z", 1 } }, {},
                { "/srv", "/", "/srv/data/y", "" } },
            SpellingCase { "WindowsDrive", "\\/", "C:\\",
                { { "C:\\Users", 1 }, { "C:\\Users\\Zoë", 2 }, { "C:\\Users\\Zoë\\Documents", 3 },
                    { "C:\\Windows", 1 } },
                { { "C:/Users/Zoë", "C:\\Users\\Zoë" }, { "C:", "C:\\" }, { "C:\\Users\\", "C:\\Users" } },
                { "D:\\Users", "C:\\Users\\zo" } },
            SpellingCase { "WindowsShare", "\\/", "\\\\server\\share",
                { { "\\\\server\\share\\x", 1 }, { "\\\\server\\share\\x\\y", 2 } },
                { { "//server/share/x/y", "\\\\server\\share\\x\\y" } },
                { "\\\\server", "\\\\other\\share" } }),
        [](const testing::TestParamInfo<SpellingCase>& info) { return info.param.name; });

    TEST(KeptSizes, ASecondWalkReplacesWhatWasKeptBelowItsFolder)
    {
        KeptSizes kept("/");
        kept.keep("/r",
            walk(900,
                { folder("/r/a", 1, 500), folder("/r/a/x", 2, 300), folder("/r/a/x/deep", 3, 100),
                    folder("/r/b", 1, 50) }));
        // The new walk of /r/a lists only /r/a/y, so everything kept below /r/a from the first
        // walk goes.
        kept.keep("/r/a", walk(700, { folder("/r/a/y", 1, 600) }));

        EXPECT_EQ(keptLength(kept, "/r/a"), 700u);
        EXPECT_EQ(keptLength(kept, "/r/a/y"), 600u);
        EXPECT_FALSE(kept.find("/r/a/x")) << "removed since";
        EXPECT_FALSE(kept.find("/r/a/x/deep"));
        EXPECT_EQ(keptLength(kept, "/r"), 900u) << "the folder above keeps its own walk's number";
        EXPECT_EQ(keptLength(kept, "/r/b"), 50u);
        // /r, /r/a, /r/a/y and /r/b.
        EXPECT_EQ(kept.folders(), 4u);

        kept.keep("/r", walk(2000, { folder("/r/b", 1, 1800), folder("/r/b/new", 2, 1700) }));
        EXPECT_EQ(keptLength(kept, "/r/b"), 1800u);
        EXPECT_EQ(keptLength(kept, "/r/b/new"), 1700u);
        EXPECT_FALSE(kept.find("/r/a"));
        EXPECT_FALSE(kept.find("/r/a/y"));
        // /r, /r/b and /r/b/new; /r/a went because the new walk of /r did not list it.
        EXPECT_EQ(kept.folders(), 3u);
        // Depths and order are those of the newest walk.
        EXPECT_EQ(describe(kept.treeOf("/r", 3)->folders),
            describe({ folder("/r/b", 1, 1800), folder("/r/b/new", 2, 1700) }));
    }

    // Twenty-one walks of the same 300 folders: the memory used must stay within three times that
    // of one walk, the count must stay at 301, and the listing must keep the walk's order.
    TEST(KeptSizes, WalkingTheSameFolderAgainAndAgainTakesNoMoreMemory)
    {
        KeptSizes kept("/");
        std::vector<FolderTotal> folders;
        for (int i = 0; i < 300; ++i)
            folders.push_back(folder("/r/folder" + std::to_string(i), 1, i));
        kept.keep("/r", walk(1, folders));
        const std::size_t once = kept.memoryUsed();
        for (int walks = 0; walks < 20; ++walks)
            kept.keep("/r", walk(1, folders));
        EXPECT_LE(kept.memoryUsed(), 3 * once);
        EXPECT_EQ(kept.folders(), folders.size() + 1);
        EXPECT_EQ(describe(kept.treeOf("/r", 1)->folders), describe(folders)) << "in order after compacting";
    }

    TEST(KeptSizes, DropForgetsTheFolderAndAllBelowAndTheFolderAboveIsNoLongerWhole)
    {
        KeptSizes kept("/");
        kept.keep(
            "/r", walk(900, { folder("/r/a", 1, 500), folder("/r/a/x", 2, 300), folder("/r/b", 1, 50) }));
        // Dropping a folder never kept changes nothing: /r, /r/a, /r/a/x and /r/b remain.
        kept.drop("/r/zz");
        EXPECT_EQ(kept.folders(), 4u);

        kept.drop("/r/a");
        EXPECT_FALSE(kept.find("/r/a"));
        EXPECT_FALSE(kept.find("/r/a/x"));
        EXPECT_EQ(keptLength(kept, "/r/b"), 50u);
        // /r and /r/b remain. /r now lacks a child its walk listed, so its subtree is no longer
        // whole and treeOf refuses it, while /r/b's subtree still is.
        EXPECT_EQ(kept.folders(), 2u);
        EXPECT_FALSE(kept.find("/r")->subtreeKept);
        EXPECT_FALSE(kept.treeOf("/r", 1));
        EXPECT_TRUE(kept.treeOf("/r/b", 1));

        // Dropping the top folder forgets every kept folder below it.
        kept.drop("/");
        EXPECT_EQ(kept.folders(), 0u);
        EXPECT_FALSE(kept.find("/r"));
        EXPECT_FALSE(kept.find("/r/b"));
    }

    TEST(KeptSizes, ACancelledWalkKeepsNothing)
    {
        KeptSizes kept("/");
        kept.keep("/r", walk(900, { folder("/r/a", 1, 500) }));
        TreeMeasurement cancelled = walk(5, { folder("/r/b", 1, 5) });
        cancelled.whole.cancelled = true;
        // A cancelled walk is ignored both for a folder kept before and for a new one: /r keeps
        // 900 and /r/a, and /s never appears.
        kept.keep("/r", cancelled);
        kept.keep("/s", cancelled);

        EXPECT_EQ(keptLength(kept, "/r"), 900u);
        EXPECT_EQ(keptLength(kept, "/r/a"), 500u);
        EXPECT_FALSE(kept.find("/r/b"));
        EXPECT_FALSE(kept.find("/s"));
        EXPECT_EQ(kept.folders(), 2u);
    }

    TEST(KeptSizes, AFolderNotOpenedIsUnknownUntilAWalkOpensIt)
    {
        KeptSizes kept("/");
        const TreeMeasurement tree = walk(900,
            { folder("/r/locked", 1, 0, false), folder("/r/open", 1, 400, true, 1),
                folder("/r/open/locked", 2, 0, false) });
        // Unopened folders cannot be found, yet the walk still counts as whole: treeOf gives them
        // back, marked not opened, in their places.
        kept.keep("/r", tree);

        EXPECT_FALSE(kept.find("/r/locked"));
        EXPECT_FALSE(kept.find("/r/open/locked"));
        EXPECT_TRUE(kept.find("/r")->subtreeKept) << "the walk listed all it could";
        EXPECT_EQ(kept.find("/r/open")->unreadableFolders, 1u);
        const std::optional<TreeMeasurement> listed = kept.treeOf("/r", 3);
        ASSERT_TRUE(listed);
        EXPECT_EQ(describe(listed->folders), describe(tree.folders));

        // A later walk of the locked folder itself makes it and its contents findable.
        kept.keep("/r/locked", walk(77, { folder("/r/locked/in", 1, 70) }));
        EXPECT_EQ(keptLength(kept, "/r/locked"), 77u);
        EXPECT_EQ(keptLength(kept, "/r/locked/in"), 70u);
    }

    TEST(KeptSizes, TreeOfListsBelowAnyKeptFolderAndNothingWhenALevelIsMissing)
    {
        KeptSizes kept("/");
        kept.keep("/r",
            walk(900,
                { folder("/r/a", 1, 500), folder("/r/a/x", 2, 300), folder("/r/a/x/deep", 3, 100),
                    folder("/r/a/y", 2, 150), folder("/r/b", 1, 50) }));

        // Depths count again from the folder asked for. /r/a/x, depth 2 in the walk, is depth 1
        // here, and /r/a/x/deep falls below the limit of 1.
        const std::optional<TreeMeasurement> a = kept.treeOf("/r/a", 1);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->whole.size.length.value, 500u);
        EXPECT_EQ(describe(a->folders), describe({ folder("/r/a/x", 1, 300), folder("/r/a/y", 1, 150) }));

        EXPECT_FALSE(kept.treeOf("/r/c", 3)) << "never kept";
        // /p/q is never walked, only passed on the way to /p/q/s, so it has no tree of its own.
        kept.keep("/p/q/s", walk(10, {}));
        EXPECT_FALSE(kept.treeOf("/p/q", 1)) << "only on the way to a kept folder";
        EXPECT_TRUE(kept.treeOf("/p/q/s", 3));

        // A folder its parent's walk did not meet: kept on its own, but the
        // parent's tree is no longer the walk's.
        kept.keep("/r/a/new/deeper", walk(10, {}));
        // /r/a and /r above it stop being whole, while /r/b, in another branch, stays whole.
        EXPECT_FALSE(kept.treeOf("/r/a", 2));
        EXPECT_FALSE(kept.treeOf("/r", 1));
        EXPECT_TRUE(kept.treeOf("/r/b", 1));
        EXPECT_EQ(keptLength(kept, "/r/a/new/deeper"), 10u);
        EXPECT_FALSE(kept.find("/r/a/new"));
    }

    // Three walks of the same shape where two and a bit fit: the one seen
    // longest ago loses its folders, deepest first, and what stays of it
    // says it is no longer whole.
    struct LimitCase {
        const char* name;
        // Looking up the first walk before the third is kept makes it recently seen, which leaves
        // the second walk as the one to lose folders.
        bool findFirstAfterSecond;
        std::string lost; // the walk whose folders go
        std::vector<std::string> whole; // the walks kept whole

        friend void PrintTo(const LimitCase& limit, std::ostream* out) { *out << limit.name; }
    };

    class KeptSizesLimit : public testing::TestWithParam<LimitCase> { };

    TEST_P(KeptSizesLimit, TheFoldersSeenLongestAgoGoFirst)
    {
        const LimitCase& limit = GetParam();
        // Each walk is its root, ten subfolders and ten leaves under each: 111 folders.
        const auto walkOf = [](const std::string& root) {
            std::vector<FolderTotal> folders;
            for (int i = 0; i < 10; ++i) {
                const std::string sub = root + "/sub" + std::to_string(i);
                folders.push_back(folder(sub, 1, 100));
                for (int j = 0; j < 10; ++j)
                    folders.push_back(folder(sub + "/leaf" + std::to_string(j), 2, 10));
            }
            return walk(1000, folders);
        };
        const std::vector<std::string> roots = { "/t/A", "/t/B", "/t/C" };
        std::size_t oneWalk = 0;
        {
            KeptSizes alone("/");
            alone.keep(roots[0], walkOf(roots[0]));
            oneWalk = alone.memoryUsed();
        }
        // 2.9 walks' worth. If one walk takes 10,000 bytes the limit is 29,000, so two walks fit
        // and the third forces folders out.
        const std::size_t memoryLimit = oneWalk * 29 / 10;
        KeptSizes kept("/", memoryLimit);
        kept.keep(roots[0], walkOf(roots[0]));
        kept.keep(roots[1], walkOf(roots[1]));
        ASSERT_EQ(kept.folders(), 2 * 111u) << "two walks fit";
        if (limit.findFirstAfterSecond) {
            // The lookup counts as seeing /t/A, so /t/B becomes the walk seen longest ago.
            ASSERT_TRUE(kept.find(roots[0]));
        }
        kept.keep(roots[2], walkOf(roots[2]));

        EXPECT_LE(kept.memoryUsed(), memoryLimit);
        // Some folders must go to stay under the limit.
        EXPECT_LT(kept.folders(), 3 * 111u);
        for (const std::string& root : limit.whole) {
            SCOPED_TRACE(root);
            const std::optional<TreeMeasurement> listed = kept.treeOf(root, 2);
            ASSERT_TRUE(listed);
            // A walk kept whole comes back complete, in the order it was listed.
            EXPECT_EQ(describe(listed->folders), describe(walkOf(root).folders));
        }
        EXPECT_FALSE(kept.treeOf(limit.lost, 2));
        int keptSubs = 0;
        int keptLeaves = 0;
        for (int i = 0; i < 10; ++i) {
            const std::string sub = limit.lost + "/sub" + std::to_string(i);
            int leaves = 0;
            for (int j = 0; j < 10; ++j)
                leaves += kept.find(sub + "/leaf" + std::to_string(j)).has_value();
            keptLeaves += leaves;
            if (const std::optional<KeptSize> size = kept.find(sub)) {
                ++keptSubs;
                // A subfolder stays whole only while all ten of its leaves remain.
                EXPECT_EQ(size->subtreeKept, leaves == 10) << sub;
            }
        }
        // At least half of the lost walk's 100 leaves must go.
        EXPECT_LT(keptLeaves, 50);
        // If any leaf is left, no subfolder may have gone before it.
        EXPECT_TRUE(keptLeaves == 0 || keptSubs == 10) << "the deepest folders go first";
        const std::optional<KeptSize> lostRoot = kept.find(limit.lost);
        // The lost root may remain, but never as whole.
        EXPECT_TRUE(!lostRoot || !lostRoot->subtreeKept);
    }

    INSTANTIATE_TEST_SUITE_P(Memory, KeptSizesLimit,
        testing::Values(LimitCase { "OldestWalkGoes", false, "/t/A", { "/t/B", "/t/C" } },
            LimitCase { "AFolderFoundSinceStays", true, "/t/B", { "/t/A", "/t/C" } }),
        [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

    // 100 subfolders and 5,000 leaves below /r, plus /r itself, make 5,101 kept folders. The names
    // take 5 bytes each for "f1000" to "f1099" and 8 for each leaf, 40,500 bytes in all. What
    // memory is left over must come to under 50 bytes per folder.
    TEST(KeptSizes, AFolderTakesARecordOfUnderFiftyBytesBesidesItsName)
    {
        KeptSizes kept("/");
        std::vector<FolderTotal> folders;
        std::size_t nameBytes = 0;
        for (int i = 0; i < 100; ++i) {
            // Adding 1000 gives every name the same number of digits, so the name bytes are easy
            // to count.
            const std::string name = "f" + std::to_string(1000 + i);
            folders.push_back(folder("/r/" + name, 1, 1));
            nameBytes += name.size();
            for (int j = 0; j < 50; ++j) {
                const std::string leaf = "leaf" + std::to_string(1000 + j);
                folders.push_back(folder("/r/" + name + "/" + leaf, 2, 1));
                nameBytes += leaf.size();
            }
        }
        kept.keep("/r", walk(1, folders));
        ASSERT_EQ(kept.folders(), folders.size() + 1);
        // Subtracting the name bytes leaves the record cost, averaged over every kept folder.
        EXPECT_LT((kept.memoryUsed() - nameBytes) / kept.folders(), 50u);
    }

} // namespace
} // namespace dirvek
