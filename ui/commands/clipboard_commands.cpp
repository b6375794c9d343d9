// SPDX-License-Identifier: MIT
#include "ui/commands/clipboard_commands.h"

#include "core/file/summary_file.h"
#include "core/summary/summary_document.h"
#include "core/text/line_ends.h"
#include "ui/commands/fresh_report.h"
#include "ui/commands/main_view.h"

#include <QClipboard>
#include <QGuiApplication>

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

} // namespace

void copySelection(CommandContext& context)
{
    putOnClipboard(context.view.summarySelection());
}

void copySummary(CommandContext& context)
{
    putOnClipboard(context.document.text());
}

void copyTotals(CommandContext& context)
{
    putOnClipboard(freshTotalsReport(context.document));
}

void copyAll(CommandContext& context)
{
    putOnClipboard(
        freshTotalsReport(context.document) + std::string(kSeparatorLine) + "\r\n" + context.document.text());
}

} // namespace dirvek::ui
