// SPDX-License-Identifier: MIT
#include "ui/commands/summary_commands.h"

#include "core/measure/measurement_note.h"
#include "ui/commands/summary_file_commands.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/locale_facts.h"
#include "ui/desktop/program_end.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_summary_totals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace dirvek::ui {
namespace {

    // A size that left unreadable folders out goes into the summary only when
    // the user says so: the totals would otherwise add it up with no mark.
    bool incompleteSizeAccepted(const frmMain& window)
    {
        const std::optional<Measurement>& measurement = window.lineMeasurement();
        if (!measurement)
            return true;
        const std::string question = incompleteAddQuestion(*measurement, numberFormat());
        return question.empty() || dialogs().askYesNo(toQt(question), Dialogs::Icon::Question, true);
    }

} // namespace

Result<Done> addToSummary(frmMain& window)
{
    SummaryDocument& document = window.document();
    const AddStep step = document.beginAdd(
        window.txtDirectory->text().toStdString(), window.summaryText(), window.chkFolderSize->isChecked());
    if (step == AddStep::MeasuringOff) {
        dialogs().message(toQt(kMeasuringOffMessage), Dialogs::Icon::Information);
        return Done {};
    }
    if (step == AddStep::AskRepeat
        && !document.answerRepeat(dialogs().askYesNo(toQt(kRepeatQuestion), Dialogs::Icon::Question, true)))
        return Done {};

    window.ShowFolderSize(ProbeTrigger::User);
    if (window.lastProbe() == ProbeOutcome::Kind::Cancelled)
        return Done {}; // the folder's size is unknown: nothing to add
    if (window.lastProbe() == ProbeOutcome::Kind::Shown && !incompleteSizeAccepted(window))
        return Done {};
    const std::optional<std::string> text
        = document.finishAdd(window.summaryText(), window.txtDirectory->text().toStdString());
    if (!text)
        return Done {};
    window.setSummaryText(*text);
    window.txtSummary->moveCursor(QTextCursor::End);
    window.UpdateCommandState();
    return Done {};
}

Result<Done> clearSummary(frmMain& window)
{
    window.document().clear();
    window.lblSummary->setText(toQt(window.document().name()));
    window.setSummaryText({});
    window.UpdateCommandState();
    return Done {};
}

Result<Done> newSummary(frmMain& window)
{
    if (settleUnsavedWork(window))
        clearSummary(window);
    return Done {};
}

Result<Done> showSummaryTotals(frmMain& window)
{
    window.BuildSummaryTotals();
    if (frmSummaryTotals* totals = window.summaryTotalsWindow())
        totals->showModal(&window);
    return Done {};
}

Result<Done> exitProgramNow(frmMain& window)
{
    if (settleUnsavedWork(window))
        exitProgram();
    return Done {};
}

} // namespace dirvek::ui
