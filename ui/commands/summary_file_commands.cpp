// SPDX-License-Identifier: MIT
#include "ui/commands/summary_file_commands.h"

#include "core/file/summary_file.h"
#include "core/text/line_ends.h"
#include "core/text/text_encoding.h"
#include "core/units/units.h"
#include "ui/app_state.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/error_box.h"
#include "ui/widgets/qt_text.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_summary_totals.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

#include <cerrno>
#include <optional>

namespace dirvek::ui {
namespace {

    const QString kFilter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");

    bool summaryIsEmpty(const frmMain& window)
    {
        if (!window.summaryText().empty())
            return false;
        dialogs().message(toQt(kNoDataToSave), Dialogs::Icon::Warning);
        return true;
    }

    // Writes the summary file to path: a fresh totals report, the separator
    // line and the summary. The old file stays whole until the new one is
    // complete. Only a file written becomes the document's name and clears its
    // changed flag; false when the write failed (the error box told why), and
    // then the document is as it was, so no question about unsaved work is lost.
    bool writeSummaryFile(frmMain& window, const std::string& path)
    {
        window.BuildSummaryTotals();
        const std::string report = window.summaryTotalsWindow()
            ? toCrLf(window.summaryTotalsWindow()->report().toStdString())
            : std::string();
        if (const Result<Done> written
            = window.services().replaceFile(path, summaryFileText(report, window.summaryText()));
            !written) {
            ShowUnanticipatedError(written.error());
            return false;
        }
        window.document().attachFile(path);
        window.lblSummary->setText(toQt(path));
        window.UpdateCommandState();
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
    bool saveAs(frmMain& window)
    {
        if (summaryIsEmpty(window))
            return false;
        for (;;) {
            const QString chosen = dialogs().saveFileName(
                QStringLiteral("Save As"), kFilter, toQt(window.document().fileDialogFolder()));
            if (chosen.isEmpty())
                return false;
            const std::string path = withTextExtension(chosen.toStdString());
            // No returns to the dialog, as a No to the dialog's own question does.
            if (mayReplace(chosen, path))
                return writeSummaryFile(window, path);
        }
    }

    // Save; true when the file was written.
    bool save(frmMain& window)
    {
        if (summaryIsEmpty(window))
            return false;
        if (window.document().isNamed())
            return writeSummaryFile(window, window.document().name());
        return saveAs(window);
    }

    // The file message, with a further line that says why where the reason is
    // one the user could not guess.
    void showFileProblem(const Error& error)
    {
        QString text = toQt(kFileProblemMessage);
        if (error.code == EFBIG)
            text += QStringLiteral("\r\n") + toQt(kFileTooLargeReason);
        else if (error.code == ENODEV || error.code == EISDIR)
            text += QStringLiteral("\r\n") + toQt(kNotAFileReason);
        dialogs().message(text, Dialogs::Icon::None);
    }

} // namespace

Result<Done> saveSummary(frmMain& window)
{
    save(window);
    return Done {};
}

Result<Done> saveSummaryAs(frmMain& window)
{
    saveAs(window);
    return Done {};
}

bool settleUnsavedWork(frmMain& window)
{
    const SummaryDocument& document = window.document();
    if (!hasUnsavedWork(window.summaryText(), document.isNamed(), document.summaryChanged()))
        return true;
    switch (dialogs().askYesNoCancel(toQt(kSaveQuestion), Dialogs::Icon::Question)) {
    case Dialogs::Answer::Yes:
        return save(window);
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        return false;
    }
    return false;
}

Result<Done> openSummary(frmMain& window)
{
    const SummaryDocument& document = window.document();
    if (hasUnsavedWork(window.summaryText(), document.isNamed(), document.summaryChanged())) {
        switch (dialogs().askYesNoCancel(toQt(kSaveQuestion), Dialogs::Icon::Question)) {
        case Dialogs::Answer::Yes:
            // Save As whatever the name, as before opening another file.
            if (!saveAs(window))
                return Done {};
            break;
        case Dialogs::Answer::No:
            break;
        case Dialogs::Answer::Cancel:
            return Done {};
        }
    }
    const QString chosen
        = dialogs().openFileName(QStringLiteral("Open"), kFilter, toQt(window.document().fileDialogFolder()));
    if (chosen.isEmpty())
        return Done {};
    const std::string path = chosen.toStdString();
    std::optional<OpenedSummary> opened;
    bool damaged = false;
    {
        // The file's text goes as soon as the summary is taken from it: a
        // large file is then held once, not twice, while the box fills.
        const Result<std::string> content = window.services().readTextFile(path, kLargestSummaryFile);
        if (!content) {
            showFileProblem(content.error());
            return Done {};
        }
        damaged = detectTextEncoding(content.value()) == TextEncoding::Utf8WithInvalidBytes;
        opened = readSummaryFile(content.value(), kAppTitle.toStdString());
    }
    if (!opened) {
        showFileProblem({});
        return Done {};
    }

    // Only a file read whole replaces the summary, and only then is its unit taken.
    window.document().clear();
    window.lblSummary->setText(toQt(window.document().name()));
    window.setSummaryText({});
    if (opened->unitIndex) {
        window.cboSizeType->setCurrentIndex(*opened->unitIndex);
        window.cboSizeType_Click();
    }
    window.setSummaryText(opened->summaryText);
    opened.reset();
    window.document().attachFile(path);
    window.lblSummary->setText(toQt(path));
    window.UpdateCommandState();
    // Said before a Save could store the box's stand-in characters for good.
    if (damaged)
        dialogs().message(toQt(kUnshowableCharactersMessage), Dialogs::Icon::Warning);
    return Done {};
}

} // namespace dirvek::ui
