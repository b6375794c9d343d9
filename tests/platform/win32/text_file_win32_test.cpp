// SPDX-License-Identifier: MIT
// Summary files on Windows: text in the ANSI code page on disk, UTF-8 in the
// program, and a replace that never loses the old file.
#include "platform/text_file.h"
#include "platform/win32/folder_search.h"
#include "platform/win32/long_path.h"
#include "tests/platform/win32/windows_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <windows.h>

namespace dirvek::test {
namespace {

using platform::readWholeFile;
using platform::replaceFileAtomically;

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    platform::FolderSearch search(platform::systemPath(folder));
    while (search.next()) {
        const std::wstring name = search.entry().cFileName;
        names.insert(std::string(name.begin(), name.end())); // the names here are ASCII
    }
    return names;
}

TEST(TextFile, TextIsInTheAnsiCodePageOnDiskAndUtf8InTheProgram)
{
    // The script runs wine in a locale whose ANSI code page is Windows-1252.
    ASSERT_EQ(::GetACP(), 1252u);
    struct Case {
        const char* name;
        std::string text;  // UTF-8
        std::string bytes; // on disk, in Windows-1252
        std::string readBack;
    };
    const std::vector<Case> cases{
        {"accents", "Dirvek\r\nC:\\Gr\xc3\xb6\xc3\x9f" "e \xc3\xa9t\xc3\xa9\r\n      8 Kilobytes \r\n",
         "Dirvek\r\nC:\\Gr\xf6\xdf" "e \xe9t\xe9\r\n      8 Kilobytes \r\n",
         "Dirvek\r\nC:\\Gr\xc3\xb6\xc3\x9f" "e \xc3\xa9t\xc3\xa9\r\n      8 Kilobytes \r\n"},
        {"empty", "", "", ""},
        // A character the code page lacks is written as its default character.
        {"outside the code page", "C:\\\xe6\x96\x87", "C:\\?", "C:\\?"},
    };
    TempFolder root;
    const std::string path = root / "summ\xc3\xa4ry.txt";
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const auto written = replaceFileAtomically(path, item.text);
        ASSERT_TRUE(written.ok()) << written.error().description;
        EXPECT_EQ(fileBytes(path), item.bytes);
        const auto read = readWholeFile(path);
        ASSERT_TRUE(read.ok()) << read.error().description;
        EXPECT_EQ(*read, item.readBack);
        EXPECT_EQ(namesIn(root.path()).size(), 1u); // nothing left beside the file
    }
}

TEST(TextFile, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder root;
    const std::string path = root / "notes.txt";
    ASSERT_TRUE(replaceFileAtomically(path, "old").ok());
    // A read-only file may not be replaced on Windows: the save fails and the old text stays.
    ASSERT_TRUE(::SetFileAttributesW(platform::systemPath(path).c_str(), FILE_ATTRIBUTE_READONLY));
    const auto refused = replaceFileAtomically(path, "new");
    ::SetFileAttributesW(platform::systemPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, EACCES);
    EXPECT_NE(refused.error().description.find("(replacing " + path + "; Windows error 5)"), std::string::npos)
        << refused.error().description;
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_EQ(namesIn(root.path()), std::set<std::string>{"notes.txt"});

    const auto noFolder = replaceFileAtomically(root / "missing\\notes.txt", "new");
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error().code, ENOENT);
    EXPECT_NE(noFolder.error().description.find("(creating a file beside " + root / "missing\\notes.txt"),
              std::string::npos)
        << noFolder.error().description;
}

TEST(TextFile, ReadFailuresCarryTheErrorNumberAndThePath)
{
    TempFolder root;
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& item : {Case{root / "missing", ENOENT}, Case{root.path(), EISDIR}}) {
        SCOPED_TRACE(item.path);
        const auto read = readWholeFile(item.path);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().code, item.error);
        EXPECT_NE(read.error().description.find("(reading " + item.path), std::string::npos)
            << read.error().description;
    }
}

} // namespace
} // namespace dirvek::test
