// SPDX-License-Identifier: MIT
#include "ui/desktop/printer_setup.h"

#include "core/print/paper_size.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace dirvek::ui {

// Searches every button box among the dialog's children; a box that has no Ok button is left as it
// is.
void labelForSetup(QPrintDialog& dialog)
{
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok))
            accept->setText(QStringLiteral("OK"));
    }
}

void applyLocalePaper(QPrinter& printer)
{
    // A printer that names a real device keeps the paper it reports; only PDF output or a printer
    // with no name gets the locale's paper.
    if (printer.outputFormat() != QPrinter::PdfFormat && !printer.printerName().isEmpty())
        return;
    // The territory's two-letter code, such as US, picks the paper; any answer other than Letter
    // gives A4.
    const QString territory = QLocale::territoryToCode(QLocale().territory());
    const Paper paper = defaultPaper(territory.toStdString());
    printer.setPageSize(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4));
}

} // namespace dirvek::ui
