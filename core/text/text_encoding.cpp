// SPDX-License-Identifier: MIT
#include "core/text/text_encoding.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace dirvek {

namespace {

    // The length of the well-formed UTF-8 sequence at the start of text; 0
    // when the first byte starts none.
    std::size_t sequenceLength(std::string_view text)
    {
        // byte(0) is read without a bounds check, so callers pass a non-empty text.
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
        const std::uint8_t lead = byte(0);
        std::size_t length = 0;
        std::uint8_t low = 0x80; // the range of the second byte, narrowed where
        std::uint8_t high = 0xBF; // overlong forms, surrogates or too large values start
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            // ASCII bytes, lone continuation bytes 0x80 to 0xBF, C0, C1 and F5 to FF start no
            // sequence.
            return 0;
        }
        // The size test comes first, so byte(1) and later bytes are read only when the whole
        // sequence fits. A lead byte too close to the end gives 0.
        if (text.size() < length || byte(1) < low || byte(1) > high)
            return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return 0;
        }
        return length;
    }

    // The code points of 0x80-0x9F; the code page's empty places keep the
    // C1 control of the same number.
    constexpr std::array<char16_t, 32> kHighControls {
        0x20AC,
        0x0081,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0x008D,
        0x017D,
        0x008F,
        0x0090,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0x009D,
        0x017E,
        0x0178,
    };

    // A char16_t holds at most U+FFFF, so three bytes always suffice.
    void appendUtf8(std::string& out, char16_t codePoint)
    {
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }

} // namespace

TextEncoding detectTextEncoding(std::string_view bytes)
{
    bool wellFormed = false;
    bool invalid = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        // An invalid byte advances by one only, so the bytes after it are judged afresh. In
        // "\xe9\xc3\xa9", E9 fails because C3 is outside 80 to BF, then C3 A9 is well-formed: the
        // result is Utf8WithInvalidBytes.
        if (const std::size_t length = sequenceLength(bytes.substr(i))) {
            wellFormed = true;
            i += length;
        } else {
            invalid = true;
            ++i;
        }
    }
    // ASCII bytes set neither flag, so text with no byte above 127 is Utf8.
    if (!invalid)
        return TextEncoding::Utf8;
    return wellFormed ? TextEncoding::Utf8WithInvalidBytes : TextEncoding::Legacy;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Each input byte gives at most three bytes of UTF-8; the reserve allows for half the input
    // growing.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Bytes 0x80 to 0x9F index the 32-entry table at byte - 0x80. Every other byte is its own
        // code point, so 0xE9 gives C3 A9.
        if (byte >= 0x80 && byte <= 0x9F)
            appendUtf8(out, kHighControls[byte - 0x80]);
        else
            appendUtf8(out, byte);
    }
    return out;
}

} // namespace dirvek
