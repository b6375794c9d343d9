// SPDX-License-Identifier: MIT
// dirvek-kept-sizes-bench: the memory the kept sizes take for a walk of a
// million folders (100 x 100 x 100 below one folder, names of 8 to 20
// characters), the time to keep it, and the time the window waits for one
// folder's kept size (find) and for a map's three levels (treeOf).
#include "core/measure/kept_sizes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed steady-clock time in microseconds; callers that print milliseconds divide the result by
// 1000.
double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The middle and the slowest of one set of timed samples.
struct Times {
    double median;
    double max;
};

// Sorts its own copy and takes the upper middle, so of 20 keep times it is the 11th smallest;
// every caller passes at least one time.
Times summary(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times.back() };
}

} // namespace

int main()
{
    const std::string root = "/home/someone/projects";
    // A fixed seed, so each run makes the same names and picks the same folders.
    std::mt19937 random(32);
    std::uniform_int_distribution<int> length(8, 20);
    // 36 values: 0 to 25 become the letters a to z, 26 to 35 the digits 0 to 9.
    std::uniform_int_distribution<int> letter(0, 35);
    std::size_t nameBytes = 0;
    // Each name also adds its length to nameBytes, so the per-folder figure printed later can
    // leave the names out.
    const auto name = [&] {
        std::string made(static_cast<std::size_t>(length(random)), ' ');
        for (char& c : made) {
            const int pick = letter(random);
            c = static_cast<char>(pick < 26 ? 'a' + pick : '0' + pick - 26);
        }
        nameBytes += made.size();
        return made;
    };

    dirvek::TreeMeasurement tree;
    tree.whole.size = { 1ULL << 40, (1ULL << 40) + (1ULL << 30) };
    // 100 + 10,000 + 1,000,000 = 1,010,100 entries, so no push_back reallocates the list while it
    // is filled.
    tree.folders.reserve(100 + 100 * 100 + 100 * 100 * 100);
    std::vector<std::string> deepPaths;
    std::vector<std::string> firstLevel;
    const auto add = [&](const std::string& path, int depth) {
        dirvek::FolderTotal folder;
        folder.path = path;
        folder.depth = depth;
        // Sizes follow the index, 0 and 4096 for the first folder, then 4096 and 8192, so no two
        // folders share a size pair.
        folder.size = { 4096ULL * tree.folders.size(), 4096ULL * (tree.folders.size() + 1) };
        tree.folders.push_back(std::move(folder));
    };
    // Depth first, each folder before its children: index 0 is the first level-1 folder and
    // indices 1 to 10,100 are its 100 subfolders and their 10,000 subfolders.
    for (int i = 0; i < 100; ++i) {
        const std::string one = root + "/" + name();
        firstLevel.push_back(one);
        add(one, 1);
        for (int j = 0; j < 100; ++j) {
            const std::string two = one + "/" + name();
            add(two, 2);
            for (int k = 0; k < 100; ++k) {
                const std::string three = two + "/" + name();
                add(three, 3);
                // Only level-3 paths are lookup targets, a million of them.
                deepPaths.push_back(three);
            }
        }
    }

    dirvek::KeptSizes kept("/");
    const auto keepStart = Clock::now();
    kept.keep(root, tree);
    const double keepMilliseconds = microsecondsSince(keepStart) / 1000;
    const std::size_t folders = kept.folders();
    const std::size_t memory = kept.memoryUsed();
    // Subtracts the name characters from the memory, then divides by the folder count.
    std::printf("kept %zu folders: %zu bytes (%.1f bytes a folder besides names), keep took %.0f ms\n",
        folders, memory, static_cast<double>(memory - nameBytes) / static_cast<double>(folders),
        keepMilliseconds);

    std::uniform_int_distribution<std::size_t> pick(0, deepPaths.size() - 1);
    std::vector<double> findTimes;
    std::size_t found = 0;
    for (int i = 0; i < 10000; ++i) {
        const std::string& path = deepPaths[pick(random)];
        const auto start = Clock::now();
        // The count of lookups that found a size is printed next to the number of lookups.
        found += kept.find(path).has_value();
        findTimes.push_back(microsecondsSince(start));
    }
    const Times find = summary(findTimes);
    std::printf("find: median %.2f us, max %.2f us (%zu of %zu found)\n", find.median, find.max, found,
        findTimes.size());

    std::vector<double> treeTimes;
    std::size_t listed = 0;
    for (const std::string& path : firstLevel) {
        const auto start = Clock::now();
        const std::optional<dirvek::TreeMeasurement> three = kept.treeOf(path, 3);
        treeTimes.push_back(microsecondsSince(start));
        // Sums what each call returns; a path with nothing kept adds 0.
        listed += three ? three->folders.size() : 0;
    }
    const Times treeOf = summary(treeTimes);
    std::printf("treeOf(level-1 folder, 3): median %.0f us, max %.0f us (%zu folders listed in all)\n",
        treeOf.median, treeOf.max, listed);

    // The quiet walk's check of a level-1 folder keeps its 10,101 folders again.
    dirvek::TreeMeasurement again;
    again.whole = tree.whole;
    // Copies indices 1 to 10,100, which are exactly the descendants of firstLevel[0], as traced at
    // the loop that built them.
    again.folders.assign(tree.folders.begin() + 1, tree.folders.begin() + 1 + 100 * 101);
    // Depths are made relative to that folder, so its subfolders become depth 1 and theirs depth
    // 2.
    for (dirvek::FolderTotal& folder : again.folders)
        --folder.depth;
    std::vector<double> againTimes;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        // Keeps the same folder twenty times over its earlier entries; the memory printed
        // afterwards shows what repeated keeps leave behind.
        kept.keep(firstLevel[0], again);
        againTimes.push_back(microsecondsSince(start) / 1000);
    }
    const Times keepAgain = summary(againTimes);
    // Adds 1 to count the folder itself, giving 10,101.
    std::printf("keep of a level-1 folder again (%zu folders): median %.1f ms, max %.1f ms; then %zu bytes\n",
        again.folders.size() + 1, keepAgain.median, keepAgain.max, kept.memoryUsed());
}
