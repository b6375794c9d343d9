// SPDX-License-Identifier: MIT
#include "core/text/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dirvek;

// Every byte below 0x20 and the byte 0x7F becomes "?"; bytes from 0x80 up stay, so UTF-8 names
// pass through unchanged.
TEST(ShownPath, ControlCharactersBecomeQuestionMarksAndAllElseStays)
{
    struct Case {
        const char* name;
        std::string path;
        std::string shown;
    };
    // The NUL case is built with an explicit length of 5, since the literal alone would end the
    // string at the NUL.
    const std::vector<Case> cases {
        { "plain", "/home/user", "/home/user" },
        { "line feed and tab", "/srv/a\nb\tc", "/srv/a?b?c" },
        { "carriage return and escape", "/srv/\r\x1B[31m", "/srv/??[31m" },
        { "first and last control bytes", std::string("/a\0b\x1F", 5), "/a?b?" },
        { "delete", "/a\x7F", "/a?" },
        { "blank, tilde and UTF-8 stay", "/home/J\xC3\xBCrgen ~/x", "/home/J\xC3\xBCrgen ~/x" },
        { "empty", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownPath(c.path), c.shown);
    }
}

// wrappedForBox breaks only runs without blanks that are longer than columns, and cuts a text down
// to maxLines lines by keeping its head, an ellipsis line and its last line.
TEST(WrappedForBox, LongRunsBreakAndLongTextsLoseTheirMiddle)
{
    struct Case {
        const char* name;
        std::string text;
        // Counted in code points, not bytes; 0 turns breaking off.
        std::size_t columns;
        // Values below 3 count as 3: one head line, the ellipsis and the last line.
        std::size_t maxLines;
        std::string wrapped;
    };
    // "abcdefgh/ijklmnopqrs" at 10 columns has its "/" at column 9, inside the last third, so the
    // first break falls after it. That gives "abcdefgh/", then a hard cut at 10, "ijklmnopqr",
    // then "s". In "abc/defghijklmn" the "/" sits at column 4, too early, so the cut comes at 10.
    // With maxLines 4, the lines "1" to "6" keep two head lines, the ellipsis and "6". Inserted
    // breaks are a bare "\n" whatever line ends the text uses.
    const std::vector<Case> cases {
        { "empty", "", 10, 5, "" },
        { "short text unchanged", "Cannot open /home: denied", 40, 5, "Cannot open /home: denied" },
        { "line breaks kept as they are", "a\r\nb\nc\r\n", 40, 5, "a\r\nb\nc\r\n" },
        { "lone CR is not a line break", "a\rb\rc\rd", 40, 3, "a\rb\rc\rd" },
        { "run cut at columns without a separator", "abcdefghijklmnopqrstuvwxyz", 10, 5,
            "abcdefghij\nklmnopqrst\nuvwxyz" },
        { "run cut after a separator in the last third", "abcdefgh/ijklmnopqrs", 10, 5,
            "abcdefgh/\nijklmnopqr\ns" },
        { "last separator of the last third wins", "abcdefgh/i/klmnop", 12, 5, "abcdefgh/i/\nklmnop" },
        { "separator before the last third is ignored", "abc/defghijklmn", 10, 5, "abc/defghi\njklmn" },
        { "backslash", "C:\\Users\\someone", 10, 5, "C:\\Users\\\nsomeone" },
        { "run of exactly columns stays", "abcdefghij", 10, 5, "abcdefghij" },
        { "only the long run breaks", "Cannot read /aaaaaaaaaaaa now", 8, 5,
            "Cannot read /aaaaaaa\naaaaa now" },
        { "tab is a blank", "aaaaaa\tbbbbbb", 6, 5, "aaaaaa\tbbbbbb" },
        { "broken line keeps its CR LF at its end", "abcdefghijkl\r\nx", 5, 5, "abcde\nfghij\nkl\r\nx" },
        { "code points counted, sequences kept whole", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\xA4\xC3\xB6", 4,
            5, "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\n\xC3\xA4\xC3\xB6" },
        { "four-byte sequences", "\xF0\x9F\x93\x81\xF0\x9F\x93\x81\xF0\x9F\x93\x81", 2, 5,
            "\xF0\x9F\x93\x81\xF0\x9F\x93\x81\n\xF0\x9F\x93\x81" },
        { "columns 0 breaks nothing", "abcdefghijklmnopqrstuvwxyz", 0, 5, "abcdefghijklmnopqrstuvwxyz" },
        { "exactly maxLines stay", "1\n2\n3\n4", 10, 4, "1\n2\n3\n4" },
        { "head, ellipsis and last line", "1\n2\n3\n4\n5\n6", 10, 4, "1\n2\n\xE2\x80\xA6\n6" },
        { "final line break starts no line", "1\n2\n3\n4\n", 10, 4, "1\n2\n3\n4\n" },
        { "final line break kept on the last line", "1\r\n2\r\n3\r\n4\r\n", 10, 3,
            "1\r\n\xE2\x80\xA6\n4\r\n" },
        { "pieces of a broken run count as lines", "abcdefghij", 2, 3, "ab\n\xE2\x80\xA6\nij" },
        { "maxLines below 3 counts as 3", "1\n2\n3\n4", 10, 1, "1\n\xE2\x80\xA6\n4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrappedForBox(c.text, c.columns, c.maxLines), c.wrapped);
    }
}
