// SPDX-License-Identifier: MIT
#include "core/text/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dirvek {
namespace {

    // Each case is checked both ways, so toCrLf and fromCrLf must undo each other on every listed
    // text, including empty text and text that already holds a CR.
    TEST(LineEnds, BoxTextTurnsIntoCrLfAndBack)
    {
        struct Case {
            const char* name;
            std::string box;
            std::string crlf;
        };
        // Only LF gains a CR in front: "a\r\n" becomes "a\r\r\n", and fromCrLf turns just the CR
        // LF pair back into LF, which gives "a\r\n" again.
        const std::vector<Case> cases {
            { "empty", "", "" },
            { "no line break", "/home", "/home" },
            { "one entry", "/home\n      12 Kilobytes \n", "/home\r\n      12 Kilobytes \r\n" },
            { "only line breaks", "\n\n", "\r\n\r\n" },
            { "typed text without final break", "a\nb", "a\r\nb" },
            // A CR already in the box (pasted from a file) is kept, so the text comes back unchanged.
            { "lone CR", "a\rb\n", "a\rb\r\n" },
            { "CR before LF", "a\r\n", "a\r\r\n" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(toCrLf(c.box), c.crlf);
            EXPECT_EQ(fromCrLf(c.crlf), c.box);
        }
    }

    // A line ends at CR LF or at a CR that no LF follows, and a line end at the very end of the
    // text adds no empty last line.
    TEST(LineEnds, LinesEndAtCrLfOrLoneCrButNotAtLoneLf)
    {
        using Lines = std::vector<std::string_view>;
        struct Case {
            const char* name;
            std::string text;
            Lines lines;
        };
        // Trace of "CR CR LF": the first CR has no LF after it and ends "a", the CR LF after it
        // ends an empty line, and "b" has no end but is still a line.
        const std::vector<Case> cases {
            { "empty text has no line", "", {} },
            { "a lone CR LF is one empty line", "\r\n", { "" } },
            { "last line without end", "a\r\nb", { "a", "b" } },
            { "last line with end", "a\r\nb\r\n", { "a", "b" } },
            { "lone CR ends a line", "a\rb", { "a", "b" } },
            { "lone LF stays inside", "a\nb\r\nc", { "a\nb", "c" } },
            { "CR CR LF is two lines", "a\r\r\nb", { "a", "", "b" } },
            { "empty lines between", "a\r\n\r\n\r\nb\r\n", { "a", "", "", "b" } },
            { "LF before CR", "a\n\r\n", { "a\n" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The expected lines are string_views into c.text, which lives in cases for the whole
            // loop.
            EXPECT_EQ(splitLines(c.text), c.lines);
        }
    }

} // namespace
} // namespace dirvek
