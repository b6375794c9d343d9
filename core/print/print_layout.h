// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace dirvek {

// What the printout needs of a printer. Positions and widths are in twips
// (1440 to the inch) from the top left corner of the printable area; font
// sizes in points. The face is the printer's default.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    virtual double scaleWidth() const = 0; // width of the printable area
    virtual double scaleHeight() const = 0; // its height
    // Width of text (UTF-8) in the current font.
    virtual double textWidth(std::string_view text) const = 0;
    virtual double currentX() const = 0;
    virtual double currentY() const = 0;
    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;
    virtual void setFontSize(double points) = 0;
    virtual void setBold(bool bold) = 0;
    virtual void setItalic(bool italic) = 0;
    // Prints text at the current position, then moves to the start of the
    // next line: x back to 0, y down by the height of a line of the font.
    virtual Result<Done> printLine(std::string_view text) = 0;
    // Ends the page; output goes on at the top left of a new one. A page
    // started so and left empty is not output.
    virtual Result<Done> newPage() = 0;
    // Ends the document and hands it to the printer.
    virtual Result<Done> endDocument() = 0;
};

// The page layout of a printout: a six-line header at the top of every page,
// word-wrapped lines between margins of 1038 twips, and "Page N" centred at
// the foot of every page, numbered from 1 in each printout.
class PrintLayout {
public:
    static constexpr double kMargin = 1038; // top of the header, least left position
    static constexpr double kBreakAbove
        = 1038 + 1038 / 4.0; // a line starting this near the foot goes to a new page
    static constexpr int kCentred = 0; // the position that asks for a centred line

    // failures of single lines are handed to reportLineFailure, and the
    // printout goes on with the next line.
    PrintLayout(PrintSurface& surface, std::function<void(const Error&)> reportLineFailure);

    // Prints text (lines ended by CR or CR LF; a lone LF belongs to its
    // line): its first six lines as the header of every page, the rest as
    // the body; then the last footer and the end of the document. Fails
    // when the document cannot be ended.
    Result<Done> print(std::string_view text);

    // The steps of a printout, as print() runs them.
    void PrintPageHeader();
    void PrintPageFooter();
    // Prints one logical line at position (kCentred: centred). A centred
    // line that fits between the margins prints whole on one line; one that
    // does not starts at the margin and wraps like a body line. A line
    // wider than its room is cut at the last space at or before its first
    // overflowing character (right after that character when there is no
    // space), and goes on 12 spaces further in. Whether the line must go
    // to a new page is tested once, before its first piece.
    void PrintWrappedLine(int position, std::string_view text);

    int pageNumber() const { return m_pageNumber; }

private:
    long roundToTwip(double twips) const;
    void printPiece(std::string_view piece);

    PrintSurface& m_surface;
    std::function<void(const Error&)> m_reportLineFailure;
    std::array<std::string, 6> m_headerLines; // strHeaderLine 1 to 6
    int m_pageNumber = 0; // intPageNumber
};

} // namespace dirvek
