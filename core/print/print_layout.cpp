// SPDX-License-Identifier: MIT
#include "core/print/print_layout.h"

#include "core/text/line_ends.h"

#include <cmath>
#include <vector>

namespace dirvek {
namespace {

    bool isContinuation(char c)
    {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    }

    // Byte offsets where the characters (code points) of text end, in order.
    std::vector<std::size_t> characterEnds(std::string_view text)
    {
        std::vector<std::size_t> ends;
        for (std::size_t i = 1; i <= text.size(); ++i) {
            if (i == text.size() || !isContinuation(text[i]))
                ends.push_back(i);
        }
        return ends;
    }

} // namespace

PrintLayout::PrintLayout(PrintSurface& surface, std::function<void(const Error&)> reportLineFailure)
    : m_surface(surface)
    , m_reportLineFailure(std::move(reportLineFailure))
{
}

long PrintLayout::roundToTwip(double twips) const
{
    // Halves go to the even neighbour (the default rounding mode).
    return std::lrint(twips);
}

Result<Done> PrintLayout::print(std::string_view text)
{
    const std::vector<std::string_view> lines = splitLines(text);
    for (std::size_t i = 0; i < m_headerLines.size(); ++i)
        m_headerLines[i] = i < lines.size() ? std::string(lines[i]) : std::string();
    m_pageNumber = 0;
    PrintPageHeader();
    for (std::size_t i = m_headerLines.size(); i < lines.size(); ++i)
        PrintWrappedLine(static_cast<int>(kMargin), lines[i]);
    PrintPageFooter();
    return m_surface.endDocument();
}

void PrintLayout::PrintPageHeader()
{
    m_surface.setFontSize(18);
    m_surface.setBold(true);
    m_surface.setItalic(true);
    m_surface.setCurrentY(kMargin);
    PrintWrappedLine(kCentred, m_headerLines[0]);
    m_surface.setFontSize(12);
    m_surface.setItalic(false);
    for (std::size_t i = 1; i < m_headerLines.size(); ++i)
        PrintWrappedLine(kCentred, m_headerLines[i]);
    m_surface.setBold(false);
}

void PrintLayout::PrintPageFooter()
{
    m_surface.setCurrentY(m_surface.scaleHeight() - kMargin);
    ++m_pageNumber;
    const std::string text = "Page " + std::to_string(m_pageNumber);
    m_surface.setBold(true);
    m_surface.setCurrentX(
        static_cast<double>(roundToTwip(m_surface.scaleWidth() / 2 - m_surface.textWidth(text) / 2)));
    const Result<Done> printed = m_surface.printLine(text);
    m_surface.setBold(false);
    if (!printed) {
        m_reportLineFailure(printed.error());
        return;
    }
    if (const Result<Done> turned = m_surface.newPage(); !turned)
        m_reportLineFailure(turned.error());
}

void PrintLayout::printPiece(std::string_view piece)
{
    if (const Result<Done> printed = m_surface.printLine(piece); !printed)
        m_reportLineFailure(printed.error());
}

void PrintLayout::PrintWrappedLine(int position, std::string_view text)
{
    const double width = m_surface.scaleWidth();
    double left = position;
    bool centredWhole = false;
    if (position == kCentred) {
        // A centred line that fits stands whole on a line of its own: its
        // rounded centre position would otherwise leave it a twip short of
        // room, and an empty or narrow one would never leave the wrap loop.
        const double textWidth = m_surface.textWidth(text);
        left = static_cast<double>(roundToTwip(width / 2 - textWidth / 2));
        centredWhole = textWidth <= width - 2 * kMargin;
    }
    if (m_surface.currentY() >= m_surface.scaleHeight() - kBreakAbove) {
        PrintPageFooter();
        PrintPageHeader();
    }
    if (centredWhole) {
        m_surface.setCurrentX(left);
        printPiece(text);
        return;
    }
    if (left < kMargin)
        left = kMargin;
    m_surface.setCurrentX(left);
    double indent = 0;
    std::string rest(text);
    // Every piece cut off shortens the rest by at least one character, so the loop ends.
    while (!rest.empty() && m_surface.textWidth(rest) > width - 2 * left - indent) {
        const double room = width - 2 * left - indent;
        const std::vector<std::size_t> ends = characterEnds(rest);
        std::size_t overflow = ends.size(); // characters up to the first overflowing one
        for (std::size_t k = 0; k < ends.size(); ++k) {
            if (m_surface.textWidth(std::string_view(rest).substr(0, ends[k])) > room) {
                overflow = k + 1;
                break;
            }
        }
        std::size_t cut = ends[overflow - 1];
        const std::size_t space = std::string_view(rest).substr(0, cut).rfind(' ');
        if (space != std::string_view::npos)
            cut = space + 1; // the space ends this piece and is not carried over
        printPiece(std::string_view(rest).substr(0, cut));
        indent = static_cast<double>(roundToTwip(m_surface.textWidth("            ")));
        m_surface.setCurrentX(left + indent);
        rest.erase(0, cut);
    }
    printPiece(rest);
}

} // namespace dirvek
