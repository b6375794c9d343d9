// SPDX-License-Identifier: MIT
#include "tests/platform/win32/windows_fixture.h"

#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <windows.h>

namespace dirvek::test {
namespace {

    using platform::systemPath;
    using platform::toUtf8;
    using platform::toWide;

    // Removes a folder depth first by its wide path, skipping "." and "..". Read-only files have
    // their attribute cleared, because DeleteFileW refuses them. Failures are ignored so that
    // cleanup never fails a test.
    void removeTree(const std::wstring& folder)
    {
        WIN32_FIND_DATAW entry;
        const HANDLE search = ::FindFirstFileExW(
            (folder + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + L"\\" + name;
                const bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
                // A link is removed itself, never what it leads to.
                if (isFolder && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    removeTree(path);
                else if (isFolder)
                    ::RemoveDirectoryW(path.c_str());
                else {
                    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    ::DeleteFileW(path.c_str());
                }
            } while (::FindNextFileW(search, &entry));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(folder.c_str());
    }

} // namespace

TempFolder::TempFolder()
    : TempFolder([] {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        // GetTempPathW ends the path with a backslash, which is dropped so that joining with "\\"
        // does not double it.
        std::wstring base(temp, length);
        if (!base.empty() && base.back() == L'\\')
            base.pop_back();
        return toUtf8(base);
    }())
{
}

TempFolder::TempFolder(const std::string& base)
{
    // The process id and a counter shared by every instance keep names unique, for example
    // "dirvek-test-4120-0" and then "dirvek-test-4120-1"; the atomic counter keeps that true
    // across threads.
    static std::atomic<int> counter { 0 };
    m_path
        = base + "\\dirvek-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
    makeFolder(m_path);
}

TempFolder::~TempFolder()
{
    // The path goes through systemPath, so trees deeper than 260 characters built by the tests can
    // still be removed.
    removeTree(systemPath(m_path));
}

std::string TempFolder::operator/(const std::string& name) const
{
    std::string path = m_path + "\\" + name;
    // Only the appended part has '/' turned into '\\', so root / "a/b" gives the root path
    // followed by "\a\b", and the base is left as it is.
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(m_path.size()), path.end(), '/', '\\');
    return path;
}

void makeFolder(const std::string& path)
{
    // A failure here ends only this helper, so callers check HasFatalFailure before relying on the
    // folder.
    ASSERT_TRUE(::CreateDirectoryW(systemPath(path).c_str(), nullptr))
        << "creating folder " << path << ": error " << ::GetLastError();
}

void writeFile(const std::string& path, std::uint64_t size)
{
    // CREATE_NEW fails on an existing file, so a path can be written only once.
    const HANDLE file = ::CreateFileW(
        systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "creating " << path << ": error " << ::GetLastError();
    const std::string block(64 * 1024, 'x');
    bool written = true;
    // Writes in pieces of at most 64 KiB of 'x', so 100000 bytes go as 65536 and then 34464. The
    // loop stops at the first short or failed write.
    for (std::uint64_t left = size; left > 0 && written;) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::uint64_t>(left, block.size()));
        DWORD done = 0;
        written = ::WriteFile(file, block.data(), chunk, &done, nullptr) && done == chunk;
        left -= chunk;
    }
    ::CloseHandle(file);
    ASSERT_TRUE(written) << "writing " << path;
}

std::string fileBytes(const std::string& path)
{
    const HANDLE file = ::CreateFileW(
        systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << "opening " << path << ": error " << ::GetLastError();
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // Reads 4 KiB at a time until ReadFile reports 0 bytes. A file that cannot be opened gives an
    // empty string along with a failed expectation.
    while (file != INVALID_HANDLE_VALUE && ::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    return bytes;
}

std::string fixtureSetting(const char* name)
{
    const std::wstring wideName = toWide(name);
    // Asked with no buffer, GetEnvironmentVariableW returns the size including the terminator. The
    // second call returns the length without it, so the resize drops the terminator. An unset name
    // gives an empty string.
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    EXPECT_NE(size, 0u) << name << " is not set: run the Windows tests with scripts/test-windows.sh";
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
    return toUtf8(value);
}

} // namespace dirvek::test
