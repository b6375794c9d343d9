// SPDX-License-Identifier: MIT
#include "core/help/about_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dirvek {
namespace {

    TEST(AboutInfo, ContactLinesAreFourLinesJoinedByCrLfWithoutAFinalLineEnd)
    {
        struct Case {
            const char* name;
            ContactLines lines;
            std::string text;
        };
        // The four parts always give four lines in fixed order: the third is prefixed "Web: " and
        // the fourth "Email: " even when empty. They are joined by three CR LF, with none after
        // the last.
        const std::vector<Case> cases {
            { "all four given",
                { "P.O. Box 12", "Springfield", "https://www.example.org/x", "x@example.org" },
                "P.O. Box 12\r\nSpringfield\r\nWeb: https://www.example.org/x\r\nEmail: x@example.org" },
            { "empty parts stay as lines", { "", "", "", "" }, "\r\n\r\nWeb: \r\nEmail: " },
        };
        for (const Case& c : cases) {
            // SCOPED_TRACE adds the case name to any failure reported inside the loop.
            SCOPED_TRACE(c.name);
            EXPECT_EQ(contactText(c.lines), c.text);
        }
    }

} // namespace
} // namespace dirvek
