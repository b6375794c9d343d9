// SPDX-License-Identifier: MIT
// dirvek-map-bench [ROUNDS]: times the folder map's layout of one folder of
// 100,000 subfolders, and of a tree of three levels holding as many, on a
// window of 1920 by 1080 pixels; prints the median of ROUNDS rounds (21).
#include "core/map/tree_map.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using dirvek::MapFolder;

MapFolder wideFolder(std::mt19937_64& random)
{
    MapFolder root { "/wide", 0, false, {} };
    for (int i = 0; i < 100'000; ++i) {
        root.children.push_back({ "/wide/f" + std::to_string(i), random() % 1'000'000'000, false, {} });
        root.size += root.children.back().size;
    }
    return root;
}

// 46 folders of 46 of 46: 99,498 folders below the root.
MapFolder deepTree(std::mt19937_64& random)
{
    MapFolder root { "/deep", 0, false, {} };
    for (int a = 0; a < 46; ++a) {
        MapFolder one { "/deep/" + std::to_string(a), 0, false, {} };
        for (int b = 0; b < 46; ++b) {
            MapFolder two { one.path + "/" + std::to_string(b), 0, false, {} };
            for (int c = 0; c < 46; ++c) {
                two.children.push_back(
                    { two.path + "/" + std::to_string(c), random() % 1'000'000, false, {} });
                two.size += two.children.back().size;
            }
            two.size += random() % 1'000'000; // files of its own
            one.size += two.size;
            one.children.push_back(std::move(two));
        }
        root.size += one.size;
        root.children.push_back(std::move(one));
    }
    return root;
}

double medianMilliseconds(const MapFolder& root, int rounds, std::size_t& tiles)
{
    std::vector<double> times;
    // As the window keeps one layout and lays the map out again at each resize.
    dirvek::TreeMapLayout layout;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        tiles = layout.layout(root, { 0, 0, 1920.0 - round % 2, 1080 }, 3, 1).size();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::mt19937_64 random(7);
    for (const auto& [name, root] : { std::pair { "one folder of 100,000 subfolders", wideFolder(random) },
             std::pair { "three levels, 99,498 folders", deepTree(random) } }) {
        std::size_t tiles = 0;
        const double milliseconds = medianMilliseconds(root, rounds, tiles);
        std::printf("%s: %zu rectangles, median %.1f ms of %d rounds\n", name, tiles, milliseconds, rounds);
    }
    return 0;
}
