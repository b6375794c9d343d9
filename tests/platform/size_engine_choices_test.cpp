// SPDX-License-Identifier: MIT
// What a measurement may be asked besides its totals: files and folders left
// out by pattern, and the largest files found on the way.
#include "platform/size_engine.h"
#include "tests/platform/fault_injection.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace dirvek::platform {
namespace {

    using test::Fault;
    using test::FaultScope;
    using test::makeFolder;
    using test::makeHardLink;
    using test::TempFolder;
    using test::writeFile;

    // The exclusions are compiled once and shared as const. Callers that give no count use the
    // default of 0 threads.
    EngineOptions leavingOut(const std::vector<std::string>& patterns, int threads = 0)
    {
        EngineOptions options;
        options.threads = threads;
        options.exclusions = std::make_shared<const Exclusions>(Exclusions::compile(patterns).value());
        return options;
    }

    // app/node_modules/pkg, app/logs/*.log, srv/ann/cache, srv/bob/cache and
    // a deep tmp: what each pattern leaves out is summed by hand below.
    void buildProject(const TempFolder& root)
    {
        // Folders and their sizes, in bytes: app/node_modules/pkg/index.js 1000, app/logs
        // 200+300+5, app/src 70+11, srv/ann/cache 4000, srv/bob/cache 6000, srv/bob/keep 9,
        // srv/x/y/tmp 800.
        for (const char* folder : { "app", "app/node_modules", "app/node_modules/pkg", "app/logs", "app/src",
                 "srv", "srv/ann", "srv/ann/cache", "srv/bob", "srv/bob/cache", "srv/bob/keep", "srv/x",
                 "srv/x/y", "srv/x/y/tmp" })
            makeFolder(root / folder);
        writeFile(root / "app/node_modules/pkg/index.js", 1000);
        writeFile(root / "app/logs/a.log", 200);
        writeFile(root / "app/logs/b.log", 300);
        writeFile(root / "app/logs/keep.txt", 5);
        writeFile(root / "app/src/main.c", 70);
        writeFile(root / "app/src/main.log", 11);
        writeFile(root / "srv/ann/cache/c", 4000);
        writeFile(root / "srv/bob/cache/c", 6000);
        writeFile(root / "srv/bob/keep/k", 9);
        writeFile(root / "srv/x/y/tmp/t", 800);
    }

