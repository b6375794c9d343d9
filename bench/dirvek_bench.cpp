// SPDX-License-Identifier: MIT
// dirvek-bench DIR [--threads N] [--counts] [--levels N] [--alternate ROUNDS]
//                  [--exclude PATTERN]... [--largest N]
// Measures DIR with the size engine and prints the byte total, so that
// bench/compare.sh can time it next to du. With --levels N it makes a tree
// measurement of N levels instead (measureFolderTree). With --alternate it
// measures DIR plainly and as a tree (of --levels, 3 by default) one after the
// other, ROUNDS times after one unmeasured run of each, and prints each pair's
// times and the median ratio tree/plain. --exclude and --largest pass
// patterns and a number of largest files to keep on to the walk, as
// dirvek-report does.
#include "platform/size_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using dirvek::platform::EngineOptions;
using dirvek::platform::MeasureControl;

constexpr const char* usage = "usage: dirvek-bench DIR [--threads N] [--counts] [--levels N] [--alternate "
                              "ROUNDS] [--exclude PATTERN]... "
                              "[--largest N]\n";

struct Run {
    bool ok = false;
    std::uint64_t bytes = 0;
    double seconds = 0;
};

Run timed(const std::string& path, int levels, const EngineOptions& options)
{
    const auto start = std::chrono::steady_clock::now();
    Run run;
    if (levels > 0) {
        const auto tree = dirvek::platform::measureFolderTree(path, levels, nullptr, options);
        run.ok = tree.ok();
        run.bytes = tree.ok() ? tree->whole.size.length.value : 0;
    } else {
        const auto whole = dirvek::platform::measureFolder(path, nullptr, options);
        run.ok = whole.ok();
        run.bytes = whole.ok() ? whole->size.length.value : 0;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Plain and tree in turns, which of the two goes first changing every
// round, so that neither always finds the caches as the other left them.
int alternate(const std::string& path, int levels, int rounds, const EngineOptions& options)
{
    const Run warmPlain = timed(path, 0, options);
    const Run warmTree = timed(path, levels, options);
    if (!warmPlain.ok || !warmTree.ok || warmPlain.bytes != warmTree.bytes) {
        std::fprintf(stderr, "dirvek-bench: the plain and the tree measurement disagree or fail\n");
        return 1;
    }
    std::vector<double> plain, tree, ratios;
    for (int round = 0; round < rounds; ++round) {
        Run first = timed(path, round % 2 ? levels : 0, options);
        Run second = timed(path, round % 2 ? 0 : levels, options);
        const Run& plainRun = round % 2 ? second : first;
        const Run& treeRun = round % 2 ? first : second;
        plain.push_back(plainRun.seconds);
        tree.push_back(treeRun.seconds);
        ratios.push_back(treeRun.seconds / plainRun.seconds);
        std::printf("round %2d: plain %.3f s, tree %.3f s, tree/plain %.3f\n", round + 1, plainRun.seconds,
            treeRun.seconds, ratios.back());
    }
    std::printf("median: plain %.3f s, tree of %d levels %.3f s, paired tree/plain %.3f\n", median(plain),
        levels, median(tree), median(ratios));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    EngineOptions options;
    bool counts = false;
    int levels = 0;
    int rounds = 0;
    std::vector<std::string> patterns;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            options.threads = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--counts") == 0) {
            counts = true;
        } else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) {
            levels = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--alternate") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--exclude") == 0 && i + 1 < argc) {
            patterns.emplace_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--largest") == 0 && i + 1 < argc) {
            options.largestFiles = static_cast<std::size_t>(std::atoi(argv[++i]));
        } else if (path.empty() && argv[i][0] != '-') {
            path = argv[i];
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    if (!patterns.empty()) {
        auto exclusions = dirvek::Exclusions::compile(patterns);
        if (!exclusions) {
            std::fprintf(stderr, "dirvek-bench: %s\n", exclusions.error().description.c_str());
            return 2;
        }
        options.exclusions = std::make_shared<const dirvek::Exclusions>(std::move(exclusions.value()));
    }
    if (rounds > 0)
        return alternate(path, levels > 0 ? levels : 3, rounds, options);

    MeasureControl control;
    dirvek::Measurement whole;
    std::size_t trackedFolders = 0;
    if (levels > 0) {
        const auto tree = dirvek::platform::measureFolderTree(path, levels, &control, options);
        if (!tree) {
            std::fprintf(stderr, "dirvek-bench: %s\n", tree.error().description.c_str());
            return 1;
        }
        whole = tree->whole;
        trackedFolders = tree->folders.size();
    } else {
        const auto result = dirvek::platform::measureFolder(path, &control, options);
        if (!result) {
            std::fprintf(stderr, "dirvek-bench: %s\n", result.error().description.c_str());
            return 1;
        }
        whole = *result;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(whole.size.length.value));
    if (counts) {
        std::printf("bytes on disk %llu\nfiles %llu\nfolders %llu\nunreadable %llu\n",
            static_cast<unsigned long long>(whole.size.onDisk.value),
            static_cast<unsigned long long>(control.progress.files.load()),
            static_cast<unsigned long long>(control.progress.folders.load()),
            static_cast<unsigned long long>(whole.unreadableFolders));
        if (levels > 0)
            std::printf("tracked folders %zu\n", trackedFolders);
        if (whole.unreadableFolders)
            std::printf("first unreadable: %s\n", whole.firstUnreadableError.description.c_str());
    }
    return 0;
}
