// SPDX-License-Identifier: MIT
#include "ui/commands/fresh_report.h"

#include "core/summary/summary_document.h"
#include "ui/app_state.h"
#include "ui/desktop/locale_facts.h"

#include <QDateTime>

namespace dirvek::ui {

std::string freshTotalsReport(const SummaryDocument& document)
{
    // Read once, so the stamp's date and its time come from the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    const ReportStamp stamp { kAppTitle.toStdString(), versionText().toStdString(),
        shortDateText(now.date()).toStdString(), timeWithSecondsText(now.time()).toStdString() };
    // The report's content and style are the document's; only the stamp and the number format are
    // supplied here.
    return document.totalsReport(numberFormat(), stamp);
}

} // namespace dirvek::ui
