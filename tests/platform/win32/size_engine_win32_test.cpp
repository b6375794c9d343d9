// SPDX-License-Identifier: MIT
// The Windows size engine against the POSIX engine on the same tree (built
// and measured on the Linux side by the test script, its allocated space
// counted there by find, reached here through Z:), and on trees written
// here: long paths, hard links, cancel, progress, unreadable and vanishing
// folders.
#include "platform/size_engine.h"
#include "platform/win32/long_path.h"
#include "tests/platform/fault_injection.h"
#include "tests/platform/size_engine_faults.h"
#include "tests/platform/win32/windows_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sstream>
#include <utility>
#include <windows.h>

namespace dirvek::test {
namespace {

    using namespace platform;

    // A file is opened only to learn its link count; one that cannot be (the
    // paging file, which the system keeps to itself) counts by its entry.
    using Call = Fault::Call;
    // One case is added to the shared EngineFaults suite: the statAt call on "b" fails with
    // EACCES.
    INSTANTIATE_TEST_SUITE_P(WindowsFaults, EngineFaults,
        testing::Values(EngineFaultCase { "LinkCountUnknown", { Call::statAt, "b", EACCES }, "", 0, "" }),
        engineFaultName);

    // "name=number" words, one for each folder directly in the tree.
    std::map<std::string, std::uint64_t> folderSetting(const char* name)
    {
        // Splits the setting at whitespace; in each word the name is what comes before the first
        // '=' and the number what follows, so "docs=4096 src=12" gives docs 4096 and src 12.
        std::map<std::string, std::uint64_t> folders;
        std::istringstream words(fixtureSetting(name));
        for (std::string word; words >> word;)
            folders[word.substr(0, word.find('='))] = std::stoull(word.substr(word.find('=') + 1));
        return folders;
    }

    // What the file at path says was allocated to it (wine's
    // GetCompressedFileSizeW gives the length instead).
    std::uint64_t allocatedTo(const std::string& path)
    {
        // Opened for its attributes only, and shared for read, write and delete, so other handles
        // on the file do not block it. When the open or query fails, the expectation fails and the
        // zeroed info makes the result 0.
        const HANDLE file = ::CreateFileW(systemPath(path).c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        FILE_STANDARD_INFO info {};
        EXPECT_TRUE(file != INVALID_HANDLE_VALUE
            && ::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info))
            << path << ": error " << ::GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        return static_cast<std::uint64_t>(info.AllocationSize.QuadPart);
    }

    TEST(EngineOnLinuxTree, SameTotalsAsThePosixSideWithAnyThreadCount)
    {
        const std::string tree = fixtureSetting("DIRVEK_TREE");
        const std::uint64_t expected = std::stoull(fixtureSetting("DIRVEK_TREE_BYTES"));
        // The tree's small files take a block each: a walk that leaves the
        // allocation out cannot match.
        const std::uint64_t allocated = std::stoull(fixtureSetting("DIRVEK_TREE_ALLOCATED"));
        // A zero here would let a walk that never counts allocation still match every onDisk
        // check.
        ASSERT_GT(allocated, 0u);
        // The totals must not depend on the thread count, and the progress counters must end equal
        // to the returned totals.
        for (const int threads : { 1, 4, 0 }) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            MeasureControl control;
            const auto result = measureFolder(tree, &control, EngineOptions { threads });
            ASSERT_TRUE(result.ok()) << result.error().description;
            EXPECT_EQ(result->size.length.value, expected);
            EXPECT_EQ(result->size.onDisk.value, allocated);
            EXPECT_FALSE(result->cancelled);
            EXPECT_EQ(result->unreadableFolders, 0u) << result->firstUnreadableError.description;
            EXPECT_EQ(control.progress.size.length.load(), expected);
            EXPECT_EQ(control.progress.size.onDisk.load(), allocated);
            // rfind with position 0 only matches at the start, so this checks that the current
            // folder begins with the tree path.
            EXPECT_EQ(control.progress.currentFolder().rfind(tree, 0), 0u)
                << control.progress.currentFolder();
        }
    }

