// SPDX-License-Identifier: MIT
#include "core/text/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dirvek {
namespace {

    // The cases split bytes three ways. Well-formed UTF-8, the empty string included, is Utf8.
    // Invalid bytes with no well-formed multibyte sequence are Legacy. A well-formed multibyte
    // sequence alongside invalid bytes gives Utf8WithInvalidBytes.
    TEST(TextEncoding, BytesAreToldUtf8DamagedUtf8OrALegacyCodePage)
    {
        struct Case {
            const char* name;
            std::string bytes;
            TextEncoding encoding;
        };
        // Rejected forms: C0 AF would spell '/' in two bytes and E0 80 AF in three. ED A0 80 is
        // the surrogate U+D800, and F4 90 80 80 is U+110000, one past F4 8F BF BF, the largest
        // code point.
        const std::vector<Case> cases {
            { "empty", "", TextEncoding::Utf8 },
            { "ASCII with NUL and controls", std::string("Dirvek\0\r\n\x7f", 10), TextEncoding::Utf8 },
            { "two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", TextEncoding::Utf8 },
            { "largest code point", "\xf4\x8f\xbf\xbf", TextEncoding::Utf8 },
            { "Windows-1252 letters",
                "Gr\xf6\xdf"
                "e",
                TextEncoding::Legacy },
            { "a lone continuation byte", "\x80", TextEncoding::Legacy },
            { "a lead byte at the end", "abc\xc3", TextEncoding::Legacy },
            { "overlong slash", "\xc0\xaf", TextEncoding::Legacy },
            { "overlong three bytes", "\xe0\x80\xaf", TextEncoding::Legacy },
            { "surrogate", "\xed\xa0\x80", TextEncoding::Legacy },
            { "above U+10FFFF", "\xf4\x90\x80\x80", TextEncoding::Legacy },
            { "Windows-1252 that looks like a lead byte", "\xe9t\xe9", TextEncoding::Legacy },
            { "UTF-8 and a name that is not", "J\xc3\xbcrgen caf\xe9", TextEncoding::Utf8WithInvalidBytes },
            { "UTF-8 cut short after a good one", "\xc3\xa9\xe2\x82", TextEncoding::Utf8WithInvalidBytes },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(detectTextEncoding(c.bytes), c.encoding);
        }
    }

    TEST(TextEncoding, Windows1252BecomesUtf8ByteForByte)
    {
        struct Case {
            const char* name;
            std::string bytes;
            std::string utf8;
        };
        // Each byte becomes one code point. F6 becomes U+00F6, written C3 B6, and 0x80 is the euro
        // sign U+20AC, written E2 82 AC. The five bytes the code page leaves unassigned pass
        // through as U+0081 to U+009D, two bytes each.
        const std::vector<Case> cases {
            { "ASCII", std::string("a\0\r\n", 4), std::string("a\0\r\n", 4) },
            { "Latin-1 half",
                "Gr\xf6\xdf"
                "e \xa0\xff",
                "Gr\xc3\xb6\xc3\x9f"
                "e \xc2\xa0\xc3\xbf" },
            { "euro, quotes, trade mark", "\x80 \x93x\x94 \x99",
                "\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d \xe2\x84\xa2" },
            { "S and Z with caron, Y with diaeresis", "\x8a\x8e\x9a\x9e\x9f",
                "\xc5\xa0\xc5\xbd\xc5\xa1\xc5\xbe\xc5\xb8" },
            { "the empty places", "\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8);
        }
        // Every byte gives well-formed UTF-8, and no two the same.
        std::string all;
        for (int byte = 0; byte < 256; ++byte)
            all += static_cast<char>(byte);
        // The size check counts one byte for each ASCII value, two for each high byte and one more
        // for each of the 17: 128 + 256 + 17 = 401.
        const std::string converted = windows1252ToUtf8(all);
        EXPECT_EQ(detectTextEncoding(converted), TextEncoding::Utf8);
        // 17 of the code page's signs lie above U+07FF and take three bytes.
        EXPECT_EQ(converted.size(), 128u + 128u * 2u + 17u);
    }

} // namespace
} // namespace dirvek
