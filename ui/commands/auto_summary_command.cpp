// SPDX-License-Identifier: MIT
#include "ui/commands/auto_summary_command.h"

#include "core/auto_summary/auto_summary_pass.h"
#include "core/auto_summary/auto_summary_plan.h"
#include "core/measure/measurement_note.h"
#include "core/summary/folder_size_line.h"
#include "ui/app_state.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/locale_facts.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_auto_sum.h"
#include "ui/windows/frm_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace dirvek::ui {
namespace {

    constexpr std::string_view kMeasuringOff
        = "Folder sizes are measured only while \"Determine Folder Size During Navigation\" is ticked. "
          "Tick it to run Auto Summary.";

    // The pass as the window runs it: each base opened in the folder list first,
    // measured under the progress window, and any failure ending the pass.
    class WindowPassServices final : public AutoSummaryServices {
    public:
        WindowPassServices(frmMain& window, frmAutoSum& dialog)
            : m_window(window)
            , m_dialog(dialog)
        {
        }

        Result<TreeMeasurement> measureTree(
            const std::string& path, int levels, const std::vector<std::string>& leftOut) override
        {
            return m_window.services().measureTree(path, levels, leftOut);
        }
        Result<std::uint64_t> usedSpace(const Drive& drive) override
        {
            return m_window.services().usedSpace(drive);
        }
        Result<Done> enterBase(const AutoSummaryBase& base) override
        {
            return m_window.openFolder(base.path);
        }
        // The text may have changed while the progress window waited.
        double threshold() override { return autoSummaryThreshold(m_dialog.threshold().toStdString()); }
        bool goOnAfter(const AutoSummaryBase&, const Error&) override { return false; }

    private:
        frmMain& m_window;
        frmAutoSum& m_dialog;
    };

} // namespace

Result<Done> autoSummary(frmMain& window)
{
    frmAutoSum* dialog = window.autoSumWindow();
    if (!dialog)
        return Done {};
    dialog->showModal(&window, window.cboSizeType->currentText());
    if (blnAutoCancelled)
        return Done {};
    if (!window.chkFolderSize->isChecked()) {
        dialogs().message(toQt(kMeasuringOff), Dialogs::Icon::Information);
        return Done {};
    }

    const NumberFormat format = numberFormat();
    const std::string start = window.dirListing->path();
    const std::vector<AutoSummaryBase> bases = autoSummaryBases(static_cast<AutoScope>(intAutoScope),
        drivesWithLines(window.drvDrive->drives(), static_cast<std::size_t>(window.cboDrive->count())),
        window.dirListing->list(window.dirListing->listIndex()), start);

    WindowPassServices services(window, *dialog);
    // Each base's entries show as soon as its walk ends, and stay when a later one fails.
    const AutoSummaryOutcome outcome = runAutoSummary(
        bases, intAutoLevels, intSizeType, format, services, [&](const AutoSummaryBaseResult& base) {
            window.setSummaryText(window.summaryText() + base.entries);
            window.txtSummary->moveCursor(QTextCursor::End);
        });
    if (outcome.failure)
        return *outcome.failure;

    if (const Result<Done> back = window.openFolder(start); !back)
        return back.error();
    if (!outcome.bases.empty()) {
        // The folder size line ends on the last folder measured, as it does
        // when each folder is measured on its own.
        const AutoSummaryBaseResult& last = outcome.bases.back();
        window.txtDirectory->setText(toQt(folderSizeLine(last.lastSize, intSizeType, last.lastPath, format)));
        window.txtDirectory->setCursorPosition(0);
        window.document().entriesAppended();
        window.UpdateCommandState();
    }
    if (outcome.unreadableFolders > 0)
        dialogs().message(
            toQt(autoSummaryUnreadableNote(outcome.unreadableFolders, outcome.firstUnreadable, format)),
            Dialogs::Icon::Warning);
    return Done {};
}

} // namespace dirvek::ui
