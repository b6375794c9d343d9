// SPDX-License-Identifier: MIT
// dirvek-map-paint-bench [ROUNDS] [RATIO]: times what the Folder Map window
// does at each resize, on a window of 1920 by 1080 logical pixels at device
// pixel ratio RATIO (1): lays the map out again and paints it, for a folder
// of 100,000 subfolders and for three levels holding as many. Prints the
// median of ROUNDS rounds (21) of each step and of both.
#include "core/map/tree_map.h"
#include "ui/widgets/folder_map_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using dirvek::FolderTotal;
using dirvek::TreeMeasurement;

// Only path, depth and length are set; the other fields keep their defaults.
FolderTotal total(std::string path, int depth, std::uint64_t bytes)
{
    FolderTotal folder;
    folder.path = std::move(path);
    folder.depth = depth;
    folder.size.length = bytes;
    return folder;
}

// As the walk gives them, so that the map is built as the window builds it.
TreeMeasurement wideFolder(std::mt19937_64& random)
{
    // 100,000 folders at depth 1, with the whole being the sum of their lengths.
    TreeMeasurement tree;
    for (int i = 0; i < 100'000; ++i) {
        tree.folders.push_back(total("/wide/f" + std::to_string(i), 1, random() % 1'000'000'000));
        tree.whole.size.length += tree.folders.back().size.length;
    }
    return tree;
}

// 46 folders of 46 of 46: 99,498 folders below the root.
TreeMeasurement deepTree(std::mt19937_64& random)
{
    TreeMeasurement tree;
    for (int a = 0; a < 46; ++a) {
        // An index rather than a reference, because later push_back calls can reallocate and leave
        // a reference dangling.
        const std::size_t one = tree.folders.size();
        tree.folders.push_back(total("/deep/" + std::to_string(a), 1, 0));
        for (int b = 0; b < 46; ++b) {
            const std::size_t two = tree.folders.size();
            // A level-2 folder starts with a random size of its own files, then each child's
            // length is added to it.
            tree.folders.push_back(
                total(tree.folders[one].path + "/" + std::to_string(b), 2, random() % 1'000'000));
            for (int c = 0; c < 46; ++c) {
                tree.folders.push_back(
                    total(tree.folders[two].path + "/" + std::to_string(c), 3, random() % 1'000'000));
                tree.folders[two].size.length += tree.folders.back().size.length;
            }
            // Parents hold their children's totals, so the level-1 length is the sum of its 46
            // subfolders.
            tree.folders[one].size.length += tree.folders[two].size.length;
        }
        tree.whole.size.length += tree.folders[one].size.length;
    }
    return tree;
}

// Upper middle of the sorted copy: of 21 rounds, the 11th smallest.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the bench runs without a display; a value already set
    // is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // Never below 1; an argument atof cannot read gives 0 and therefore 1.
    const double ratio = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 1.0;
    const QSize logical(1920, 1080);
    // The image holds device pixels, 2880 by 1620 at a ratio of 1.5, and records the ratio so
    // painting can use logical coordinates.
    QImage surface(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(ratio);

    // Both trees come from one generator, the wide one first, so every run gets the same sizes.
    std::mt19937_64 random(7);
    for (const auto& [name, tree] : { std::pair { "one folder of 100,000 subfolders", wideFolder(random) },
             std::pair { "three levels, 99,498 folders", deepTree(random) } }) {
        // Picks the root from the name's first letter: "one folder..." gives "/wide", the other
        // "/deep".
        const std::string root = name[0] == 'o' ? "/wide" : "/deep";
        // Builds the nested map from the flat list of totals below root, sized by length.
        const dirvek::MapFolder map = dirvek::mapFolderOf(tree, root, dirvek::SizeMeasure::Length);
        dirvek::ui::FolderMapLook look;
        look.devicePixelRatio = ratio;
        look.palette = QApplication::palette();
        look.font = QApplication::font();
        look.text = { 1, { ",", { 3 } }, dirvek::SizeMeasure::Length };
        // One layout for every round, kept outside the loop as the window keeps one across
        // resizes.
        dirvek::TreeMapLayout layout;
        std::vector<double> layoutTimes;
        std::vector<double> paintTimes;
        std::vector<double> both;
        for (int round = 0; round < rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            // The rectangle, inset and header height are all in device pixels, so at a ratio of 2
            // the layout fills 3840 by 2160.
            const auto& tiles
                = layout.layout(map, { 0, 0, logical.width() * ratio, logical.height() * ratio }, 3,
                    dirvek::ui::kMapInset * ratio, 1, dirvek::ui::mapHeaderHeight(look.font, ratio));
            const auto laidOut = std::chrono::steady_clock::now();
            // A new painter each round, ended before the timestamp, so all of the painting falls
            // inside the timed span.
            QPainter painter(&surface);
            dirvek::ui::paintFolderMap(painter, tiles, look);
            painter.end();
            const auto painted = std::chrono::steady_clock::now();
            layoutTimes.push_back(std::chrono::duration<double, std::milli>(laidOut - start).count());
            paintTimes.push_back(std::chrono::duration<double, std::milli>(painted - laidOut).count());
            // Timed on its own rather than added up, because the median of the sums need not equal
            // the sum of the two medians.
            both.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
        }
        // The rectangle count comes from the layout as the last round left it.
        std::printf(
            "%s at %.2gx: %zu rectangles, layout %.1f ms, paint %.1f ms, both %.1f ms (medians of %d)\n",
            name, ratio, layout.tiles().size(), median(layoutTimes), median(paintTimes), median(both),
            rounds);
    }
    return 0;
}
