// SPDX-License-Identifier: MIT
// Folders that cannot be opened or read, files that cannot be stat'ed,
// entries that vanish mid-walk, calls that never return, cancelling and
// failed allocations: injected through the engine's system-call table, on
// every system.
#include "tests/platform/size_engine_faults.h"

#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "platform/thread_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace dirvek::test {

namespace {

    // Long enough that a real call on two busy cores, its worker descheduled
    // for a while, is never taken for one that stopped answering; each
    // stalled case waits it out once.
    constexpr std::chrono::milliseconds kStallLimit { 1500 };

    struct FaultTreeFile {
        const char* path;
        std::uint64_t bytes;
    };
    constexpr FaultTreeFile faultTreeFiles[] = { { "keep/a", 100 }, { "locked/b", 200 },
        { "locked/inner/c", 300 }, { "gone/d", 400 }, { "file_gone", 500 } };

} // namespace

void buildFaultTree(const TempFolder& root)
{
    for (const char* folder : { "keep", "locked", "locked/inner", "gone" })
        makeFolder(root / folder);
    for (const FaultTreeFile& file : faultTreeFiles)
        writeFile(root / file.path, file.bytes);
}

std::uint64_t faultTreeBytes(const std::string& part)
{
    std::uint64_t bytes = 0;
    for (const FaultTreeFile& file : faultTreeFiles) {
        const std::string path = file.path;
        if (part.empty() || path == part || path.starts_with(part + "/"))
            bytes += file.bytes;
    }
    return bytes;
}

namespace {

    using platform::EngineOptions;
    using platform::MeasureControl;
    using platform::measureFolder;
    using platform::measureFolderTree;

