// SPDX-License-Identifier: MIT
// Folders that cannot be read, entries that vanish mid-walk, handles running
// short and cancelling: injected through the engine's system-call seam, or
// made real in a child process with lowered limits or privileges.
#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "platform/thread_start.h"
#include "tests/platform/fault_injection.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dirvek::test {
namespace {

    using platform::EngineOptions;
    using platform::MeasureControl;
    using platform::measureFolder;

    // root/keep/a, root/locked/{b, inner/c}, root/gone/d, root/file_gone.
    void buildFaultTree(const TempFolder& root)
    {
        for (const char* folder : { "keep", "locked", "locked/inner", "gone" })
            makeFolder(root / folder);
        writeFile(root / "keep/a", 100);
        writeFile(root / "locked/b", 200);
        writeFile(root / "locked/inner/c", 300);
        writeFile(root / "gone/d", 400);
        writeFile(root / "file_gone", 500);
    }

    struct FaultCase {
        const char* name;
        Fault fault;
        std::string missingPart; // below root, its bytes missing from the total; empty: none
        std::uint64_t unreadable; // folders reported unreadable
        std::string firstUnreadable; // below root, when one is reported
    };

    void PrintTo(const FaultCase& item, std::ostream* out)
    {
        *out << item.name;
    }

    class EngineFaults : public testing::TestWithParam<FaultCase> { };

    TEST_P(EngineFaults, GiveThePartialTotalAndReportWhatWasSkipped)
    {
        const FaultCase& item = GetParam();
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        const std::uint64_t missing
            = item.missingPart.empty() ? 0 : referenceTotals(root / item.missingPart).bytes;
        const std::uint64_t expected = referenceTotals(root.path()).bytes - missing;

        for (const int threads : { 1, 8 }) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            FaultScope faults({ item.fault });
            const auto result = measureFolder(root.path(), nullptr, EngineOptions { threads });
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_GT(faults.injected(), 0);
            EXPECT_EQ(result->bytes, expected);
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
            FaultCase { "FolderDenied", { Call::openAt, "locked", EACCES }, "locked", 1, "locked" },
            FaultCase { "FolderReadFails", { Call::readEntries, "locked", EIO }, "locked", 1, "locked" },
            FaultCase {
                "NestedFolderDenied", { Call::openAt, "inner", EACCES }, "locked/inner", 1, "locked/inner" },
            FaultCase { "FileSizesDenied", { Call::statAt, "b", EACCES }, "locked/b", 1, "locked" },
            FaultCase { "FolderVanished", { Call::openAt, "gone", ENOENT }, "gone", 0, "" },
            FaultCase { "FolderReplacedByFile", { Call::openAt, "gone", ENOTDIR }, "gone", 0, "" },
            FaultCase { "FolderReplacedBySymlink", { Call::openAt, "gone", ELOOP }, "gone", 0, "" },
            FaultCase { "FileVanished", { Call::statAt, "file_gone", ENOENT }, "file_gone", 0, "" },
            FaultCase { "HandlesShortForAMoment", { Call::openAt, "locked", EMFILE, 5 }, "", 0, "" },
            FaultCase { "SystemHandlesShortForAMoment", { Call::openAt, "inner", ENFILE, 3 }, "", 0, "" },
            FaultCase { "HandlesShortForGood", { Call::openAt, "inner", EMFILE }, "locked/inner", 1,
                "locked/inner" }),
        [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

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
        EXPECT_EQ(result->bytes, 200u + 500u);
    }

