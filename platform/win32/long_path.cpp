// SPDX-License-Identifier: MIT
#include "platform/win32/long_path.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace dirvek::platform {
namespace {

    constexpr std::wstring_view extendedPrefix = L"\\\\?\\";
    constexpr std::wstring_view extendedUncPrefix = L"\\\\?\\UNC\\";

    bool startsWith(std::wstring_view text, std::wstring_view start)
    {
        // substr clamps to the text's length, so a text shorter than start never matches it.
        return text.substr(0, start.size()) == start;
    }

    std::wstring fullPath(std::wstring_view path)
    {
        const std::wstring given(path);
        // The length asked for first includes the terminating NUL; the second
        // call's answer does not. The current directory may change in between.
        DWORD size = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
        // A size of 0 means GetFullPathNameW failed; its error stays in GetLastError() for
        // systemPath's caller, and an empty string comes back.
        while (size != 0) {
            std::wstring full(size, L'\0');
            const DWORD length = ::GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
            if (length == 0)
                break;
            // The answer fits only when it is shorter than the buffer, since it then leaves out
            // the NUL: for "a" in C:\d the first call asks 7 characters and the second answers 6.
            if (length < size) {
                full.resize(length);
                return full;
            }
            // A larger answer is the size now needed, NUL included, because the current directory
            // grew between the calls; the loop tries again with it.
            size = length;
        }
        return {};
    }

} // namespace

std::wstring systemPath(std::wstring_view path)
{
    if (startsWith(path, extendedPrefix))
        return std::wstring(path);
    if (path.empty()) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    const std::wstring full = fullPath(path);
    if (full.empty())
        return {};
    // A share loses its two leading backslashes: \\server\share\x becomes \\?\UNC\server\share\x.
    if (startsWith(full, L"\\\\"))
        return std::wstring(extendedUncPrefix) + full.substr(2);
    return std::wstring(extendedPrefix) + full;
}

std::wstring systemPath(const std::string& path)
{
    return systemPath(std::wstring_view(toWide(path)));
}

std::wstring withoutPrefix(std::wstring_view path)
{
    // The UNC prefix is tested first, because the plain prefix is also the start of it.
    if (startsWith(path, extendedUncPrefix))
        return L"\\\\" + std::wstring(path.substr(extendedUncPrefix.size()));
    if (startsWith(path, extendedPrefix))
        return std::wstring(path.substr(extendedPrefix.size()));
    return std::wstring(path);
}

} // namespace dirvek::platform
