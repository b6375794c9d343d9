// SPDX-License-Identifier: MIT
#include "core/print/paper_size.h"

#include <gtest/gtest.h>

namespace dirvek {
namespace {

    // The territory code matches in either case, but only as a whole code: "USA" and the empty
    // string both get A4.
    TEST(DefaultPaper, LetterWhereItIsTheUsualPaperAndA4Elsewhere)
    {
        struct Case {
            const char* territory;
            Paper paper;
        };
        for (const Case& item : { Case { "US", Paper::Letter }, Case { "CA", Paper::Letter },
                 Case { "MX", Paper::Letter }, Case { "PH", Paper::Letter }, Case { "us", Paper::Letter },
                 Case { "DE", Paper::A4 }, Case { "GB", Paper::A4 }, Case { "IN", Paper::A4 },
                 Case { "AU", Paper::A4 }, Case { "", Paper::A4 }, Case { "USA", Paper::A4 } }) {
            SCOPED_TRACE(item.territory);
            EXPECT_EQ(defaultPaper(item.territory), item.paper);
        }
    }

} // namespace
} // namespace dirvek
