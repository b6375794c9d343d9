// SPDX-License-Identifier: MIT
#include "ui/commands/auto_summary_command.h"

#include "core/auto_summary/auto_summary_pass.h"
#include "core/auto_summary/auto_summary_plan.h"
#include "core/measure/measurement_note.h"
#include "core/measure/no_answer.h"
#include "core/summary/folder_size_line.h"
#include "core/summary/summary_document.h"
#include "core/units/units.h"
#include "ui/app_state.h"
#include "ui/commands/main_view.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/error_box.h"
#include "ui/desktop/locale_facts.h"
#include "ui/qt_text.h"
#include "ui/windows/frm_auto_sum.h"

namespace dirvek::ui {
namespace {

    constexpr std::string_view kMeasuringOff
        = "Folder sizes are measured only while \"Determine Folder Size During Navigation\" is ticked. "
          "Tick it to run Auto Summary.";

    // The pass as the window runs it: each base opened in the folder list first,
    // measured under the progress window, and any failure ending the pass.
    class WindowPassServices final : public AutoSummaryServices {
    public:
        WindowPassServices(CommandContext& context, double threshold)
            : m_context(context)
            , m_threshold(threshold)
        {
        }

        Result<TreeMeasurement> measureTree(
            const std::string& path, int levels, const std::vector<std::string>& leftOut) override
        {
            return m_context.services.measureTree(path, levels, leftOut);
        }
        Result<std::uint64_t> usedSpace(const Drive& drive) override
        {
            return m_context.services.usedSpace(drive);
        }
        Result<Done> enterBase(const AutoSummaryBase& base) override
        {
            return m_context.view.openFolder(base.path);
        }
        double threshold() override { return m_threshold; }
        bool goOnAfter(const AutoSummaryBase& base, const Error&) override
        {
            m_failedBase = base.path;
            return false;
        }

        // The base the pass ended at.
        const std::string& failedBase() const { return m_failedBase; }

    private:
        CommandContext& m_context;
        double m_threshold; // as the dialog held it when accepted
        std::string m_failedBase;
    };

} // namespace

void autoSummary(CommandContext& context)
{
    MainView& view = context.view;
    frmAutoSum* dialog = view.autoSumWindow();
    if (!dialog)
        return;
    // The pass writes in the style it started in, whatever happens meanwhile.
    const SizeStyle style = context.document.style();
    dialog->showModal(view.owner(), toQt(unitAt(style.unitIndex).name));
    if (blnAutoCancelled)
        return;
    // The dialog's values as they stood when it was accepted: the pass is
    // not steered by a box the user may still type in.
    const int levels = intAutoLevels;
    const auto scope = static_cast<AutoScope>(intAutoScope);
    const double threshold = autoSummaryThreshold(dialog->threshold().toStdString());
    if (!view.measuring()) {
        dialogs().message(toQt(kMeasuringOff), Dialogs::Icon::Information);
        return;
    }

    const NumberFormat format = numberFormat();
    const std::string start = view.openFolderPath();
    const std::vector<AutoSummaryBase> bases = autoSummaryBases(scope,
        drivesWithLines(view.drives(), context.document.driveLines().size()), view.selectedFolder(), start);

    WindowPassServices services(context, threshold);
    // Each base's entries show as soon as its walk ends, and stay when a later one fails.
    const AutoSummaryOutcome outcome = runAutoSummary(bases, levels, style.unitIndex, format, style.measure,
        services, [&](const AutoSummaryBaseResult& base) {
            context.document.appendEntries(base.entries);
            view.showSummaryEnd();
        });
    if (outcome.failure) {
        reportFolderFailure(*outcome.failure, services.failedBase(), kAutoSummaryEnds);
        return;
    }

    if (const Result<Done> back = view.openFolder(start); !back) {
        reportFolderFailure(back.error(), start, kFolderListStays);
        return;
    }
    if (!outcome.bases.empty()) {
        // The folder size line ends on the last folder measured, as it does
        // when each folder is measured on its own.
        view.showFolderSize(outcome.bases.back().last);
    }
    if (outcome.unreadableFolders > 0)
        dialogs().message(
            toQt(autoSummaryUnreadableNote(outcome.unreadableFolders, outcome.firstUnreadable, format)),
            Dialogs::Icon::Warning);
}

} // namespace dirvek::ui
