// SPDX-License-Identifier: MIT
#include "ui/desktop/qt_print_surface.h"

#include "ui/qt_text.h"

#include <QFontMetricsF>
#include <QPrinter>

#include <cerrno>

namespace dirvek::ui {

QtPrintSurface::QtPrintSurface(QPrinter& printer)
    : m_printer(printer)
{
}

Result<Done> QtPrintSurface::begin()
{
    if (!m_painter.begin(&m_printer))
        return Error { EIO, "The printer cannot be reached" };
    // Once begun, the painter's font is the printer's default face; later size, bold and italic
    // changes touch only this copy, which each printLine() hands back to the painter.
    m_font = m_painter.font();
    return Done {};
}

double QtPrintSurface::devicePerTwip() const
{
    // A twip is 1/1440 inch, so at 600 dots per inch one twip is 600 / 1440 ≈ 0.417 device units.
    return m_printer.resolution() / 1440.0;
}

double QtPrintSurface::scaleWidth() const
{
    // The paintable area in device pixels, turned back into twips: at 600 dpi, a 4800-pixel width
    // gives 4800 / 0.4167 = 11520 twips, eight inches.
    return m_printer.pageLayout().paintRectPixels(m_printer.resolution()).width() / devicePerTwip();
}

double QtPrintSurface::scaleHeight() const
{
    return m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height() / devicePerTwip();
}

double QtPrintSurface::textWidth(std::string_view text) const
{
    return QFontMetricsF(m_font, &m_printer).horizontalAdvance(toQt(text)) / devicePerTwip();
}

void QtPrintSurface::setFontSize(double points)
{
    m_font.setPointSizeF(points);
}

void QtPrintSurface::setBold(bool bold)
{
    m_font.setBold(bold);
}

void QtPrintSurface::setItalic(bool italic)
{
    m_font.setItalic(italic);
}

Result<Done> QtPrintSurface::printLine(std::string_view text)
{
    // A page break that the layout asked for is acted on only here, so a page that gets no line is
    // never started.
    if (m_pageWaiting) {
        if (!m_printer.newPage())
            return Error { EIO, "The printer cannot start a new page" };
        m_pageWaiting = false;
    }
    const QFontMetricsF metrics(m_font, &m_printer);
    m_painter.setFont(m_font);
    // Qt draws text from its baseline, so the ascent is added to put the line's top at the current
    // Y.
    m_painter.drawText(QPointF(m_x * devicePerTwip(), m_y * devicePerTwip() + metrics.ascent()), toQt(text));
    // Each line returns X to the left edge and moves Y down by the font's line spacing, converted
    // back into twips.
    m_x = 0;
    m_y += metrics.lineSpacing() / devicePerTwip();
    return Done {};
}

Result<Done> QtPrintSurface::newPage()
{
    m_pageWaiting = true;
    m_x = 0;
    m_y = 0;
    return Done {};
}

Result<Done> QtPrintSurface::endDocument()
{
    if (!m_painter.end())
        return Error { EIO, "The printer did not take the document" };
    return Done {};
}

} // namespace dirvek::ui
