// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace dirvek::platform {

// Text between the program's UTF-8 and the UTF-16 of the Windows calls.
// Bytes that are not UTF-8 become U+FFFD; a lone surrogate in UTF-16 (a
// name no Windows program could type) becomes U+FFFD too. NULs pass through.
// May throw std::bad_alloc.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

// Text between UTF-16 and the system's ANSI code page (CP_ACP). Characters
// the code page lacks become its default character ('?').
std::wstring fromAnsi(std::string_view ansi);
std::string toAnsi(std::wstring_view wide);

} // namespace dirvek::platform
