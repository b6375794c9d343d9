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
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace dirvek::test {
namespace {

    using platform::readTextFile;
    using platform::readWholeFile;
    using platform::replaceFileAtomically;

    std::set<std::string> namesIn(const std::string& folder)
    {
        std::set<std::string> names;
        // The folder is searched through its system path, so long paths work here too.
        platform::FolderSearch search(platform::systemPath(folder));
        while (search.next()) {
            const std::wstring_view name = search.entry().name;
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
            std::string text; // UTF-8
            std::string bytes; // on disk, in Windows-1252
            std::string readBack;
        };
        // In the first case, UTF-8 C3 B6 becomes the single byte F6 and C3 A9 becomes E9, and
        // reading converts them back. An empty text gives an empty file. A character outside the
        // code page becomes "?" on disk and stays "?" when read.
        const std::vector<Case> cases {
            { "accents",
                "Dirvek\r\nC:\\Gr\xc3\xb6\xc3\x9f"
                "e \xc3\xa9t\xc3\xa9\r\n      8 Kilobytes \r\n",
                "Dirvek\r\nC:\\Gr\xf6\xdf"
                "e \xe9t\xe9\r\n      8 Kilobytes \r\n",
                "Dirvek\r\nC:\\Gr\xc3\xb6\xc3\x9f"
                "e \xc3\xa9t\xc3\xa9\r\n      8 Kilobytes \r\n" },
            { "empty", "", "", "" },
            // A character the code page lacks is written as its default character.
            { "outside the code page", "C:\\\xe6\x96\x87", "C:\\?", "C:\\?" },
        };
        TempFolder root;
        // The file name itself holds a character outside ASCII, so the name conversion is
        // exercised along with the contents.
        const std::string path = root / "summ\xc3\xa4ry.txt";
        for (const Case& item : cases) {
            SCOPED_TRACE(item.name);
            const auto written = replaceFileAtomically(path, item.text);
            ASSERT_TRUE(written.ok()) << written.error().description;
            EXPECT_EQ(fileBytes(path), item.bytes);
            const auto read = readWholeFile(path);
            ASSERT_TRUE(read.ok()) << read.error().description;
            EXPECT_EQ(*read, item.readBack);
            // Exactly one entry is left after each replace, so no temporary file stays beside the
            // target.
            EXPECT_EQ(namesIn(root.path()).size(), 1u); // nothing left beside the file
        }
    }

    TEST(TextFile, BytesAreWrittenAsTheyAreAndReplaceTheOldFile)
    {
        TempFolder root;
        const std::string path = root / "rows.csv";
        // UTF-8 that the code page lacks: CSV and JSON keep every name exact.
        for (const std::string& bytes : { std::string("old"), std::string("C:\\\xe6\x96\x87,1\r\n") }) {
            const auto written = platform::replaceFileWithBytes(path, bytes);
            ASSERT_TRUE(written.ok()) << written.error().description;
            EXPECT_EQ(fileBytes(path), bytes);
            EXPECT_EQ(namesIn(root.path()).size(), 1u);
        }
    }

    // Files of both builds open: the Linux build's UTF-8 as UTF-8, this one's
    // code page as the code page, whatever the size limit of a text file.
    TEST(TextFile, AFileThatIsUtf8IsReadAsUtf8AndAnyOtherInTheCodePage)
    {
        struct Case {
            const char* name;
            std::string bytes;
            std::string text;
        };
        // Text that is valid UTF-8 as a whole is kept as it is. Other text is read as
        // Windows-1252, where 0x80 becomes the three UTF-8 bytes E2 82 AC. In the last case the
        // lone E9 makes the whole file not UTF-8, so even the pair C3 A9 is read as two code-page
        // characters.
        const std::vector<Case> cases {
            { "Linux build",
                "/home/Gr\xc3\xb6\xc3\x9f"
                "e \xe2\x82\xac\r\n",
                "/home/Gr\xc3\xb6\xc3\x9f"
                "e \xe2\x82\xac\r\n" },
            { "Windows build",
                "C:\\Gr\xf6\xdf"
                "e \x80\r\n",
                "C:\\Gr\xc3\xb6\xc3\x9f"
                "e \xe2\x82\xac\r\n" },
            // Not UTF-8 as a whole: every byte is the code page's.
            { "Linux build, a name that is not UTF-8", "\xc3\xa9 caf\xe9", "\xc3\x83\xc2\xa9 caf\xc3\xa9" },
        };
        TempFolder root;
        const std::string path = root / "s.txt";
        for (const Case& item : cases) {
            SCOPED_TRACE(item.name);
            // The bytes are written directly through CreateFileW, so the text file code plays no
            // part in what lands on disk.
            HANDLE file = ::CreateFileW(platform::systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            DWORD written = 0;
            ::WriteFile(file, item.bytes.data(), static_cast<DWORD>(item.bytes.size()), &written, nullptr);
            ::CloseHandle(file);
            ASSERT_EQ(fileBytes(path), item.bytes);
            EXPECT_EQ(readWholeFile(path).value(), item.text);
            const auto read = readTextFile(path, 1000);
            ASSERT_TRUE(read.ok()) << read.error().description;
            EXPECT_EQ(*read, item.text);
        }
        // The last file is 10 bytes, over a limit of 3, so the read fails with EFBIG instead of
        // returning a part of it. A folder fails with EISDIR.
        const auto tooLarge = readTextFile(path, 3);
        ASSERT_FALSE(tooLarge.ok());
        EXPECT_EQ(tooLarge.error().code, EFBIG);
        const auto folder = readTextFile(root.path(), 1000);
        ASSERT_FALSE(folder.ok());
        EXPECT_EQ(folder.error().code, EISDIR);
    }

    TEST(TextFile, ADeviceOrANamedPipeIsWrittenIntoNeverReplaced)
    {
        // The NUL device must accept the write as a success; replacing it by renaming over it is
        // not possible.
        const auto toNul = replaceFileAtomically("NUL", "summary");
        EXPECT_TRUE(toNul.ok()) << toNul.error().description;

        // The pipe has one instance and inbound access, and its 4096-byte buffer holds the summary
        // until this side reads it back.
        const HANDLE pipe = ::CreateNamedPipeW(L"\\\\.\\pipe\\dirvek-text-file-test", PIPE_ACCESS_INBOUND,
            PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
        const auto toPipe = replaceFileAtomically("\\\\.\\pipe\\dirvek-text-file-test", "summary");
        EXPECT_TRUE(toPipe.ok()) << toPipe.error().description;
        char got[64] = {};
        DWORD count = 0;
        ::ReadFile(pipe, got, sizeof got, &count, nullptr);
        ::CloseHandle(pipe);
        EXPECT_EQ(std::string(got, count), "summary");
    }

    TEST(TextFile, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile)
    {
        TempFolder root;
        const std::string path = root / "notes.txt";
        ASSERT_TRUE(replaceFileAtomically(path, "old").ok());
        // A read-only file may not be replaced on Windows: the save fails and the old text stays.
        ASSERT_TRUE(::SetFileAttributesW(platform::systemPath(path).c_str(), FILE_ATTRIBUTE_READONLY));
        // The attribute is restored right after the call, before any assertion can end the test,
        // so later steps can rewrite or remove the file.
        const auto refused = replaceFileAtomically(path, "new");
        ::SetFileAttributesW(platform::systemPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, EACCES);
        EXPECT_NE(
            refused.error().description.find("(replacing " + path + "; Windows error 5)"), std::string::npos)
            << refused.error().description;
        EXPECT_EQ(fileBytes(path), "old");
        // Only "notes.txt" remains, so the failed attempt left no temporary file behind.
        EXPECT_EQ(namesIn(root.path()), std::set<std::string> { "notes.txt" });

        const auto noFolder = replaceFileAtomically(root / "missing\\notes.txt", "new");
        ASSERT_FALSE(noFolder.ok());
        EXPECT_EQ(noFolder.error().code, ENOENT);
        // The parent folder is missing, so the failure comes at creating the temporary file beside
        // the target, and it reports ENOENT.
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
        // A missing file gives ENOENT, and a folder given as a file gives EISDIR. Each description
        // names the path with "(reading".
        for (const Case& item : { Case { root / "missing", ENOENT }, Case { root.path(), EISDIR } }) {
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
