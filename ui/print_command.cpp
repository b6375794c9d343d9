// SPDX-License-Identifier: MIT
#include "ui/print_command.h"

#include "core/line_ends.h"
#include "core/print_layout.h"
#include "core/summary_file.h"
#include "ui/dialogs.h"
#include "ui/error_box.h"
#include "ui/frm_main.h"
#include "ui/frm_summary_totals.h"
#include "ui/qt_print_surface.h"

#include <QApplication>
#include <QPrinter>

namespace dirvek::ui {

QPrinter& sharedPrinter()
{
    // The printer is created on first use and kept for the life of the program, so choices made in
    // Page Setup carry over to later prints.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

Result<Done> printSummary(frmMain& window)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window.BuildSummaryTotals();
    // With no totals window, the report part of the printout is empty.
    const std::string report
        = window.summaryTotalsWindow() ? toCrLf(window.summaryTotalsWindow()->report().toStdString()) : std::string();
    // The printout is the summary file's text: the report, the separator line and the summary.
    const std::string text = summaryFileText(report, window.summaryText());

    QtPrintSurface surface(sharedPrinter());
    Result<Done> printed = surface.begin();
    if (printed) {
        // Errors raised while laying out pages are shown as they happen, separately from the
        // overall result.
        PrintLayout layout(surface, [](const Error& error) { ShowUnanticipatedError(error); });
        printed = layout.print(text);
    }
    // The cursor is restored on both paths, before any message appears.
    QApplication::restoreOverrideCursor();
    if (!printed)
        dialogs().message(QStringLiteral("There was a problem printing."), Dialogs::Icon::None);
    // Returns Done even when printing failed, since the message has already been shown here.
    return Done{};
}

Result<Done> printerSetup(frmMain&)
{
    dialogs().printerSetup(sharedPrinter(), QStringLiteral("Page Setup"));
    return Done{};
}

} // namespace dirvek::ui
