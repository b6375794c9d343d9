// SPDX-License-Identifier: MIT
#include "ui/commands/clipboard_commands.h"

#include "core/file/summary_file.h"
#include "core/text/line_ends.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_summary_totals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

namespace dirvek::ui {
namespace {

    // crLfText with the system's line ends: CR LF pasted into an editor or a
    // terminal on Linux shows a stray character at every line's end.
    void putOnClipboard(const std::string& crLfText)
    {
        const std::string text = DIRVEK_CLIPBOARD_CRLF ? crLfText : fromCrLf(crLfText);
        QGuiApplication::clipboard()->setText(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

    std::string freshReport(frmMain& window)
    {
        window.BuildSummaryTotals();
        return window.summaryTotalsWindow() ? toCrLf(window.summaryTotalsWindow()->report().toStdString())
                                            : std::string();
    }

} // namespace

Result<Done> copySelection(frmMain& window)
{
    // A text box's selection holds U+2029 where its lines break.
    QString selected = window.txtSummary->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    putOnClipboard(toCrLf(selected.toStdString()));
    return Done {};
}

Result<Done> copySummary(frmMain& window)
{
    putOnClipboard(window.summaryText());
    return Done {};
}

Result<Done> copyTotals(frmMain& window)
{
    putOnClipboard(freshReport(window));
    return Done {};
}

Result<Done> copyAll(frmMain& window)
{
    putOnClipboard(freshReport(window) + std::string(kSeparatorLine) + "\r\n" + window.summaryText());
    return Done {};
}

} // namespace dirvek::ui
