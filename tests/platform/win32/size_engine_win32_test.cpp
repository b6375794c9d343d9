// SPDX-License-Identifier: MIT
// The Windows size engine against the POSIX engine on the same tree (built
// and measured on the Linux side by the test script, reached here through
// Z:), and on trees written here: long paths, hard links, cancel, progress,
// unreadable and vanishing folders.
#include "platform/size_engine.h"
#include "platform/win32/long_path.h"
#include "tests/platform/fault_injection.h"
#include "tests/platform/size_engine_faults.h"
#include "tests/platform/win32/windows_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sstream>
#include <windows.h>

namespace dirvek::test {
namespace {

    using namespace platform;

    // A file is opened only to learn its link count; one that cannot be (the
    // paging file, which the system keeps to itself) counts by its entry.
    using Call = Fault::Call;
    INSTANTIATE_TEST_SUITE_P(WindowsFaults, EngineFaults,
        testing::Values(EngineFaultCase { "LinkCountUnknown", { Call::statAt, "b", EACCES }, "", 0, "" }),
        engineFaultName);

    TEST(EngineOnLinuxTree, SameTotalAsThePosixEngineWithAnyThreadCount)
    {
        const std::string tree = fixtureSetting("DIRVEK_TREE");
        const std::uint64_t expected = std::stoull(fixtureSetting("DIRVEK_TREE_BYTES"));
        for (const int threads : { 1, 4, 0 }) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            MeasureControl control;
            const auto result = measureFolder(tree, &control, EngineOptions { threads });
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_EQ(result->bytes, expected);
            EXPECT_FALSE(result->cancelled);
            EXPECT_EQ(result->unreadableFolders, 0u) << result->firstUnreadableError.description;
            EXPECT_EQ(control.progress.bytes.load(), expected);
            EXPECT_EQ(control.progress.currentFolder().rfind(tree, 0), 0u)
                << control.progress.currentFolder();
        }
    }

