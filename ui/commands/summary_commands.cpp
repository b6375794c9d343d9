// SPDX-License-Identifier: MIT
#include "ui/commands/summary_commands.h"

#include "core/measure/measurement_note.h"
#include "core/summary/summary_document.h"
#include "core/text/line_ends.h"
#include "ui/commands/fresh_report.h"
#include "ui/commands/main_view.h"
#include "ui/commands/summary_file_commands.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/locale_facts.h"
#include "ui/desktop/program_end.h"
#include "ui/qt_text.h"
#include "ui/windows/frm_summary_totals.h"

namespace dirvek::ui {
namespace {

    // A size that left unreadable folders out goes into the summary only when
    // the user says so: the totals would otherwise add it up with no mark.
    bool incompleteSizeAccepted(const MainView& view)
    {
        // The measurement behind the folder size line; with none there is nothing to warn about,
        // so the add goes on.
        const std::optional<Measurement>& measurement = view.lineMeasurement();
        if (!measurement)
            return true;
        // The question comes back empty when the measurement left nothing out, and then no dialog
        // is shown.
        const std::string question = incompleteAddQuestion(*measurement, numberFormat());
        return question.empty() || dialogs().askYesNo(toQt(question), Dialogs::Icon::Question, true);
    }

} // namespace

void addToSummary(CommandContext& context)
{
    SummaryDocument& document = context.document;
    MainView& view = context.view;
    const AddStep step = document.beginAdd(view.folderSizeLine(), view.measuring());
    if (step == AddStep::MeasuringOff) {
        dialogs().message(toQt(kMeasuringOffMessage), Dialogs::Icon::Information);
        return;
    }
    // Only an AskRepeat step asks; answerRepeat takes the user's answer and returns false when the
    // add should stop.
    if (step == AddStep::AskRepeat
        && !document.answerRepeat(dialogs().askYesNo(toQt(kRepeatQuestion), Dialogs::Icon::Question, true)))
        return;

    const ProbeOutcome::Kind measured = view.measureSelectedFolder();
    if (measured == ProbeOutcome::Kind::Cancelled)
        return; // the folder's size is unknown: nothing to add
    // Only a Shown outcome is checked for left-out folders; any other outcome but Cancelled goes
    // straight to finishAdd.
    if (measured == ProbeOutcome::Kind::Shown && !incompleteSizeAccepted(view))
        return;
    // The summary's end is shown only when finishAdd reports that an entry was appended.
    if (document.finishAdd(view.folderSize(), numberFormat()))
        view.showSummaryEnd();
}

void clearSummary(CommandContext& context)
{
    context.document.clear();
}

void chooseMeasure(CommandContext& context, SizeMeasure measure)
{
    SummaryDocument& document = context.document;
    // Choosing the measure already in use does nothing, not even a question.
    if (measure == document.style().measure)
        return;
    // The confirmation comes first and settling unsaved work second, so a No leaves the summary
    // untouched without a save prompt.
    if (document.measureChangeStartsAnew()) {
        if (!dialogs().askYesNo(toQt(measureChangeQuestion(measure)), Dialogs::Icon::Question, false))
            return;
        if (!settleUnsavedWork(context))
            return;
    }
    document.setMeasure(measure);
}

void newSummary(CommandContext& context)
{
    if (settleUnsavedWork(context))
        clearSummary(context);
}

void showSummaryTotals(CommandContext& context)
{
    frmSummaryTotals* totals = context.view.summaryTotalsWindow();
    if (!totals)
        return;
    // The report is built with CR LF line ends and converted by fromCrLf before the window shows
    // it.
    totals->setReport(toQt(fromCrLf(freshTotalsReport(context.document))));
    totals->showModal(context.view.owner());
}

void exitProgramNow(CommandContext& context)
{
    if (settleUnsavedWork(context))
        exitProgram();
}

} // namespace dirvek::ui