    TEST(EngineFaultCount, HandlesShortForGoodDoNotStallEveryLaterFolder)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        FaultScope faults({ { Call::openAt, "keep", EMFILE }, { Call::openAt, "inner", EMFILE } });
        const auto result = measureFolder(root.path(), nullptr, EngineOptions { 1 });
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result->unreadableFolders, 2u);
        EXPECT_EQ(result->bytes, 200u + 400u + 500u);
        // The first folder is retried for a while; the second must not be, or a
        // process out of handles would wait that long on every folder left.
        const int first = std::max(faults.injected(0), faults.injected(1));
        const int second = std::min(faults.injected(0), faults.injected(1));
        EXPECT_GT(first, 10);
        EXPECT_LE(second, 2);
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
        const std::uint64_t expected = referenceTotals(root.path()).bytes;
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
                EXPECT_EQ(result->bytes, expected);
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
        const std::uint64_t allFolders = referenceTotals(root.path()).folders;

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

    TEST(EngineCancel, StopsWithinAFolderOfManyFiles)
    {
        TempFolder root;
        const int fileCount = 3000;
        for (int i = 0; i < fileCount; ++i)
            makeSparseFile(root / ("f" + std::to_string(i)), 1);

        MeasureControl control;
        // Cancelled as the folder's first entries are read: one read names them all.
        FaultScope faults({}, [&] { control.cancel.store(true); });
        const auto result = measureFolder(root.path(), &control, EngineOptions { 1 });

        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_TRUE(result->cancelled);
        EXPECT_LT(control.progress.files.load(), static_cast<std::uint64_t>(fileCount) / 2);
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
            options.stallTimeout = std::chrono::milliseconds(200);
            const auto result = measureFolder(root.path(), nullptr, options);
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_FALSE(result->cancelled);
            EXPECT_EQ(result->bytes, item.bytes);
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
            options.stallTimeout = std::chrono::milliseconds(200);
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
            std::thread canceller([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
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

    // A comb: each of 300 levels holds a file and two folders, one of them the
    // next level, so a depth-first walk keeps a folder open per level. Made
    // relative to handles: the names take the path beyond PATH_MAX.
    void buildComb(const TempFolder& root)
    {
        int level = ::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(level, 0);
        for (int i = 0; i < 300; ++i) {
            const int file = ::openat(level, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(file, 0);
            ASSERT_EQ(::ftruncate(file, i + 1), 0);
            ::close(file);
            ASSERT_EQ(::mkdirat(level, "side_branch_________", 0755), 0);
            const int leaf
                = ::openat(level, "side_branch_________/leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(leaf, 0);
            ASSERT_EQ(::ftruncate(leaf, 7), 0);
            ::close(leaf);
            ASSERT_EQ(::mkdirat(level, "next_level__________", 0755), 0);
            const int next = ::openat(level, "next_level__________", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(level);
            level = next;
            ASSERT_GE(level, 0);
        }
        ::close(level);
    }

    TEST(EngineHandleLimit, ExactTotalUnderALoweredOpenFilesLimit)
    {
        TempFolder root;
        buildComb(root);
        makeChain(root.path(), "chain", 600, 5);
        ASSERT_FALSE(HasFatalFailure());
        const ReferenceTotals reference = referenceTotals(root.path());

        for (const rlim_t limit : { 20, 40, 100 }) {
            SCOPED_TRACE("open files limit " + std::to_string(limit));
            const std::string answer = runInChild([&] {
                const rlimit lowered { limit, limit };
                if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
                    return std::string("setrlimit failed");
                const auto result = measureFolder(root.path(), nullptr, EngineOptions { 16 });
                if (!result.ok())
                    return result.error().description;
                return std::to_string(result->bytes) + " " + std::to_string(result->unreadableFolders);
            });
            EXPECT_EQ(answer, std::to_string(reference.bytes) + " 0");
        }
    }

    TEST(EnginePermissions, RealUnreadableFolderGivesPartialTotal)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        const std::uint64_t expected
            = referenceTotals(root.path()).bytes - referenceTotals(root / "locked").bytes;
        ASSERT_EQ(::chmod((root / "locked").c_str(), 0), 0);

        const std::string answer = runInChild([&] {
            if (!dropPermissionOverride())
                return std::string("cannot drop capabilities");
            std::ostringstream out;
            const auto result = measureFolder(root.path(), nullptr, EngineOptions { 4 });
            if (!result.ok())
                return result.error().description;
            out << result->bytes << " " << result->unreadableFolders << " "
                << result->firstUnreadableError.code << " " << result->firstUnreadable;
            const auto check = platform::checkFolder(root / "locked");
            out << " check " << (check.ok() ? 0 : check.error().code);
            const auto list = platform::listSubfolders(root / "locked");
            out << " list " << (list.ok() ? 0 : list.error().code);
            return out.str();
        });
        std::ostringstream expectedAnswer;
        expectedAnswer << expected << " 1 " << EACCES << " " << (root / "locked") << " check " << EACCES
                       << " list " << EACCES;
        EXPECT_EQ(answer, expectedAnswer.str());
    }

} // namespace
} // namespace dirvek::test
