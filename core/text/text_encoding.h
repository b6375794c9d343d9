// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace dirvek {

// How the bytes of a text file are to be read. A summary file holds the
// text of the system that wrote it: UTF-8 from a Linux build, the ANSI code
// page (Windows-1252 for western languages) from a Windows build.
enum class TextEncoding {
    // Every byte is ASCII, or every byte above 127 belongs to a well-formed
    // UTF-8 sequence.
    Utf8,
    // At least one well-formed UTF-8 sequence, and bytes that belong to none
    // (a folder name that was not UTF-8 on its disk): UTF-8 with damage.
    Utf8WithInvalidBytes,
    // Bytes above 127 and not one well-formed UTF-8 sequence among them: the
    // text of a system's legacy code page.
    Legacy,
};

// Which of the three bytes are. Well-formed means as the Unicode standard
// defines it: the shortest form, no surrogates (ED A0-BF), nothing above
// U+10FFFF; "\xc3\xa9" is Utf8, "\xe9" alone and "\xc0\xaf" (an overlong
// "/") are Legacy, "\xc3\xa9\xe9" is Utf8WithInvalidBytes. "" is Utf8.
TextEncoding detectTextEncoding(std::string_view bytes);

// bytes read as Windows-1252, in UTF-8: ASCII stays, 0xA0-0xFF are U+00A0-
// U+00FF, 0x80-0x9F are the code page's letters and signs (0x80 the euro
// sign, 0x8A "Š", 0x99 "™", ...); the five places the code page leaves
// empty (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 and so on, as Windows
// itself converts them, so that no byte is lost.
std::string windows1252ToUtf8(std::string_view bytes);

} // namespace dirvek
