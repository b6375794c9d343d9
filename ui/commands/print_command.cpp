// SPDX-License-Identifier: MIT
#include "ui/commands/print_command.h"

#include "core/file/summary_file.h"
#include "core/print/print_layout.h"
#include "core/summary/summary_document.h"
#include "ui/commands/fresh_report.h"
#include "ui/commands/main_view.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/error_box.h"
#include "ui/desktop/printer_setup.h"
#include "ui/desktop/qt_print_surface.h"

#include <QApplication>
#include <QPrinter>

#include <memory>

namespace dirvek::ui {

namespace {

    std::unique_ptr<QPrinter>& printerSlot()
    {
        static std::unique_ptr<QPrinter> printer;
        return printer;
    }

    // A printer that failed once stays in its error state, and every later
    // printout and setup would fail with it: the next printout gets a fresh one
    // with the user's choices.
    void restartSharedPrinter()
    {
        std::unique_ptr<QPrinter>& slot = printerSlot();
        auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (slot) {
            const QPrinter& old = *slot;
            if (old.outputFormat() == QPrinter::NativeFormat)
                fresh->setPrinterName(old.printerName());
            fresh->setOutputFormat(old.outputFormat());
            fresh->setOutputFileName(old.outputFileName());
            fresh->setPageLayout(old.pageLayout());
            fresh->setCopyCount(old.copyCount());
            fresh->setCollateCopies(old.collateCopies());
            fresh->setColorMode(old.colorMode());
            fresh->setDuplex(old.duplex());
            fresh->setPageOrder(old.pageOrder());
        } else {
            applyLocalePaper(*fresh);
        }
        slot = std::move(fresh);
    }

} // namespace

QPrinter& sharedPrinter()
{
    if (!printerSlot())
        restartSharedPrinter();
    return *printerSlot();
}

void printSummary(CommandContext& context)
{
    // The printout is the summary file's text: the report, the separator line and the summary.
    printText(summaryFileText(freshTotalsReport(context.document), context.document.text()));
}

void printText(const std::string& text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QtPrintSurface surface(sharedPrinter());
    Result<Done> printed = surface.begin();
    if (printed) {
        PrintLayout layout(surface, [](const Error& error) { ShowUnanticipatedError(error); });
        printed = layout.print(text);
    }
    QApplication::restoreOverrideCursor();
    if (!printed) {
        restartSharedPrinter();
        dialogs().message(QStringLiteral("There was a problem printing."), Dialogs::Icon::None);
    }
}

void printerSetup(CommandContext&)
{
    dialogs().printerSetup(sharedPrinter(), QStringLiteral("Page Setup"));
}

} // namespace dirvek::ui
