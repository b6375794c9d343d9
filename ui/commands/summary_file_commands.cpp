// SPDX-License-Identifier: MIT
#include "ui/commands/summary_file_commands.h"

#include "core/file/summary_file.h"
#include "core/summary/summary_document.h"
#include "core/text/line_ends.h"
#include "core/text/text_encoding.h"
#include "core/units/units.h"
#include "ui/app_state.h"
#include "ui/commands/fresh_report.h"
#include "ui/commands/main_view.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/error_box.h"
#include "ui/qt_text.h"

#include <QFileInfo>

#include <cerrno>
#include <optional>

namespace dirvek::ui {
namespace {

    const QString kFilter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");

    bool summaryIsEmpty(const SummaryDocument& document)
    {
        if (!document.text().empty())
            return false;
        dialogs().message(toQt(kNoDataToSave), Dialogs::Icon::Warning);
        return true;
    }

    // Writes the summary file to path: a fresh totals report, the separator
    // line and the summary. The old file stays whole until the new one is
    // complete. Only a file written becomes the document's name and clears its
    // changed flag; false when the write failed (the error box told why), and
    // then the document is as it was, so no question about unsaved work is lost.
    bool writeSummaryFile(CommandContext& context, const std::string& path)
    {
        SummaryDocument& document = context.document;
        if (const Result<Done> written = context.services.replaceFile(
                path, summaryFileText(freshTotalsReport(document), document.text()));
            !written) {
            ShowUnanticipatedError(written.error());
            return false;
        }
        document.saved(path);
        return true;
    }

    // The file dialog asks before an existing file is chosen, but not about the
    // name with ".txt" added; that one is asked here, as the dialog asks. True
    // when path may be written.
    bool mayReplace(const QString& chosen, const std::string& path)
    {
        if (path == chosen.toStdString() || !QFileInfo::exists(toQt(path)))
            return true;
        return dialogs().askYesNo(
            QFileInfo(toQt(path)).fileName() + toQt(kReplaceQuestion), Dialogs::Icon::Warning, true);
    }

    // Save As; true when the file was written.
    bool saveAs(CommandContext& context)
    {
        if (summaryIsEmpty(context.document))
            return false;
        for (;;) {
            const QString chosen = dialogs().saveFileName(
                QStringLiteral("Save As"), kFilter, toQt(context.document.fileDialogFolder()));
            if (chosen.isEmpty())
                return false;
            const std::string path = withTextExtension(chosen.toStdString());
            // No returns to the dialog, as a No to the dialog's own question does.
            if (mayReplace(chosen, path))
                return writeSummaryFile(context, path);
        }
    }

    // Save; true when the file was written.
    bool save(CommandContext& context)
    {
        if (summaryIsEmpty(context.document))
            return false;
        if (context.document.isNamed())
            return writeSummaryFile(context, context.document.name());
        return saveAs(context);
    }

} // namespace

void showFileProblem(const Error& error)
{
    QString text = toQt(kFileProblemMessage);
    if (error.code == EFBIG)
        text += QStringLiteral("\r\n") + toQt(kFileTooLargeReason);
    else if (error.code == ENODEV || error.code == EISDIR)
        text += QStringLiteral("\r\n") + toQt(kNotAFileReason);
    dialogs().message(text, Dialogs::Icon::None);
}

void saveSummary(CommandContext& context)
{
    save(context);
}

void saveSummaryAs(CommandContext& context)
{
    saveAs(context);
}

bool settleUnsavedWork(CommandContext& context)
{
    if (!context.document.hasUnsavedWork())
        return true;
    switch (dialogs().askYesNoCancel(toQt(kSaveQuestion), Dialogs::Icon::Question)) {
    case Dialogs::Answer::Yes:
        return save(context);
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        return false;
    }
    return false;
}

void openSummary(CommandContext& context)
{
    SummaryDocument& document = context.document;
    if (document.hasUnsavedWork()) {
        switch (dialogs().askYesNoCancel(toQt(kSaveQuestion), Dialogs::Icon::Question)) {
        case Dialogs::Answer::Yes:
            // Save As whatever the name, as before opening another file.
            if (!saveAs(context))
                return;
            break;
        case Dialogs::Answer::No:
            break;
        case Dialogs::Answer::Cancel:
            return;
        }
    }
    const QString chosen
        = dialogs().openFileName(QStringLiteral("Open"), kFilter, toQt(document.fileDialogFolder()));
    if (chosen.isEmpty())
        return;
    const std::string path = chosen.toStdString();
    std::optional<OpenedSummary> opened;
    bool damaged = false;
    {
        // The file's text goes as soon as the summary is taken from it: a
        // large file is then held once, not twice, while the box fills.
        const Result<std::string> content = context.services.readTextFile(path, kLargestSummaryFile);
        if (!content) {
            showFileProblem(content.error());
            return;
        }
        damaged = detectTextEncoding(content.value()) == TextEncoding::Utf8WithInvalidBytes;
        opened = readSummaryFile(content.value(), kAppTitle.toStdString());
    }
    if (!opened) {
        showFileProblem({});
        return;
    }

    // Only a file read whole replaces the summary, and only then are its unit
    // (where it names one) and its measure taken; the folder size line and
    // the drive lines follow.
    document.open(std::move(opened->summaryText), path,
        { opened->unitIndex.value_or(document.style().unitIndex), opened->measure });
    opened.reset();
    // Said before a Save could store the box's stand-in characters for good.
    if (damaged)
        dialogs().message(toQt(kUnshowableCharactersMessage), Dialogs::Icon::Warning);
}

} // namespace dirvek::ui
