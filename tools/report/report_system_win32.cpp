// SPDX-License-Identifier: MIT
#include "tools/report/report_system.h"

#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "tools/report/console_win32.h"

#include <algorithm>
#include <cstdio>
#include <shellapi.h>
#include <windows.h>

namespace dirvek::report {

namespace {

    bool isDriveRoot(const std::wstring& path)
    {
        return path.size() == 3 && path[1] == L':' && path[2] == L'\\';
    }

    // The desktop lists folders without a final separator, a drive's root
    // ("C:\") alone keeping it.
    std::string withoutFinalSeparator(std::wstring path)
    {
        while (path.size() > 1 && path.back() == L'\\' && !isDriveRoot(path))
            path.pop_back();
        return platform::toUtf8(path);
    }

} // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    // The C runtime's argv is in the ANSI code page, where a name outside it
    // has already become '?'; the wide command line has every character.
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(platform::toUtf8(words[i]));
    ::LocalFree(words);
    return arguments;
}

bool errorIsTerminal()
{
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(error, &mode))
        return false;
    // A console takes "\x1b[K" only when asked; one that cannot (before
    // Windows 10) gets no progress line rather than one it would garble.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0
        || ::SetConsoleMode(error, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void writeError(std::string_view text)
{
    if (writeConsoleText(::GetStdHandle(STD_ERROR_HANDLE), text))
        return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void eraseProgressLine() noexcept
{
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(error, &mode)) {
        static constexpr wchar_t kErase[] = L"\r\x1b[K";
        DWORD written = 0;
        ::WriteConsoleW(error, kErase, static_cast<DWORD>(std::size(kErase) - 1), &written, nullptr);
    }
}

std::tm localTime(std::time_t moment)
{
    std::tm local {};
    ::localtime_s(&local, &moment);
    return local;
}

std::tm universalTime(std::time_t moment)
{
    std::tm universal {};
    ::gmtime_s(&universal, &moment);
    return universal;
}

char pathSeparator()
{
    return '\\';
}

std::string absoluteFolder(const std::string& given)
{
    // GetFullPathNameW, as the platform layer spells every path it opens:
    // relative names, "D:name" from D:'s own current folder, "/" as "\".
    const std::wstring full = platform::systemPath(given);
    if (full.empty())
        return given;
    return withoutFinalSeparator(platform::withoutPrefix(full));
}

std::string resolvedFolder(const std::string& path)
{
    const std::wstring name = platform::systemPath(path);
    if (name.empty())
        return path;
    // Backup semantics open a folder; a link is followed to what it leads to.
    const HANDLE folder
        = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return path;
    std::wstring resolved(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = ::GetFinalPathNameByHandleW(
            folder, resolved.data(), static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
        if (length == 0 || length < resolved.size())
            break;
        resolved.resize(length);
    }
    ::CloseHandle(folder);
    if (length == 0)
        return path;
    resolved.resize(length);
    return withoutFinalSeparator(platform::withoutPrefix(resolved));
}

} // namespace dirvek::report
