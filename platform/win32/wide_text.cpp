// SPDX-License-Identifier: MIT
#include "platform/win32/wide_text.h"

#include <climits>
#include <new>
#include <windows.h>

namespace dirvek::platform {
namespace {

    // The conversion calls count in int; a string past that is more than any
    // file or path here holds.
    int lengthOf(std::size_t size)
    {
        // Sizes above INT_MAX would wrap when cast to int, so they throw std::bad_alloc, the only
        // exception the header lists for these conversions.
        if (size > static_cast<std::size_t>(INT_MAX))
            throw std::bad_alloc();
        return static_cast<int>(size);
    }

    std::wstring wideFrom(UINT codePage, std::string_view text)
    {
        // Empty input returns at once, so a zero length never reaches the conversion calls.
        if (text.empty())
            return {};
        const int length = lengthOf(text.size());
        // The first call, with no output buffer, only counts the units needed; the second fills a
        // string of exactly that size, and because an explicit length is passed no terminating NUL
        // is written or counted.
        const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(needed), L'\0');
        ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
        return wide;
    }

    std::string narrowTo(UINT codePage, std::wstring_view wide)
    {
        if (wide.empty())
            return {};
        const int length = lengthOf(wide.size());
        const int needed
            = ::WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(needed), '\0');
        ::WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
        return text;
    }

} // namespace

std::wstring toWide(std::string_view utf8)
{
    return wideFrom(CP_UTF8, utf8);
}

std::string toUtf8(std::wstring_view wide)
{
    return narrowTo(CP_UTF8, wide);
}

// Same path as toWide, but through the system's ANSI code page, so the result depends on the
// machine's settings.
std::wstring fromAnsi(std::string_view ansi)
{
    return wideFrom(CP_ACP, ansi);
}

std::string toAnsi(std::wstring_view wide)
{
    return narrowTo(CP_ACP, wide);
}

} // namespace dirvek::platform