    TEST(EngineExclusions, WhatAPatternLeavesOutIsNeitherOpenedNorCounted)
    {
        TempFolder root;
        buildProject(root);
        ASSERT_FALSE(HasFatalFailure());
        // 12395 bytes in all.
        constexpr std::uint64_t kAll = 1000 + 200 + 300 + 5 + 70 + 11 + 4000 + 6000 + 9 + 800;
        struct Case {
            const char* name;
            std::vector<std::string> patterns;
            std::uint64_t bytes;
        };
        const Case cases[] = {
            { "nothing", {}, kAll },
            { "a folder by name", { "node_modules" }, kAll - 1000 },
            { "files by name", { "*.log" }, kAll - 200 - 300 - 11 },
            { "folders by path", { root / "srv/*/cache" }, kAll - 4000 - 6000 },
            { "any depth", { root / "**/tmp" }, kAll - 800 },
            { "all of these", { "node_modules", "*.log", root / "srv/*/cache", "**/tmp" }, 5 + 70 + 9 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // One worker and eight must give the same total, so the result cannot depend on how
            // the walk is split.
            for (const int threads : { 1, 8 }) {
                const Result<Measurement> measured
                    = measureFolder(root.path(), nullptr, leavingOut(c.patterns, threads));
                ASSERT_TRUE(measured.ok()) << measured.error().description;
                EXPECT_EQ(measured->size.length.value, c.bytes) << threads << " threads";
            }
        }
        // A folder left out is never opened: were it, it would fail and count as unreadable.
        FaultScope faults(
            { Fault(Fault::Call::openAt, "node_modules", EIO), Fault(Fault::Call::openAt, "cache", EIO) });
        // The faults match folders by name, so the one "cache" fault covers both srv/ann/cache and
        // srv/bob/cache.
        const Result<Measurement> measured
            = measureFolder(root.path(), nullptr, leavingOut({ "node_modules", root / "srv/*/cache" }));
        ASSERT_TRUE(measured.ok());
        EXPECT_EQ(faults.injected(), 0);
        EXPECT_EQ(measured->unreadableFolders, 0u);
    }

    TEST(EngineExclusions, TreeTotalsLeaveOutTheSameAndListNoFolderLeftOut)
    {
        TempFolder root;
        buildProject(root);
        ASSERT_FALSE(HasFatalFailure());
        const Result<TreeMeasurement> tree
            = measureFolderTree(root.path(), 3, nullptr, leavingOut({ "node_modules", "*.log" }));
        ASSERT_TRUE(tree.ok());
        bool appListed = false;
        for (const FolderTotal& folder : tree->folders) {
            EXPECT_EQ(folder.path.find("node_modules"), std::string::npos) << folder.path;
            if (folder.path == root / "app") {
                appListed = true;
                // app keeps keep.txt (5) and main.c (70). The 1000 bytes in node_modules and the
                // 511 bytes in .log files are left out.
                EXPECT_EQ(folder.size.length.value, 5u + 70);
            }
        }
        // This guards against a loop that listed no app folder and so checked nothing.
        EXPECT_TRUE(appListed);
    }

    // The largest files, as find lists them with a file of two links once,
    // whatever the number of workers.
    TEST(EngineLargestFiles, TheLargestFilesOfTheWalkInEitherMeasure)
    {
        // Since 11 and 30 share no factor, (i*11)%30 runs through 0 to 29, so all 30 lengths
        // differ. For example, i=19 gives 29, a length of 2073 in f5/file19, the largest ordinary
        // file.
        TempFolder root;
        for (int i = 0; i < 30; ++i) {
            const std::string folder = root / ("f" + std::to_string(i % 7));
            // i%7 equals i only for the first seven, so each folder is made before its first file.
            if (i < 7)
                makeFolder(folder);
            writeFile(folder + "/file" + std::to_string(i),
                static_cast<std::uint64_t>(1000 + 37 * ((i * 11) % 30)));
        }
        // Its length is 1 << 20 = 1048576 bytes, far above every other file, so it leads the list
        // by length.
        test::makeSparseFile(root / "f0/sparse", 1 << 20);
        // The link shares file3's inode, so it must be listed once under either name.
        makeHardLink(root / "f3/file3", root / "f5/linked");
        ASSERT_FALSE(HasFatalFailure());

        // find's own list: size, blocks, inode, path; one line per inode, the largest first.
        std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>> found;
        FILE* list = ::popen(
            ("find '" + root.path() + "' -type f -printf '%s %b %i %p\\n' | sort -u -k3,3n").c_str(), "r");
        ASSERT_NE(list, nullptr);
        char line[4096];
        while (std::fgets(line, sizeof line, list)) {
            unsigned long long size = 0;
            unsigned long long blocks = 0;
            unsigned long long inode = 0;
            char path[4000];
            // %3999[^\n] takes the rest of the line, spaces included, and fits path. Lines that do
            // not give all four fields are skipped.
            if (std::sscanf(line, "%llu %llu %llu %3999[^\n]", &size, &blocks, &inode, path) == 4)
                found.emplace_back(size, blocks * 512, path);
        }
        ::pclose(list);
        ASSERT_EQ(found.size(), 31u); // 30 files and the sparse one; the link is the same file

        for (const SizeMeasure measure : { SizeMeasure::Length, SizeMeasure::OnDisk }) {
            std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>> expected = found;
            const auto sizeOf = [measure](const auto& file) {
                return measure == SizeMeasure::OnDisk ? std::get<1>(file) : std::get<0>(file);
            };
            // Larger first; equal sizes, which happen mostly on disk because sizes round to
            // blocks, are ordered by path.
            std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                return sizeOf(a) != sizeOf(b) ? sizeOf(a) > sizeOf(b) : std::get<2>(a) < std::get<2>(b);
            });
            // Twelve workers against one checks that merging the workers' lists keeps the same top
            // five.
            for (const int threads : { 1, 12 }) {
                SCOPED_TRACE((measure == SizeMeasure::OnDisk ? "on disk, " : "length, ")
                    + std::to_string(threads) + " threads");
                EngineOptions options;
                options.threads = threads;
                // Only the chosen measure orders the list. Both sizes are still checked below.
                options.largestFiles = 5;
                options.largestBy = measure;
                const Result<Measurement> measured = measureFolder(root.path(), nullptr, options);
                ASSERT_TRUE(measured.ok());
                ASSERT_EQ(measured->largestFiles.size(), 5u);
                for (std::size_t i = 0; i < 5; ++i) {
                    const LargeFile& file = measured->largestFiles[i];
                    const std::string& path = std::get<2>(expected[i]);
                    // A file of two links may be found by either name.
                    if (path.ends_with("/file3") || path.ends_with("/linked"))
                        EXPECT_TRUE(file.path.ends_with("/file3") || file.path.ends_with("/linked"))
                            << file.path;
                    else
                        EXPECT_EQ(file.path, path);
                    EXPECT_EQ(file.size.length.value, std::get<0>(expected[i]));
                    EXPECT_EQ(file.size.onDisk.value, std::get<1>(expected[i]));
                    struct stat info { };
                    ASSERT_EQ(::stat(file.path.c_str(), &info), 0);
                    // The engine's time is compared with stat's whole seconds of modification.
                    EXPECT_EQ(file.modified, info.st_mtim.tv_sec);
                }
            }
        }
        // None asked, none kept.
        EXPECT_TRUE(measureFolder(root.path())->largestFiles.empty());
    }

} // namespace
} // namespace dirvek::platform
