// SPDX-License-Identifier: MIT
#pragma once

#include "core/print/print_layout.h"

#include <QFont>
#include <QPainter>

class QPrinter;

namespace dirvek::ui {

// The printing surface on a Qt printer: twips become the printer's device
// units, the face is the printer's default, and a page that the layout
// starts but leaves empty is never output.
class QtPrintSurface : public PrintSurface {
public:
    explicit QtPrintSurface(QPrinter& printer);

    // Starts the document; fails when no printer can be reached.
    Result<Done> begin();

    double scaleWidth() const override;
    double scaleHeight() const override;
    double textWidth(std::string_view text) const override;
    double currentX() const override { return m_x; }
    double currentY() const override { return m_y; }
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    void setFontSize(double points) override;
    void setBold(bool bold) override;
    void setItalic(bool italic) override;
    Result<Done> printLine(std::string_view text) override;
    Result<Done> newPage() override;
    Result<Done> endDocument() override;

private:
    double devicePerTwip() const;

    QPrinter& m_printer;
    QPainter m_painter;
    QFont m_font;
    double m_x = 0;
    double m_y = 0;
    bool m_pageWaiting = false; // the layout asked for a new page; none is started until something is printed
};

} // namespace dirvek::ui
