// SPDX-License-Identifier: MIT
#include "tools/report/console_win32.h"

#include "platform/win32/wide_text.h"

#include <algorithm>
#include <string>

namespace dirvek::report {

bool writeConsoleText(HANDLE handle, std::string_view text)
{
    DWORD mode = 0;
    if (!::GetConsoleMode(handle, &mode))
        return false;
    const std::wstring wide = platform::toWide(text);
    // Older consoles refuse one write of more than about 64 KiB; a pair of
    // surrogates is never cut apart.
    constexpr std::size_t kChunk = 16 * 1024;
    for (std::size_t start = 0; start < wide.size();) {
        std::size_t length = std::min(kChunk, wide.size() - start);
        if (start + length < wide.size() && IS_HIGH_SURROGATE(wide[start + length - 1]))
            --length;
        DWORD written = 0;
        if (!::WriteConsoleW(handle, wide.data() + start, static_cast<DWORD>(length), &written, nullptr))
            return false;
        start += length;
    }
    return true;
}

} // namespace dirvek::report
