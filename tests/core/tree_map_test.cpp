// SPDX-License-Identifier: MIT
#include "core/map/tree_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace dirvek {
namespace {

    // The map area used by most tests: 1000 by 800 pixels, so 800,000 square pixels.
    const MapRect kArea { 0, 0, 1000, 800 };

    // Makes a readable folder. The third field is the unreadable flag, which the unreadable-folder
    // test sets directly instead.
    MapFolder folder(const std::string& path, std::uint64_t size, std::vector<MapFolder> children = {})
    {
        return { path, size, false, std::move(children) };
    }

    // Makes root "/r" with count subfolders "/r/f0", "/r/f1" and so on. The root's size is the sum
    // of theirs, so it has no bytes of its own, and its top-level tiles alone must fill the map.
    MapFolder withSubfolders(std::size_t count, const std::function<std::uint64_t(std::size_t)>& size)
    {
        MapFolder root = folder("/r", 0);
        for (std::size_t i = 0; i < count; ++i) {
            root.children.push_back(folder("/r/f" + std::to_string(i), size(i)));
            root.size += root.children.back().size;
        }
        return root;
    }

    // Each case holds a builder rather than a tree, so a large tree such as the 100,000-folder one
    // is built only when its case runs.
    struct TreeCase {
        const char* name;
        std::function<MapFolder()> build;
    };

    // Lets gtest print a case by its name rather than as the raw bytes of the struct.
    void PrintTo(const TreeCase& item, std::ostream* out)
    {
        *out << item.name;
    }

    class TreeMapAreas : public testing::TestWithParam<TreeCase> { };

    // Every rectangle of the top level has the area of its size, within a
    // pixel, lies inside the map, and together they fill it.
    TEST_P(TreeMapAreas, InProportionToTheSizesWithinAPixel)
    {
        const MapFolder root = GetParam().build();
        // The third argument is the deepest level laid out. With 1, every tile must be at depth 1,
        // as the ASSERT below requires.
        const std::vector<MapTile> tiles = layoutTreeMap(root, kArea, 1);
        // In the ZeroBytes case the root has no size, so there is nothing to draw and no tile at
        // all.
        if (root.size == 0) {
            EXPECT_TRUE(tiles.empty());
            return;
        }
        // scale is square pixels per byte. In ManyEqual it is 800,000 / 4,096,000 ≈ 0.195, so each
        // 4096-byte folder should cover about 800 square pixels.
        const double scale = kArea.area() / static_cast<double>(root.size);
        double covered = 0;
        for (const MapTile& tile : tiles) {
            ASSERT_EQ(tile.depth, 1);
            EXPECT_NEAR(tile.rect.area(), static_cast<double>(tile.size) * scale, 1.0);
            EXPECT_GE(tile.rect.x, -1e-6);
            EXPECT_GE(tile.rect.y, -1e-6);
            EXPECT_LE(tile.rect.x + tile.rect.width, kArea.width + 1e-6);
            EXPECT_LE(tile.rect.y + tile.rect.height, kArea.height + 1e-6);
            covered += tile.rect.area();
        }
        // The sum includes merged and own-files tiles, so small folders that are merged still
        // count toward the full area.
        EXPECT_NEAR(covered, kArea.area(), 1.0);
        // Nothing below a pixel is drawn alone; what is merged is still there.
        for (const MapTile& tile : tiles) {
            if (tile.kind == MapTile::Kind::Folder) {
                EXPECT_GE(tile.rect.area(), 1.0 - 1e-9) << tile.folder->path;
            }
        }
    }

