// SPDX-License-Identifier: MIT
#include "core/map/map_navigation.h"
#include "core/map/map_text.h"

#include <gtest/gtest.h>

namespace dirvek {
namespace {

    // A comma between groups of three digits, as in "1,500".
    const NumberFormat kEnglish { ",", { 3 } };

    // A map of 4 by 3 cells on the top level:
    //   +---+-------+
    //   | a |   b   |     a: 1 by 1, b: 2 by 1, c: 1 by 2 (below a),
    //   +---+---+---+     d: 1 by 1, e: 1 by 1 (below b), f: 2 by 1
    //   | c | d | e |     and g inside d, one level down.
    //   |   +---+---+
    //   |   |   f   |
    //   +---+-------+
    struct Fixture {
        // The flag is true only for the folder whose name says some folders could not be read.
        MapFolder root { "/r", 0, false, {} };
        std::vector<MapTile> tiles;

        // All children are pushed before any tile takes a folder's address, because a later
        // push_back could reallocate the children and leave tiles pointing at freed folders.
        Fixture()
        {
            for (const char* name : { "a", "b", "c", "d", "e", "f" })
                root.children.push_back({ std::string("/r/") + name, 1, false, {} });
            root.children[3].children.push_back({ "/r/d/g", 1, false, {} });
            // At depth 1 the child index picks a root child, and at any other depth it is ignored
            // and g is taken; the last two numbers are the tile's size and merged count, as in the
            // MapText cases.
            const auto tile = [&](std::size_t child, MapRect rect, int depth = 1) {
                const MapFolder& folder = depth == 1 ? root.children[child] : root.children[3].children[0];
                tiles.push_back({ MapTile::Kind::Folder, &folder, rect, depth, 1, 0 });
            };
            tile(0, { 0, 0, 1, 1 });
            tile(1, { 1, 0, 2, 1 });
            tile(2, { 0, 1, 1, 2 });
            tile(3, { 1, 1, 1, 1 });
            // g comes right after d, so the tile indices are a 0, b 1, c 2, d 3, g 4, e 5 and f 6.
            tile(0, { 1.1, 1.1, 0.8, 0.8 }, 2); // g, inside d
            tile(4, { 2, 1, 1, 1 });
            tile(5, { 1, 2, 2, 1 });
        }

        // An empty result prints as "none" so the tables can expect "no tile" like a path.
        std::string nameOf(std::optional<std::size_t> index) const
        {
            return index ? tiles[*index].folder->path : "none";
        }
        // The optional is dereferenced unchecked, so only paths that have a tile may be passed.
        std::size_t indexOf(const std::string& path) const { return *tileOfFolder(tiles, path); }
    };

    TEST(MapNavigation, ArrowKeysMoveToTheNearestTileOfTheSameLevelOnThatSide)
    {
        const Fixture map;
        struct Move {
            const char* from;
            MapDirection direction;
            const char* to;
        };
        // Down from b (x 1 to 3), d (x 1 to 2) and e (x 2 to 3) both touch it, and the tie goes to
        // d, the earlier tile; g is never a target of the top-level tiles because it lies a level
        // down.
        const Move moves[] = {
            { "/r/a", MapDirection::Right, "/r/b" }, { "/r/a", MapDirection::Down, "/r/c" },
            { "/r/a", MapDirection::Left, "none" }, { "/r/a", MapDirection::Up, "none" },
            { "/r/b", MapDirection::Down, "/r/d" }, // d and e as near and as much in line: the first
            { "/r/c", MapDirection::Right, "/r/d" }, { "/r/d", MapDirection::Right, "/r/e" },
            { "/r/d", MapDirection::Down, "/r/f" }, { "/r/f", MapDirection::Up, "/r/d" },
            { "/r/f", MapDirection::Left, "/r/c" }, { "/r/e", MapDirection::Left, "/r/d" },
            { "/r/e", MapDirection::Up, "/r/b" },
            { "/r/d/g", MapDirection::Right, "none" }, // the only tile of its level
        };
        for (const Move& move : moves) {
            // The direction shows as its number in a failure message.
            SCOPED_TRACE(std::string(move.from) + " " + std::to_string(static_cast<int>(move.direction)));
            EXPECT_EQ(
                map.nameOf(tileInDirection(map.tiles, map.indexOf(move.from), move.direction)), move.to);
        }
    }

    TEST(MapNavigation, APointFindsTheDeepestTileUnderIt)
    {
        const Fixture map;
        // At (1.5, 1.5) both d and g (1.1 to 1.9) lie under the point, and the deeper g wins;
        // (1.05, 1.05) misses g, and x = 3 is past b's right edge, so no tile holds it.
        EXPECT_EQ(map.nameOf(tileAt(map.tiles, 1.5, 1.5)), "/r/d/g");
        EXPECT_EQ(map.nameOf(tileAt(map.tiles, 1.05, 1.05)), "/r/d");
        EXPECT_EQ(map.nameOf(tileAt(map.tiles, 2.99, 0)), "/r/b");
        EXPECT_EQ(map.nameOf(tileAt(map.tiles, 3, 0)), "none");
        EXPECT_FALSE(tileOfFolder(map.tiles, "/r/x"));
        EXPECT_EQ(map.nameOf(enclosingTile(map.tiles, map.indexOf("/r/d/g"))), "/r/d");
        // e lies on the top level, where no tile encloses it.
        EXPECT_FALSE(enclosingTile(map.tiles, map.indexOf("/r/e"))); // in the root
    }

