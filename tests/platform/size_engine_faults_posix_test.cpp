// SPDX-License-Identifier: MIT
// The faults only POSIX systems have, or have in their own way: handles
// running short, files whose sizes cannot be read, folders replaced by links;
// injected through the engine's system-call seam, or made real in a child
// process with lowered limits or privileges.
#include "tests/platform/size_engine_faults.h"

#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dirvek::test {
namespace {

    using platform::EngineOptions;
    using platform::MeasureControl;
    using platform::measureFolder;

    using Call = Fault::Call;
    INSTANTIATE_TEST_SUITE_P(PosixFaults, EngineFaults,
        testing::Values(
            EngineFaultCase { "FileSizesDenied", { Call::statAt, "b", EACCES }, "locked/b", 1, "locked" },
            EngineFaultCase { "FolderReplacedBySymlink", { Call::openAt, "gone", ELOOP }, "gone", 0, "" },
            EngineFaultCase { "FileVanished", { Call::statAt, "file_gone", ENOENT }, "file_gone", 0, "" },
            EngineFaultCase { "HandlesShortForAMoment", { Call::openAt, "locked", EMFILE, 5 }, "", 0, "" },
            EngineFaultCase {
                "SystemHandlesShortForAMoment", { Call::openAt, "inner", ENFILE, 3 }, "", 0, "" },
            EngineFaultCase { "HandlesShortForGood", { Call::openAt, "inner", EMFILE }, "locked/inner", 1,
                "locked/inner" }),
        engineFaultName);

    TEST(EngineFaultCount, HandlesShortForGoodDoNotStallEveryLaterFolder)
    {
        TempFolder root;
        buildFaultTree(root);
        ASSERT_FALSE(HasFatalFailure());
        FaultScope faults({ { Call::openAt, "keep", EMFILE }, { Call::openAt, "inner", EMFILE } });
        const auto result = measureFolder(root.path(), nullptr, EngineOptions { 1 });
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result->unreadableFolders, 2u);
        EXPECT_EQ(result->size.length.value, 200u + 400u + 500u);
        // The first folder is retried for a while; the second must not be, or a
        // process out of handles would wait that long on every folder left.
        const int first = std::max(faults.injected(0), faults.injected(1));
        const int second = std::min(faults.injected(0), faults.injected(1));
        EXPECT_GT(first, 10);
        EXPECT_LE(second, 2);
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
                return std::to_string(result->size.length.value) + " "
                    + std::to_string(result->unreadableFolders);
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
            out << result->size.length.value << " " << result->unreadableFolders << " "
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
