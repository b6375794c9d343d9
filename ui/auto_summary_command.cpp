// SPDX-License-Identifier: MIT
#include "ui/auto_summary_command.h"

#include "core/auto_summary_plan.h"
#include "core/folder_size_line.h"
#include "core/measurement_note.h"
#include "ui/app_state.h"
#include "ui/desktop_services.h"
#include "ui/dialogs.h"
#include "ui/drive_list_box.h"
#include "ui/folder_list_box.h"
#include "ui/frm_auto_sum.h"
#include "ui/frm_main.h"
#include "ui/locale_facts.h"
#include "ui/qt_text.h"
#include "ui/wrapping_check_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace dirvek::ui {
namespace {

constexpr std::string_view kMeasuringOff
    = "Folder sizes are measured only while \"Determine Folder Size During Navigation\" is ticked. "
      "Tick it to run Auto Summary.";

// The folders found unreadable over the whole pass, for its closing message.
struct Unreadable {
    std::uint64_t count = 0;
    std::string first;

    void add(const Measurement& whole)
    {
        if (count == 0)
            first = whole.firstUnreadable;
        count += whole.unreadableFolders;
    }
};

// The drives that have a line in the drive summary list: a list that
// stopped at a failing drive holds only those before it.
std::vector<Drive> drivesWithLines(const frmMain& window)
{
    std::vector<Drive> drives = window.drvDrive->drives();
    drives.resize(std::min(drives.size(), static_cast<std::size_t>(window.cboDrive->count())));
    return drives;
}

} // namespace

Result<Done> autoSummary(frmMain& window)
{
    frmAutoSum* dialog = window.autoSumWindow();
    if (!dialog)
        return Done{};
    dialog->showModal(&window, window.cboSizeType->currentText());
    if (blnAutoCancelled)
        return Done{};
    if (!window.chkFolderSize->isChecked()) {
        dialogs().message(toQt(kMeasuringOff), Dialogs::Icon::Information);
        return Done{};
    }

    DesktopServices& services = window.services();
    const NumberFormat format = numberFormat();
    const std::string start = window.dirListing->path();
    const std::vector<AutoSummaryBase> bases
        = autoSummaryBases(static_cast<AutoScope>(intAutoScope), drivesWithLines(window),
                           window.dirListing->list(window.dirListing->listIndex()), start);

    bool appended = false;
    Unreadable unreadable;
    std::string lastLine;
    for (const AutoSummaryBase& base : bases) {
        if (const Result<Done> opened = window.openFolder(base.path); !opened)
            return opened.error();
        const Result<TreeMeasurement> tree = services.measureTree(base.path, intAutoLevels, base.leftOut);
        if (!tree)
            return tree.error();
        if (tree->whole.cancelled)
            break; // as if the pass had ended here: nothing of this drive
        SizeSum baseBytes = tree->whole.size();
        if (base.driveRoot) {
            const Result<std::uint64_t> used = services.usedSpace(base.drive);
            if (!used)
                return used.error();
            baseBytes = used.value();
        }
        // The threshold is read anew for every base, as the text may have changed while the window waited.
        const double threshold = autoSummaryThreshold(dialog->threshold().toStdString());
        window.setSummaryText(window.summaryText()
                              + autoSummaryEntries(base.path, baseBytes, tree->folders, threshold, intSizeType,
                                                   format));
        window.txtSummary->moveCursor(QTextCursor::End);
        appended = true;
        unreadable.add(tree->whole);
        // The folder size line ends on the last folder measured, as it does
        // when each folder is measured on its own.
        const bool noneBelow = tree->folders.empty();
        lastLine = folderSizeLine(noneBelow ? baseBytes : tree->folders.back().size(), intSizeType,
                                  noneBelow ? base.path : tree->folders.back().path, format);
    }

    if (const Result<Done> back = window.openFolder(start); !back)
        return back.error();
    if (!lastLine.empty()) {
        window.txtDirectory->setText(toQt(lastLine));
        window.txtDirectory->setCursorPosition(0);
    }
    if (appended) {
        window.document().entriesAppended();
        window.UpdateCommandState();
    }
    if (unreadable.count > 0)
        dialogs().message(toQt(autoSummaryUnreadableNote(unreadable.count, unreadable.first, format)),
                          Dialogs::Icon::Warning);
    return Done{};
}

} // namespace dirvek::ui