    // The last argument names each instantiated test after its TreeCase name.
    INSTANTIATE_TEST_SUITE_P(Trees, TreeMapAreas,
        testing::Values(TreeCase { "OneBigFolder",
                            [] {
                                // Here scale is 800,000 / 1,000,000,000 = 0.0008, so the folders
                                // of 4 to 7 bytes fall far below one pixel each.
                                return withSubfolders(
                                    5, [](std::size_t i) { return i == 0 ? 1'000'000'000 : 3 + i; });
                            } },
            TreeCase { "ManyEqual", [] { return withSubfolders(1000, [](std::size_t) { return 4096; }); } },
            TreeCase { "HundredThousandSubfolders",
                [] {
                    // The fixed seed gives the same 100,000 sizes on every run.
                    std::mt19937_64 random(7);
                    return withSubfolders(100'000, [&](std::size_t) { return random() % 100'000'000; });
                } },
            TreeCase { "EmptyFoldersAmongOthers",
                [] { return withSubfolders(10, [](std::size_t i) { return i % 2 ? 0 : 1000 * i + 1; }); } },
            TreeCase { "ZeroBytes", [] { return withSubfolders(20, [](std::size_t) { return 0; }); } },
            TreeCase { "FilesOnly", [] { return folder("/r", 12345); } }),
        [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

    // Squares, not slivers: equal folders lay out close to squares.
    TEST(TreeMap, EqualFoldersAreNearlySquare)
    {
        for (const MapTile& tile :
            layoutTreeMap(withSubfolders(100, [](std::size_t) { return 7; }), kArea, 1)) {
            // Dividing both ways makes ratio at least 1, whichever side is longer. In this layout,
            // 100 equal folders of 8000 square pixels each would be about 89 by 89 if they were
            // square.
            const double ratio
                = std::max(tile.rect.width / tile.rect.height, tile.rect.height / tile.rect.width);
            EXPECT_LE(ratio, 2.0);
        }
    }

    // Below a folder, down to the depth asked: its folders inside its
    // rectangle and its own files as one rectangle, each in proportion.
    TEST(TreeMap, FoldersNestInsideTheirParentWithTheirOwnFiles)
    {
        // "/r/a" holds 600 bytes: 300 in x and 100 in y, so 200 are its own files. "/r/a/x/deep"
        // is the only folder at depth 3.
        const MapFolder root = folder("/r", 1000,
            { folder("/r/a", 600,
                  { folder("/r/a/x", 300, { folder("/r/a/x/deep", 100) }), folder("/r/a/y", 100) }),
                folder("/r/b", 400) });
        // For each limit, the deepest tile must sit at exactly that depth, neither shallower nor
        // deeper.
        for (const int maxDepth : { 1, 2, 3 }) {
            SCOPED_TRACE(maxDepth);
            const std::vector<MapTile> tiles = layoutTreeMap(root, kArea, maxDepth, 2.0);
            const MapTile* a = nullptr;
            int deepest = 0;
            for (const MapTile& tile : tiles) {
                deepest = std::max(deepest, tile.depth);
                if (tile.kind == MapTile::Kind::Folder && tile.folder->path == "/r/a")
                    a = &tile;
            }
            EXPECT_EQ(deepest, maxDepth);
            ASSERT_NE(a, nullptr);
            if (maxDepth == 1)
                continue;
            // Depth-2 tiles must lie in a's rectangle shrunk by the inset of 2.0 on every side.
            // They are scaled by a's 600 bytes, not by the root's 1000.
            const MapRect inside { a->rect.x + 2, a->rect.y + 2, a->rect.width - 4, a->rect.height - 4 };
            const double scale = inside.area() / 600;
            int below = 0;
            for (const MapTile& tile : tiles) {
                // rfind at position 0 is a prefix test. It keeps the depth-2 tiles under "/r/a",
                // including a's own-files tile, whose folder is "/r/a" itself.
                if (tile.depth != 2 || tile.folder->path.rfind("/r/a", 0) != 0)
                    continue;
                ++below;
                EXPECT_NEAR(tile.rect.area(), static_cast<double>(tile.size) * scale, 1.0);
                EXPECT_GE(tile.rect.x, inside.x - 1e-6);
                EXPECT_LE(tile.rect.x + tile.rect.width, inside.x + inside.width + 1e-6);
                if (tile.kind == MapTile::Kind::OwnFiles) {
                    EXPECT_EQ(tile.size, 200u); // 600 less 300 and 100 in its folders
                }
            }
            EXPECT_EQ(below, 3); // x, y and a's own files
        }
    }

    // Room for a folder's name above its inside, where it is tall enough.
    TEST(TreeMap, AFolderTallEnoughKeepsAHeaderAboveItsInside)
    {
        // "/r/a" holds all of the root's bytes, so its rectangle is the whole 100-wide area.
        const MapFolder root
            = folder("/r", 1000, { folder("/r/a", 1000, { folder("/r/a/x", 700), folder("/r/a/y", 300) }) });
        for (const double height : { 100.0, 50.0 }) {
            SCOPED_TRACE(height);
            const double top = height >= 60 ? 20 : 2; // three headers of 20, or the inset
            // With 20 as the last argument, the depth-2 tiles are expected to start at y 20 when
            // the area is 100 tall, and at the inset of 2 only when it is 50 tall.
            const std::vector<MapTile> tiles = layoutTreeMap(root, { 0, 0, 100, height }, 2, 2, 1, 20);
            double covered = 0;
            for (const MapTile& tile : tiles) {
                if (tile.depth != 2)
                    continue;
                EXPECT_GE(tile.rect.y, top - 1e-6);
                covered += tile.rect.area();
            }
            // The depth-2 tiles fill a's inside: width 100 less 2 on each side gives 96, and
            // height is what remains below top and above the bottom inset. At height 100 that is
            // 96 × 78 = 7488.
            EXPECT_NEAR(covered, 96 * (height - top - 2), 1e-6);
        }
    }

    TEST(TreeMap, FoldersTooSmallToSeeAreMergedIntoOne)
    {
        // One large folder and 10,000 of a byte each on 100 by 100 pixels.
        MapFolder root = withSubfolders(10'001, [](std::size_t i) { return i == 0 ? 100'000'000 : 1; });
        // scale is 10,000 / 100,010,000, about 0.0001 square pixels per byte, so every 1-byte
        // folder is far below a pixel. All 10,000 must come after the big folder's tile as one
        // Merged tile, counting 10,000 folders and their 10,000 bytes.
        const std::vector<MapTile> tiles = layoutTreeMap(root, { 0, 0, 100, 100 }, 1);
        ASSERT_EQ(tiles.size(), 2u);
        EXPECT_EQ(tiles[1].kind, MapTile::Kind::Merged);
        EXPECT_EQ(tiles[1].merged, 10'000u);
        EXPECT_EQ(tiles[1].size, 10'000u);
    }

    // A window keeps one layout and lays out again at each resize: what it
    // gives then is what a fresh layout gives. Each tile lies inside the
    // tile just before it one level up: the tiles inside a folder follow it.
    TEST(TreeMap, AKeptLayoutGivesWhatAFreshOneGivesEachTileAfterItsParent)
    {
        std::mt19937_64 random(3);
        // Each top folder gets five subfolders of a seventh of its size, and each of those gets
        // one "/z" folder of a fiftieth, giving three levels. The shared engine gives every call
        // different sizes.
        const auto tree = [&](std::size_t width) {
            MapFolder root = withSubfolders(width, [&](std::size_t) { return random() % 1000; });
            for (MapFolder& child : root.children) {
                for (int i = 0; i < 5; ++i) {
                    child.children.push_back(folder(child.path + "/" + std::to_string(i), child.size / 7));
                    child.children.back().children.push_back(
                        folder(child.children.back().path + "/z", child.size / 50));
                }
            }
            return root;
        };
        // other has 300 top folders, so kept lays out a larger and different tree before root.
        const MapFolder other = tree(300);
        const MapFolder root = tree(40);
        const std::vector<MapTile> fresh = layoutTreeMap(root, kArea, 3, 1.5);
        TreeMapLayout kept;
        kept.layout(other, kArea, 3, 1.5);
        // The second layout must match fresh in folder, kind and area, tile for tile, so nothing
        // from other's layout may carry over.
        const std::vector<MapTile>& again = kept.layout(root, kArea, 3, 1.5);
        ASSERT_EQ(again.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            // Folder pointers can be compared directly because both layouts point into the same
            // root object.
            EXPECT_EQ(again[i].folder, fresh[i].folder);
            EXPECT_EQ(again[i].kind, fresh[i].kind);
            EXPECT_DOUBLE_EQ(again[i].rect.area(), fresh[i].rect.area());
        }
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (fresh[i].depth == 1)
                continue;
            // Walks back to the nearest earlier tile one level up, which must be a folder tile
            // whose rectangle encloses this one.
            std::size_t parent = i;
            while (parent > 0 && fresh[--parent].depth != fresh[i].depth - 1) { }
            ASSERT_EQ(fresh[parent].depth, fresh[i].depth - 1);
            ASSERT_EQ(fresh[parent].kind, MapTile::Kind::Folder);
            const MapFolder& around = *fresh[parent].folder;
            if (fresh[i].kind == MapTile::Kind::Folder) {
                // A folder tile's pointer must lie inside its parent's children vector, so it is
                // one of that folder's own subfolders.
                EXPECT_GE(fresh[i].folder, around.children.data());
                EXPECT_LT(fresh[i].folder, around.children.data() + around.children.size());
            } else {
                EXPECT_EQ(fresh[i].folder, &around); // its own files, or its folders merged
            }
            const MapRect& outer = fresh[parent].rect;
            // Only the horizontal bounds are checked against the parent's rectangle.
            EXPECT_GE(fresh[i].rect.x, outer.x);
            EXPECT_LE(fresh[i].rect.x + fresh[i].rect.width, outer.x + outer.width + 1e-6);
        }
    }

    // Nothing could be counted in a folder that could not be opened: it is
    // still drawn, small, rather than hidden with the empty ones.
    TEST(TreeMap, AnUnreadableFolderOfNoBytesStillHasAPlace)
    {
        // "/r/empty" is readable with 0 bytes, so it must get no tile. "/r/locked" is added next
        // with its unreadable flag set.
        MapFolder root
            = folder("/r", 3000, { folder("/r/a", 2000), folder("/r/b", 1000), folder("/r/empty", 0) });
        root.children.push_back({ "/r/locked", 0, true, {} });
        const std::vector<MapTile> tiles = layoutTreeMap(root, kArea, 1);
        ASSERT_EQ(tiles.size(), 3u);
        EXPECT_EQ(tiles[2].folder->path, "/r/locked");
        EXPECT_EQ(tiles[2].size, 0u);
        // The expected area is 800,000 × 0.01 / 1.01 ≈ 7921 square pixels. a and b share the rest
        // 2 to 1, matching their 2000 and 1000 bytes.
        EXPECT_NEAR(tiles[2].rect.area(), kArea.area() * 0.01 / 1.01, 1.0);
        EXPECT_GE(std::min(tiles[2].rect.width, tiles[2].rect.height), 5.0); // not a sliver
        EXPECT_NEAR(tiles[0].rect.area(), 2 * tiles[1].rect.area(), 1.0);
    }

    TEST(TreeMap, TheTreeOfAMeasurementInEitherMeasure)
    {
        TreeMeasurement tree;
        tree.whole.size.length = 900;
        tree.whole.size.onDisk = 12'288;
        tree.whole.unreadableFolders = 1;
        // Each folder's onDisk is ten times its length, so the two measures give different sizes.
        // The whole tree's onDisk of 12,288 is set on its own above.
        const auto total = [](const std::string& path, int depth, std::uint64_t bytes, bool opened = true) {
            FolderTotal folder;
            folder.path = path;
            folder.depth = depth;
            folder.size.length = bytes;
            folder.size.onDisk = bytes * 10;
            folder.opened = opened;
            return folder;
        };
        tree.folders = { total("/r/a", 1, 500), total("/r/a/x", 2, 300), total("/r/a/x/d", 3, 100),
            total("/r/a/y", 2, 100), total("/r/b", 1, 0, false) };
        // mapFolderOf rebuilds the nesting from the flat list: "/r/a/x/d" at depth 3 becomes a
        // child of "/r/a/x". On disk, "/r/a" is 500 × 10 = 5000.
        const MapFolder root = mapFolderOf(tree, "/r", SizeMeasure::OnDisk);
        EXPECT_EQ(root.size, 12'288u);
        // The tree has one unreadable folder: "/r/b", which was not opened. The root comes back
        // marked unreadable.
        EXPECT_TRUE(root.unreadable);
        ASSERT_EQ(root.children.size(), 2u);
        const MapFolder& a = root.children[0];
        EXPECT_EQ(a.size, 5000u);
        ASSERT_EQ(a.children.size(), 2u);
        EXPECT_EQ(a.children[0].path, "/r/a/x");
        ASSERT_EQ(a.children[0].children.size(), 1u);
        EXPECT_EQ(a.children[0].children[0].size, 1000u);
        EXPECT_EQ(a.children[1].path, "/r/a/y");
        EXPECT_TRUE(root.children[1].unreadable);
        // By Length the listed bytes are used as they are, so "/r/a/x" is 300 rather than 3000.
        EXPECT_EQ(mapFolderOf(tree, "/r", SizeMeasure::Length).children[0].children[0].size, 300u);
    }

} // namespace
} // namespace dirvek