    TEST(EngineOnLinuxTree, EachFolderTotalAsThePosixEngineMeasuresThatFolder)
    {
        // "name=bytes" for every folder directly in the tree, each measured alone by the POSIX engine.
        std::map<std::string, std::uint64_t> expected;
        std::istringstream words(fixtureSetting("DIRVEK_TREE_FOLDERS"));
        for (std::string word; words >> word;)
            expected[word.substr(0, word.find('='))] = std::stoull(word.substr(word.find('=') + 1));

        const std::string tree = fixtureSetting("DIRVEK_TREE");
        const auto result = measureFolderTree(tree, 1);
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result->whole.bytes, std::stoull(fixtureSetting("DIRVEK_TREE_BYTES")));
        std::map<std::string, std::uint64_t> measured;
        for (const FolderTotal& folder : result->folders) {
            EXPECT_TRUE(folder.opened) << folder.path;
            measured[folder.path.substr(tree.size() + 1)] = folder.bytes;
        }
        EXPECT_EQ(measured, expected);
    }

    TEST(Engine, PathsLongerThan260CharactersAreMeasured)
    {
        TempFolder root;
        std::uint64_t written = 0;
        const auto add = [&](const std::string& path, std::uint64_t size) {
            writeFile(path, size);
            written += size;
        };
        add(root / "top", 100);
        add(root / "empty", 0);
        makeFolder(root / "\xf0\x9f\x93\x81 \xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0");
        add(root / "\xf0\x9f\x93\x81 \xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0\\\xce\xb6", 17);
        std::string deep = root.path();
        for (int level = 0; level < 16; ++level) {
            deep += "\\a_folder_name_of_thirty_chars";
            makeFolder(deep);
            add(deep + "\\file", 10 + static_cast<std::uint64_t>(level));
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GT(deep.size(), 400u);

        const auto whole = measureFolder(root.path());
        ASSERT_TRUE(whole.ok()) << whole.error().description;
        EXPECT_EQ(whole->bytes, written);
        EXPECT_EQ(whole->unreadableFolders, 0u) << whole->firstUnreadableError.description;
        // The deepest folder itself, named without the \\?\ prefix.
        const auto deepest = measureFolder(deep);
        ASSERT_TRUE(deepest.ok()) << deepest.error().description;
        EXPECT_EQ(deepest->bytes, 10u + 15u);
    }

    TEST(Engine, AFileOfSeveralHardLinksCountsOnceInEachTotal)
    {
        TempFolder root;
        for (const char* folder : { "a", "b", "c" })
            makeFolder(root / folder);
        writeFile(root / "a\\shared", 1000);
        writeFile(root / "b\\own", 77);
        ASSERT_FALSE(HasFatalFailure());
        for (const char* link : { "a\\same_folder_link", "b\\other_folder_link", "c\\third" })
            ASSERT_TRUE(::CreateHardLinkW(
                systemPath(root / link).c_str(), systemPath(root / "a\\shared").c_str(), nullptr))
                << link << ": error " << ::GetLastError();

        MeasureControl control;
        const auto result = measureFolderTree(root.path(), 1, &control);
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result->whole.bytes, 1000u + 77u);
        EXPECT_EQ(control.progress.files.load(), 2u);
        std::map<std::string, std::uint64_t> totals;
        for (const FolderTotal& folder : result->folders)
            totals[folder.path] = folder.bytes;
        const std::map<std::string, std::uint64_t> expected { { root / "a", 1000 }, { root / "b", 1077 },
            { root / "c", 1000 } };
        EXPECT_EQ(totals, expected);
    }

    TEST(Engine, CancelStopsTheWalkWithTheBytesCountedSoFar)
    {
        TempFolder root;
        const int folders = 60;
        for (int i = 0; i < folders; ++i) {
            makeFolder(root / ("f" + std::to_string(i)));
            writeFile(root / ("f" + std::to_string(i) + "\\x"), 1000);
        }
        ASSERT_FALSE(HasFatalFailure());
        MeasureControl control;
        int opened = 0;
        // Cancelled from inside the walk, after a few folders, so the moment never depends on timing.
        FaultScope cancelAfterTen({}, [&] {
            if (++opened == 10)
                control.cancel = true;
        });
        const auto result = measureFolder(root.path(), &control, EngineOptions { 1 });
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_TRUE(result->cancelled);
        EXPECT_LT(result->bytes, 1000u * folders);
        EXPECT_EQ(control.progress.bytes.load(), result->bytes);
        EXPECT_LT(control.progress.folders.load(), static_cast<std::uint64_t>(folders));
    }

    TEST(Engine, UnreadableFoldersAreCountedAndVanishedOnesPassedOver)
    {
        TempFolder root;
        for (const char* folder : { "open", "locked", "locked\\below", "gone" })
            makeFolder(root / folder);
        writeFile(root / "open\\file", 300);
        writeFile(root / "locked\\file", 5000);
        writeFile(root / "gone\\file", 7000);
        ASSERT_FALSE(HasFatalFailure());
        FaultScope faults({ { Call::openAt, "locked", EACCES }, { Call::openAt, "gone", ENOENT } });
        const auto result = measureFolderTree(root.path(), 2);
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result->whole.bytes, 300u);
        EXPECT_EQ(result->whole.unreadableFolders, 1u);
        EXPECT_EQ(result->whole.firstUnreadable, root / "locked");
        EXPECT_EQ(result->whole.firstUnreadableError.code, EACCES);
        EXPECT_NE(result->whole.firstUnreadableError.description.find(
                      "(opening folder " + root / "locked" + "; Windows error 5)"),
            std::string::npos)
            << result->whole.firstUnreadableError.description;
        std::vector<std::string> listed;
        for (const FolderTotal& folder : result->folders) {
            listed.push_back(folder.path);
            if (folder.path == root / "locked") {
                EXPECT_FALSE(folder.opened);
            }
        }
        EXPECT_EQ(listed, (std::vector<std::string> { root / "locked", root / "open" }));
    }

    TEST(Engine, AFolderThatCannotBeOpenedFailsWithItsErrorNumber)
    {
        TempFolder root;
        writeFile(root / "plain_file", 10);
        struct Case {
            std::string path;
            int error;
        };
        for (const Case& item :
            { Case { root / "missing", ENOENT }, Case { root / "plain_file", ENOTDIR } }) {
            SCOPED_TRACE(item.path);
            const auto result = measureFolder(item.path);
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().code, item.error);
            EXPECT_NE(result.error().description.find("(opening folder " + item.path + "; Windows error "),
                std::string::npos)
                << result.error().description;
        }
    }

} // namespace
} // namespace dirvek::test
