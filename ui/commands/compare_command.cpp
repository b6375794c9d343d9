// SPDX-License-Identifier: MIT
#include "ui/commands/compare_command.h"

#include "core/compare/compared_summary.h"
#include "core/file/summary_file.h"
#include "core/summary/summary_document.h"
#include "ui/app_state.h"
#include "ui/commands/main_view.h"
#include "ui/commands/print_command.h"
#include "ui/commands/summary_file_commands.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/locale_facts.h"
#include "ui/qt_text.h"
#include "ui/windows/frm_compare.h"

namespace dirvek::ui {
namespace {

    // Open's own filter, and dirvek-report's CSV and JSON beside its text.
    const QString kFilter = QStringLiteral("Summaries and Reports (*.txt *.csv *.json);;All Files (*.*)");

    // The earlier summary from the file at path; nullopt when the user was
    // told why there is none.
    std::optional<ComparedSummary> readEarlier(DesktopServices& services, const std::string& path)
    {
        // The read is capped at kLargestSummaryFile; a file that cannot be read is told of through
        // showFileProblem, as Open tells it.
        const Result<std::string> content = services.readTextFile(path, kLargestSummaryFile);
        if (!content) {
            showFileProblem(content.error());
            return std::nullopt;
        }
        Result<ComparedSummary> earlier = readComparedFile(content.value(), kAppTitle.toStdString());
        if (!earlier) {
            // A file of neither kind is told of as a warning, and no window opens.
            dialogs().message(toQt(earlier.error().description), Dialogs::Icon::Warning);
            return std::nullopt;
        }
        // Moved out so a large summary is not copied.
        return std::move(earlier).value();
    }

} // namespace

void compareWithSavedSummary(CommandContext& context)
{
    const SummaryDocument& document = context.document;
    const QString chosen = dialogs().openFileName(
        QStringLiteral("Compare With Saved Summary"), kFilter, toQt(document.fileDialogFolder()));
    // An empty name means the file dialog was cancelled, so nothing is shown.
    if (chosen.isEmpty())
        return;
    const std::string path = chosen.toStdString();
    std::optional<ComparedSummary> earlier = readEarlier(context.services, path);
    if (!earlier)
        return;
    const SizeStyle& style = document.style();
    Result<SummaryComparison> comparison
        = compareSummaries(*earlier, comparedSummaryOf(document.text(), style.unitIndex, style.measure));
    earlier.reset(); // the comparison holds what it needs of a large file
    if (!comparison) {
        dialogs().message(toQt(comparison.error().description), Dialogs::Icon::Warning);
        return;
    }

    QWidget* owner = context.view.owner();
    // The window lives on this stack frame; showModal below returns only when it closes, so its
    // reference captures stay valid.
    frmCompare window(
        std::move(comparison).value(), path, document.name(), style.unitIndex, numberFormat(), owner);
    // Connected with the window as context, so the print handler goes when the window does.
    QObject::connect(
        &window, &frmCompare::printRequested, &window, [&window] { printText(window.printoutText()); });
    window.showModal(owner);
}

} // namespace dirvek::ui