    TEST_P(EngineFaults, GiveThePartialTotalAndReportWhatWasSkipped)
    {
        const EngineFaultCase& item = GetParam();
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        const std::uint64_t missing = item.missingPart.empty() ? 0 : faultTreeBytes(item.missingPart);
        const std::uint64_t expected = faultTreeBytes() - missing;

        for (const int threads : { 1, 8 }) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            FaultScope faults({ item.fault });
            const auto result = measureFolder(root.path(), nullptr, EngineOptions { threads });
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_GT(faults.injected(), 0);
            EXPECT_EQ(result->size.length.value, expected);
            EXPECT_FALSE(result->cancelled);
            EXPECT_EQ(result->unreadableFolders, item.unreadable);
            if (item.unreadable > 0) {
                EXPECT_EQ(result->firstUnreadable, root / item.firstUnreadable);
                EXPECT_EQ(result->firstUnreadableError.code, item.fault.error);
                EXPECT_NE(result->firstUnreadableError.description.find(root / item.firstUnreadable),
                    std::string::npos);
            } else {
                EXPECT_EQ(result->firstUnreadable, "");
            }
        }
    }

    using Call = Fault::Call;
    INSTANTIATE_TEST_SUITE_P(Faults, EngineFaults,
        testing::Values(
            EngineFaultCase { "FolderDenied", { Call::openAt, "locked", EACCES }, "locked", 1, "locked" },
            EngineFaultCase {
                "FolderReadFails", { Call::readEntries, "locked", EIO }, "locked", 1, "locked" },
            EngineFaultCase {
                "NestedFolderDenied", { Call::openAt, "inner", EACCES }, "locked/inner", 1, "locked/inner" },
            EngineFaultCase { "FolderVanished", { Call::openAt, "gone", ENOENT }, "gone", 0, "" },
            EngineFaultCase { "FolderReplacedByFile", { Call::openAt, "gone", ENOTDIR }, "gone", 0, "" }),
        engineFaultName);

    TEST(EngineFaultCount, EveryUnreadableFolderIsCounted)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        FaultScope faults({ { Call::openAt, "keep", EACCES }, { Call::openAt, "inner", EPERM },
            { Call::openAt, "gone", EIO } });
        const auto result = measureFolder(root.path());
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result->unreadableFolders, 3u);
        EXPECT_EQ(result->size.length.value, 200u + 500u);
    }

    TEST(EngineFailure, AFailedAllocationFailsTheMeasurementAndLeavesNoHandleOpen)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        struct Case {
            const char* name;
            Fault fault;
            std::string folder; // below root, named in the error; empty: root itself
        };
        const std::string rootName = platform::leafName(root.path());
        for (const Case& item : { Case { "OpeningAFolder", { Call::openAt, "locked", 0, 0, true }, "locked" },
                 Case { "ReadingAFolder", { Call::readEntries, "inner", 0, 0, true }, "locked/inner" },
                 Case { "StattingAFile", { Call::statAt, "b", 0, 0, true }, "locked" },
                 Case { "OpeningTheMeasuredFolder", { Call::openAt, rootName, 0, 0, true }, "" } }) {
            for (const int threads : { 1, 8 }) {
                SCOPED_TRACE(std::string(item.name) + ", threads " + std::to_string(threads));
                FaultScope faults({ item.fault });
                const auto result = measureFolder(root.path(), nullptr, EngineOptions { threads });
                ASSERT_FALSE(result.ok());
                EXPECT_EQ(result.error().code, ENOMEM);
                const std::string folder = item.folder.empty() ? root.path() : root / item.folder;
                const std::string& description = result.error().description;
                EXPECT_NE(description.find(folder), std::string::npos) << description;
                EXPECT_EQ(faults.openHandles(), 0);
            }
        }
    }

    // Lets only so many more threads start while it lives.
    class ThreadLimit {
    public:
        explicit ThreadLimit(int allowed) { platform::refuseThreadsForTesting(allowed); }
        ~ThreadLimit() { platform::refuseThreadsForTesting(-1); }
        ThreadLimit(const ThreadLimit&) = delete;
        ThreadLimit& operator=(const ThreadLimit&) = delete;
    };

    TEST(EngineFailure, RunsOnTheThreadsThatStartAndFailsWhenNoneDoes)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        // One thread opens the measured folder (the open must not block the
        // caller); the walk runs on the others. With none at all, the folder is
        // opened on the caller's thread and the walk fails.
        for (const int allowed : { 0, 2, 4 }) {
            SCOPED_TRACE("threads that start: " + std::to_string(allowed));
            FaultScope seam({});
            const ThreadLimit limit(allowed);
            const auto result = measureFolder(root.path(), nullptr, EngineOptions { 8 });
            if (allowed == 0) {
                ASSERT_FALSE(result.ok());
                EXPECT_EQ(result.error().code, EAGAIN);
                const std::string& description = result.error().description;
                EXPECT_NE(description.find(root.path()), std::string::npos) << description;
            } else {
                ASSERT_TRUE(result.ok()) << result.error().description;
                EXPECT_EQ(result->size.length.value, faultTreeBytes());
            }
            EXPECT_EQ(seam.openHandles(), 0);
        }
    }

    TEST(EngineCancel, StopsBeforeTheWholeTreeIsVisited)
    {
        TempFolder root;
        for (int i = 0; i < 50; ++i) {
            makeFolder(root / ("f" + std::to_string(i)));
            for (int j = 0; j < 40; ++j)
                makeFolder(root / ("f" + std::to_string(i) + "/g" + std::to_string(j)));
        }
        ASSERT_FALSE(HasFatalFailure());
        const std::uint64_t allFolders = 1 + 50 + 50 * 40;

        // The plain measurement and the tree measurement stop alike; each says
        // whether it was cancelled.
        struct EntryPoint {
            const char* name;
            std::function<Result<bool>(MeasureControl&)> measure;
        };
        const EntryPoint entryPoints[] = {
            { "measureFolder",
                [&](MeasureControl& control) -> Result<bool> {
                    const auto result = measureFolder(root.path(), &control, EngineOptions { 8 });
                    if (!result)
                        return result.error();
                    return result->cancelled;
                } },
            { "measureFolderTree",
                [&](MeasureControl& control) -> Result<bool> {
                    const auto tree = measureFolderTree(root.path(), 3, &control, EngineOptions { 8 });
                    if (!tree)
                        return tree.error();
                    return tree->whole.cancelled;
                } },
        };
        for (const EntryPoint& entry : entryPoints) {
            SCOPED_TRACE(entry.name);
            MeasureControl control;
            // Once 100 folders have been read the workers wait for the cancel, so the
            // walk cannot end first however the threads are scheduled.
            std::atomic<int> reads { 0 };
            FaultScope faults({}, [&] {
                if (reads.fetch_add(1) >= 100)
                    control.cancel.wait(false);
            });
            std::thread canceller([&] {
                while (control.progress.folders.load() < 20)
                    std::this_thread::yield();
                control.cancel.store(true);
                control.cancel.notify_all();
            });
            const Result<bool> cancelled = entry.measure(control);
            canceller.join();

            ASSERT_TRUE(cancelled.ok()) << cancelled.error().description;
            EXPECT_TRUE(cancelled.value());
            EXPECT_GE(control.progress.folders.load(), 20u);
            EXPECT_LT(control.progress.folders.load(), allFolders);
            // Folders still queued hold their parents' handles: all are closed.
            EXPECT_EQ(faults.openHandles(), 0);
        }
    }

    // A call that never returns, as on a network or FUSE mount that stopped
    // answering, made through the seam: a real hung file system needs a FUSE
    // daemon and root, and leaves threads in the kernel until it is aborted.
    TEST(EngineStall, GivesUpOnAFolderThatStopsAnsweringAndMeasuresTheRest)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        struct Case {
            const char* name;
            Fault fault;
            std::uint64_t bytes; // of the 1500 in the tree
        };
        // Stuck in the middle of locked's files, its subfolder was already queued and is measured.
        for (const Case& item : { Case { "OpeningIt", { Call::openAt, "locked", 0, 0, false, true }, 1000 },
                 Case { "ReadingIt", { Call::readEntries, "locked", 0, 0, false, true }, 1000 },
                 Case { "StattingAFile", { Call::statAt, "b", 0, 0, false, true }, 1300 } }) {
            SCOPED_TRACE(item.name);
            FaultScope faults({ item.fault });
            EngineOptions options { 4 };
            options.stallTimeout = kStallLimit;
            const auto result = measureFolder(root.path(), nullptr, options);
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_FALSE(result->cancelled);
            EXPECT_EQ(result->size.length.value, item.bytes);
            EXPECT_EQ(result->unreadableFolders, 1u);
            EXPECT_EQ(result->firstUnreadable, root / "locked");
            EXPECT_EQ(result->firstUnreadableError.code, ETIMEDOUT);
        }
    }

    TEST(EngineStall, TheMeasuredFolderThatStopsAnsweringFails)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        const std::string rootName = platform::leafName(root.path());
        for (const Fault& fault : { Fault { Call::openAt, rootName, 0, 0, false, true },
                 Fault { Call::readEntries, rootName, 0, 0, false, true } }) {
            SCOPED_TRACE(fault.call == Call::openAt ? "opening it" : "reading it");
            FaultScope faults({ fault });
            EngineOptions options { 4 };
            options.stallTimeout = kStallLimit;
            const auto tree = measureFolderTree(root.path(), 2, nullptr, options);
            ASSERT_FALSE(tree.ok());
            EXPECT_EQ(tree.error().code, ETIMEDOUT);
            EXPECT_NE(tree.error().description.find(root.path()), std::string::npos)
                << tree.error().description;
        }
    }

    TEST(EngineStall, CancelReturnsWhileAWorkerIsStuck)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        const std::string rootName = platform::leafName(root.path());
        // Stuck in a folder below, opening the measured folder, and reading it:
        // the user stopped the walk, so it is cancelled, not failed.
        for (const Fault& fault : { Fault { Call::readEntries, "locked", 0, 0, false, true },
                 Fault { Call::openAt, rootName, 0, 0, false, true },
                 Fault { Call::readEntries, rootName, 0, 0, false, true } }) {
            SCOPED_TRACE(fault.name);
            FaultScope faults({ fault });
            MeasureControl control;
            EngineOptions options { 4 };
            options.stallTimeout = std::chrono::minutes(10);
            // The Cancel comes once a worker is stuck in the call, not before.
            std::thread canceller([&] {
                while (faults.injected() == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                control.cancel.store(true);
            });
            const auto started = std::chrono::steady_clock::now();
            const auto result = measureFolder(root.path(), &control, options);
            const auto waited = std::chrono::steady_clock::now() - started;
            canceller.join();
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_TRUE(result->cancelled);
            // Far below the time limit: the cancel, not the limit, ended the walk.
            EXPECT_LT(waited, std::chrono::seconds(10));
        }
    }

} // namespace
} // namespace dirvek::test