    TEST(EngineOnLinuxTree, EachFolderTotalAsThePosixSideCountsThatFolder)
    {
        // Each folder directly in the tree, measured alone on the Linux side.
        const std::map<std::string, std::uint64_t> expectedBytes = folderSetting("DIRVEK_TREE_FOLDERS");
        const std::map<std::string, std::uint64_t> expectedAllocated
            = folderSetting("DIRVEK_TREE_FOLDERS_ALLOCATED");

        const std::string tree = fixtureSetting("DIRVEK_TREE");
        // With a depth of 1, only the folders directly in the tree get totals, matching the
        // per-folder settings.
        const auto result = measureFolderTree(tree, 1);
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result->whole.size.length.value, std::stoull(fixtureSetting("DIRVEK_TREE_BYTES")));
        EXPECT_EQ(result->whole.size.onDisk.value, std::stoull(fixtureSetting("DIRVEK_TREE_ALLOCATED")));
        std::map<std::string, std::uint64_t> bytes;
        std::map<std::string, std::uint64_t> allocated;
        for (const FolderTotal& folder : result->folders) {
            EXPECT_TRUE(folder.opened) << folder.path;
            // Cutting off the tree path and its separator leaves the bare folder name, the key the
            // settings use: for a tree T, "T\docs" becomes "docs".
            bytes[folder.path.substr(tree.size() + 1)] = folder.size.length.value;
            allocated[folder.path.substr(tree.size() + 1)] = folder.size.onDisk.value;
        }
        EXPECT_EQ(bytes, expectedBytes);
        EXPECT_EQ(allocated, expectedAllocated);
    }

    TEST(Engine, PathsLongerThan260CharactersAreMeasured)
    {
        TempFolder root;
        std::uint64_t written = 0;
        // Keeps a running sum of every byte written, so the whole total can be compared without
        // counting by hand.
        const auto add = [&](const std::string& path, std::uint64_t size) {
            writeFile(path, size);
            written += size;
        };
        add(root / "top", 100);
        add(root / "empty", 0);
        // A folder and a file with names outside ASCII go in as UTF-8, so the conversion to wide
        // names is measured too.
        makeFolder(root / "\xf0\x9f\x93\x81 \xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0");
        add(root / "\xf0\x9f\x93\x81 \xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0\\\xce\xb6", 17);
        std::string deep = root.path();
        // Sixteen levels of a 30-character name, each adding 31 characters with its backslash,
        // push the deepest path past 400. Files of 10 to 25 bytes are added on the way, 280 in
        // all, so the whole tree holds 100 + 0 + 17 + 280 = 397 bytes.
        for (int level = 0; level < 16; ++level) {
            deep += "\\a_folder_name_of_thirty_chars";
            makeFolder(deep);
            add(deep + "\\file", 10 + static_cast<std::uint64_t>(level));
        }
        // makeFolder and writeFile assert inside helper functions, where a fatal failure only
        // returns from the helper, so the test stops here before it measures.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GT(deep.size(), 400u);

        const auto whole = measureFolder(root.path());
        ASSERT_TRUE(whole.ok()) << whole.error().description;
        EXPECT_EQ(whole->size.length.value, written);
        EXPECT_EQ(whole->unreadableFolders, 0u) << whole->firstUnreadableError.description;
        // The deepest folder itself, named without the \\?\ prefix.
        const auto deepest = measureFolder(deep);
        ASSERT_TRUE(deepest.ok()) << deepest.error().description;
        // The deepest folder holds only the level-15 file of 10 + 15 bytes.
        EXPECT_EQ(deepest->size.length.value, 10u + 15u);
    }

    TEST(Engine, AFileOfSeveralHardLinksCountsOnceInEachTotal)
    {
        TempFolder root;
        for (const char* folder : { "a", "b", "c" })
            makeFolder(root / folder);
        writeFile(root / "a\\shared", 1000);
        writeFile(root / "b\\own", 77);
        ASSERT_FALSE(HasFatalFailure());
        // "shared" ends up with four names: two in "a", one in "b" and one in "c".
        for (const char* link : { "a\\same_folder_link", "b\\other_folder_link", "c\\third" })
            ASSERT_TRUE(::CreateHardLinkW(
                systemPath(root / link).c_str(), systemPath(root / "a\\shared").c_str(), nullptr))
                << link << ": error " << ::GetLastError();

        // Allocation is taken from the files themselves, because block sizes depend on the file
        // system.
        const std::uint64_t shared = allocatedTo(root / "a\\shared");
        const std::uint64_t own = allocatedTo(root / "b\\own");
        ASSERT_GT(shared, 0u);

        MeasureControl control;
        const auto result = measureFolderTree(root.path(), 1, &control);
        ASSERT_TRUE(result.ok()) << result.error().description;
        // The four names of "shared" count as one file of 1000 bytes. The progress count of 2
        // files confirms that the links are not counted as more files.
        EXPECT_EQ(result->whole.size.length.value, 1000u + 77u);
        EXPECT_EQ(result->whole.size.onDisk.value, shared + own);
        EXPECT_EQ(control.progress.size.onDisk.load(), shared + own);
        EXPECT_EQ(control.progress.files.load(), 2u);
        using Sizes = std::pair<std::uint64_t, std::uint64_t>; // bytes, allocated
        std::map<std::string, Sizes> totals;
        for (const FolderTotal& folder : result->folders)
            totals[folder.path] = { folder.size.length.value, folder.size.onDisk.value };
        // "a" holds two names of "shared" yet counts it once, and "b" and "c" each count it once
        // beside their own files.
        const std::map<std::string, Sizes> expected { { root / "a", { 1000, shared } },
            { root / "b", { 1077, shared + own } }, { root / "c", { 1000, shared } } };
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
            // The hook counts its calls and sets cancel on the tenth, so the walk stops partway
            // through the 60 folders whatever the timing.
            if (++opened == 10)
                control.cancel = true;
        });
        const auto result = measureFolder(root.path(), &control, EngineOptions { 1 });
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_TRUE(result->cancelled);
        // Fewer bytes than all 60 files of 1000 bytes, and the progress counters agree exactly
        // with what the cancelled walk returns.
        EXPECT_LT(result->size.length.value, 1000u * folders);
        EXPECT_EQ(control.progress.size.length.load(), result->size.length.value);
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
        // Opening "locked" fails with EACCES and opening "gone" fails with ENOENT, though both
        // folders exist.
        FaultScope faults({ { Call::openAt, "locked", EACCES }, { Call::openAt, "gone", ENOENT } });
        const auto result = measureFolderTree(root.path(), 2);
        ASSERT_TRUE(result.ok()) << result.error().description;
        // Only "open\file" counts. The locked folder counts as the one unreadable folder, and its
        // error carries EACCES and Windows error 5. The vanished folder counts as neither bytes
        // nor unreadable.
        EXPECT_EQ(result->whole.size.length.value, 300u);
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
        // "gone" is not listed at all, and "locked\below" does not appear because its parent was
        // never opened, even with a depth of 2.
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