    TEST(MapNavigation, ATileStandsForItsFolderOrForTheFolderItLiesIn)
    {
        // Not const, because two own-files tiles are added to the fixture.
        Fixture map;
        const MapFolder& d = map.root.children[3];
        // d's own files, one level down, and the root's, on the top level.
        map.tiles.insert(
            map.tiles.begin() + 5, { MapTile::Kind::OwnFiles, &d, { 1.1, 1.5, 0.8, 0.4 }, 2, 1, 0 });
        // The insert puts d's own files at index 5, after g and before e, and the root's own files
        // go last.
        map.tiles.push_back({ MapTile::Kind::OwnFiles, &map.root, { 3, 2.5, 1, 0.5 }, 1, 1, 0 });
        struct Case {
            std::size_t tile;
            const MapFolder* folder;
            const MapFolder* parent;
        };
        // One past the last tile gives no folder and no parent.
        const Case cases[] = {
            { map.indexOf("/r/d"), &d, &map.root },
            { map.indexOf("/r/d/g"), &d.children[0], &d },
            { 5, &d, &map.root }, // files of d stand for d
            { map.tiles.size() - 1, &map.root, nullptr }, // files of the root: its parent is not on the map
            { map.tiles.size(), nullptr, nullptr },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.tile);
            const TileFolder folder = folderOfTile(map.tiles, map.root, c.tile);
            EXPECT_EQ(folder.folder, c.folder);
            EXPECT_EQ(folder.parent, c.parent);
        }
    }

    TEST(MapText, NamesSayPathAndSizeAndWhatCouldNotBeRead)
    {
        // 1,536,000 bytes divided by 1024 is 1,500 Kilobytes.
        MapFolder share { "/usr/share", 1'536'000, false, {} };
        MapFolder locked { "/root/priv\nate", 0, true, {} };
        const MapTextStyle kilobytes { 1, kEnglish, SizeMeasure::Length };
        const MapTextStyle onDisk { 1, kEnglish, SizeMeasure::OnDisk };
        struct Case {
            MapTile tile;
            MapTextStyle style;
            const char* name;
            const char* label;
        };
        // Names and labels take the size from the tile, not the folder: own files show 12,288 /
        // 1024 = 12 and merged folders 3,072 / 1024 = 3 Kilobytes, and the merged count 1,037 is
        // grouped like a size. The line break in the locked path shows as "?", and the label is
        // the last path part.
        const Case cases[] = {
            { { MapTile::Kind::Folder, &share, {}, 1, 1'536'000, 0 }, kilobytes,
                "/usr/share, 1,500 Kilobytes", "share" },
            { { MapTile::Kind::Folder, &share, {}, 1, 1'536'000, 0 }, onDisk,
                "/usr/share, 1,500 Kilobytes on disk", "share" },
            { { MapTile::Kind::OwnFiles, &share, {}, 2, 12'288, 0 }, kilobytes,
                "Files in /usr/share, 12 Kilobytes", "Files" },
            { { MapTile::Kind::Merged, &share, {}, 2, 3'072, 1'037 }, kilobytes,
                "1,037 smaller folders in /usr/share, 3 Kilobytes", "1,037 folders" },
            { { MapTile::Kind::Folder, &locked, {}, 1, 0, 0 }, kilobytes,
                "/root/priv?ate, 0 Kilobytes, some folders could not be read", "priv?ate" },
        };
        for (const Case& c : cases) {
            EXPECT_EQ(mapTileName(c.tile, c.style), c.name);
            EXPECT_EQ(mapTileLabel(c.tile, c.style).name, c.label);
        }
        // In on-disk style the label's size carries "on disk" too.
        EXPECT_EQ(mapTileLabel(cases[1].tile, onDisk).size, "1,500 Kilobytes on disk");
        // The root line puts the folder's own size first, then its path.
        EXPECT_EQ(mapRootLine(share, kilobytes), "1,500 Kilobytes /usr/share");
        // A tile size of zero leaves the label name unchanged.
        EXPECT_EQ(mapTileLabel({ MapTile::Kind::Folder, &share, {}, 1, 0, 0 }, kilobytes).name, "share");
        const MapFolder root { "/", 5, false, {} };
        // A path of "/" has no last part, so the label keeps it whole.
        EXPECT_EQ(mapTileLabel({ MapTile::Kind::Folder, &root, {}, 1, 5, 0 }, kilobytes).name, "/");
    }

} // namespace
} // namespace dirvek
