// SPDX-License-Identifier: MIT
#include "core/print/print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dirvek {
namespace {

    // A printer whose every character is 100 twips wide and whose lines are
    // 300 twips high, that writes down what it is asked to do.
    class FakeSurface : public PrintSurface {
    public:
        FakeSurface(double width, double height)
            : m_width(width)
            , m_height(height)
        {
        }

        std::vector<std::string> calls;

        double scaleWidth() const override { return m_width; }
        double scaleHeight() const override { return m_height; }
        double textWidth(std::string_view text) const override
        {
            return 100.0 * static_cast<double>(text.size());
        }
        double currentX() const override { return m_x; }
        double currentY() const override { return m_y; }
        void setCurrentX(double x) override { m_x = x; }
        void setCurrentY(double y) override { m_y = y; }
        void setFontSize(double points) override { m_points = points; }
        void setBold(bool bold) override { m_bold = bold; }
        void setItalic(bool italic) override { m_italic = italic; }
        Result<Done> printLine(std::string_view text) override
        {
            calls.push_back(std::to_string(static_cast<long>(m_x)) + ","
                + std::to_string(static_cast<long>(m_y)) + " " + std::to_string(static_cast<int>(m_points))
                + (m_bold ? "b" : "") + (m_italic ? "i" : "") + " [" + std::string(text) + "]");
            m_x = 0;
            m_y += 300;
            return Done {};
        }
        Result<Done> newPage() override
        {
            calls.push_back("new page");
            m_x = m_y = 0;
            return Done {};
        }
        Result<Done> endDocument() override
        {
            calls.push_back("end");
            return Done {};
        }

    private:
        double m_width;
        double m_height;
        double m_x = 0;
        double m_y = 0;
        double m_points = 0;
        bool m_bold = false;
        bool m_italic = false;
    };

    // The six header lines of a totals report, CR LF after each.
    const std::string kHeader
        = "Dirvek\r\nVersion 1.0.1\r\nSummary Created today\r\n\r\nFolder Level Totals in Kilobytes\r\n\r\n";

    std::vector<std::string> printed(FakeSurface& surface, const std::string& body)
    {
        PrintLayout layout(surface, [](const Error&) { FAIL() << "a line failed"; });
        EXPECT_TRUE(layout.print(kHeader + body).ok());
        return surface.calls;
    }

    TEST(PrintLayout, APageOfShortLines)
    {
        // 10,000 twips wide: 79 characters between the margins.
        FakeSurface surface(10000, 15000);
        const std::vector<std::string> expected {
            "4700,1038 18bi [Dirvek]",
            "4350,1338 12b [Version 1.0.1]",
            "3950,1638 12b [Summary Created today]",
            "5000,1938 12b []",
            "3400,2238 12b [Folder Level Totals in Kilobytes]",
            "5000,2538 12b []",
            "1038,2838 12 [a line that fits]",
            "1038,3138 12 []",
            "4700,13962 12b [Page 1]",
            "new page",
            "end",
        };
        EXPECT_EQ(printed(surface, "a line that fits\r\n\r\n"), expected);
    }

    TEST(PrintLayout, LongLinesAreCutAtTheirLastSpaceAndGoOnIndented)
    {
        FakeSurface surface(10000, 15000);
        const std::string words
            = std::string(70, 'a') + " " + std::string(20, 'b') + " " + std::string(60, 'c');
        const std::string noSpace(100, 'x');
        const std::string leadingSpace = " " + std::string(100, 'y');
        const std::vector<std::string> calls
            = printed(surface, words + "\r\n" + noSpace + "\r\n" + leadingSpace + "\r\n");
        const std::vector<std::string> body(calls.begin() + 6, calls.end() - 3);
        const std::vector<std::string> expected {
            // 79 fit; the 80th character overflows; the last space at or before it is the 71st.
            "1038,2838 12 [" + std::string(70, 'a') + " ]",
            // 12 spaces in: room for 67 characters.
            "2238,3138 12 [" + std::string(20, 'b') + " ]",
            "2238,3438 12 [" + std::string(60, 'c') + "]",
            // No space: cut right after the first overflowing character.
            "1038,3738 12 [" + std::string(80, 'x') + "]",
            "2238,4038 12 [" + std::string(20, 'x') + "]",
            // A single leading space is the first piece.
            "1038,4338 12 [ ]",
            "2238,4638 12 [" + std::string(68, 'y') + "]",
            "2238,4938 12 [" + std::string(32, 'y') + "]",
        };
        EXPECT_EQ(body, expected);
    }

    TEST(PrintLayout, PagesBreakWithFooterAndHeaderAndCountFromOneInEachPrintout)
    {
        // Body lines start at 2838; a line at or below 6000 - 1297.5 goes to the
        // next page: seven body lines a page.
        FakeSurface surface(10000, 6000);
        std::string body;
        for (int i = 1; i <= 20; ++i)
            body += "line " + std::to_string(i) + "\r\n";
        PrintLayout layout(surface, [](const Error&) { FAIL() << "a line failed"; });
        ASSERT_TRUE(layout.print(kHeader + body).ok());

        std::vector<std::string> pages;
        for (const std::string& call : surface.calls) {
            if (call.find("[Page ") != std::string::npos || call == "new page" || call == "end"
                || call.find("[Dirvek]") != std::string::npos || call.find("[line 8]") != std::string::npos)
                pages.push_back(call);
        }
        const std::vector<std::string> expected {
            "4700,1038 18bi [Dirvek]",
            "4700,4962 12b [Page 1]",
            "new page",
            "4700,1038 18bi [Dirvek]",
            "1038,2838 12 [line 8]",
            "4700,4962 12b [Page 2]",
            "new page",
            "4700,1038 18bi [Dirvek]",
            "4700,4962 12b [Page 3]",
            "new page",
            "end",
        };
        EXPECT_EQ(pages, expected);

        // The next printout starts again at page 1.
        surface.calls.clear();
        ASSERT_TRUE(layout.print(kHeader + "one\r\n").ok());
        EXPECT_EQ(surface.calls[surface.calls.size() - 3], "4700,4962 12b [Page 1]");
    }

    TEST(PrintLayout, CentredLinesFinishWhateverTheirWidth)
    {
        // An odd width rounds the centre of an empty line up, leaving it less
        // room than nothing; a header line wider than the margins wraps.
        FakeSurface surface(10003, 15000);
        const std::string wideTitle = std::string(50, 'T') + " " + std::string(50, 'U');
        PrintLayout layout(surface, [](const Error&) { FAIL() << "a line failed"; });
        ASSERT_TRUE(layout.print(wideTitle + "\r\nV\r\n\r\n\r\nW\r\n\r\n").ok());
        const std::vector<std::string> expected {
            "1038,1038 18bi [" + std::string(50, 'T') + " ]",
            "2238,1338 18bi [" + std::string(50, 'U') + "]",
            "4952,1638 12b [V]",
            "5002,1938 12b []",
            "5002,2238 12b []",
            "4952,2538 12b [W]",
            "5002,2838 12b []",
        };
        EXPECT_EQ(std::vector<std::string>(surface.calls.begin(), surface.calls.begin() + 7), expected);
    }

} // namespace
} // namespace dirvek
