// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "platform/size_engine.h"
#include "platform/volumes.h"
#include "ui/app_state.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_auto_sum.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_measure_progress.h"
#include "ui/windows/frm_summary_totals.h"

#include "core/units/units.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <filesystem>
#include <thread>
#include <type_traits>

namespace {

// Creates the file and sets its length with resize, which fills it with zero bytes; if the file
// cannot be opened nothing is written and no error is reported.
void writeFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.resize(size);
}

// The child of window named name; a test that names one the window lacks
// stops here rather than on a null pointer later.
template <typename Control> Control* control(QWidget& window, const char* name)
{
    // findChild searches all descendants by name and type, so a control of the wrong type is
    // treated as missing too.
    auto* found = window.findChild<Control*>(QLatin1String(name));
    if (!found)
        qFatal("the main window has no %s", name);
    return found;
}

// Finds the control named name and puts it in member.
template <auto member> void take(dirvek::ui::frmMainControls& controls, QWidget& window, const char* name)
{
    using Control = std::remove_pointer_t<std::remove_reference_t<decltype(controls.*member)>>;
    controls.*member = control<Control>(window, name);
}

} // namespace

namespace dirvek::ui {

// The one door the window leaves its tests (frmMain names it its friend).
struct frmMainInside {
    static SummaryDocument& document(frmMain& window) { return window.m_document; }
    static const FolderProbe& probe(const frmMain& window) { return window.m_probe; }
    static MeasurementRunner& runner(frmMain& window) { return *window.m_runner; }
    static KeptSizes& keptSizes(frmMain& window) { return window.m_services->keptSizes(); }
    // Appends a drive to the window's drive list and shows the longer list, keeping the drive
    // chosen before.
    static void addDrive(frmMain& window, const Drive& drive)
    {
        std::vector<Drive> drives = window.m_drives.drives();
        drives.push_back(drive);
        // The chosen index is read before replace and chosen again after it, so adding a drive
        // does not change which drive is current.
        const int current = window.m_drives.currentIndex();
        window.m_drives.replace(std::move(drives));
        window.m_drives.choose(current);
        window.drvDrive->showList(window.m_drives);
    }
};

} // namespace dirvek::ui

MainControls::MainControls(QWidget& window)
{
    using dirvek::ui::frmMainControls;
    // Each object name and the member that holds its control; the member's
    // type is the type the control must have.
    struct Lookup {
        const char* name;
        void (*take)(frmMainControls&, QWidget&, const char*);
    };
    // Static, so it is built once; each take instance is compiled for one member and so knows the
    // type to look for.
    static const Lookup lookups[] = {
        { "tbToolBar", &take<&frmMainControls::tbToolBar> },
        { "Image1", &take<&frmMainControls::Image1> },
        { "Label2", &take<&frmMainControls::Label2> },
        { "chkFolderSize", &take<&frmMainControls::chkFolderSize> },
        { "lblVersion", &take<&frmMainControls::lblVersion> },
        { "Label1", &take<&frmMainControls::Label1> },
        { "drvDrive", &take<&frmMainControls::drvDrive> },
        { "Label5", &take<&frmMainControls::Label5> },
        { "cboSizeType", &take<&frmMainControls::cboSizeType> },
        { "Label3", &take<&frmMainControls::Label3> },
        { "cboDrive", &take<&frmMainControls::cboDrive> },
        { "Label4", &take<&frmMainControls::Label4> },
        { "txtDirectory", &take<&frmMainControls::txtDirectory> },
        { "lblSummary", &take<&frmMainControls::lblSummary> },
        { "dirListing", &take<&frmMainControls::dirListing> },
        { "txtSummary", &take<&frmMainControls::txtSummary> },
        { "cmdAddToSummary", &take<&frmMainControls::cmdAddToSummary> },
        { "cmdSummarizeDrive", &take<&frmMainControls::cmdSummarizeDrive> },
        { "cmdQuit", &take<&frmMainControls::cmdQuit> },
        { "cmdClearSummary", &take<&frmMainControls::cmdClearSummary> },
        { "cmdTotal", &take<&frmMainControls::cmdTotal> },
        { "sbPanel1", &take<&frmMainControls::sbPanel1> },
        { "sbPanel2", &take<&frmMainControls::sbPanel2> },
        { "sbPanel3", &take<&frmMainControls::sbPanel3> },
        { "mnuFileNew", &take<&frmMainControls::mnuFileNew> },
        { "mnuFileOpen", &take<&frmMainControls::mnuFileOpen> },
        { "mnuFileClose", &take<&frmMainControls::mnuFileClose> },
        { "mnuFileSave", &take<&frmMainControls::mnuFileSave> },
        { "mnuFileSaveAs", &take<&frmMainControls::mnuFileSaveAs> },
        { "mnuFilePrinterSetup", &take<&frmMainControls::mnuFilePrinterSetup> },
        { "mnuFilePrint", &take<&frmMainControls::mnuFilePrint> },
        { "mnuFileExit", &take<&frmMainControls::mnuFileExit> },
        { "mnuEditCopy", &take<&frmMainControls::mnuEditCopy> },
        { "mnuEditCopySummary", &take<&frmMainControls::mnuEditCopySummary> },
        { "mnuEditCopyTotal", &take<&frmMainControls::mnuEditCopyTotal> },
        { "mnuEditCopyAll", &take<&frmMainControls::mnuEditCopyAll> },
        { "mnuSummaryAdd", &take<&frmMainControls::mnuSummaryAdd> },
        { "mnuSummaryAuto", &take<&frmMainControls::mnuSummaryAuto> },
        { "mnuSummaryTotals", &take<&frmMainControls::mnuSummaryTotals> },
        { "mnuSummaryCompare", &take<&frmMainControls::mnuSummaryCompare> },
        { "mnuSummaryMap", &take<&frmMainControls::mnuSummaryMap> },
        { "mnuSummaryClear", &take<&frmMainControls::mnuSummaryClear> },
        { "mnuSummarySize", &take<&frmMainControls::mnuSummarySize> },
        { "mnuSummarySizeOnDisk", &take<&frmMainControls::mnuSummarySizeOnDisk> },
        { "mnuHelpReadme", &take<&frmMainControls::mnuHelpReadme> },
        { "mnuHelpAbout", &take<&frmMainControls::mnuHelpAbout> },
    };
    // A missing or mistyped control ends the run inside control, so a constructed MainControls has
    // every member set.
    for (const Lookup& lookup : lookups)
        lookup.take(*this, window, lookup.name);
}

// Positions are 1-based and count separators, since those are actions too: with seven actions,
// toolbarButton(1) is the first and toolbarButton(0) or toolbarButton(8) gives nullptr.
QAction* MainControls::toolbarButton(int index) const
{
    const QList<QAction*> buttons = tbToolBar->actions();
    return index >= 1 && index <= buttons.size() ? buttons[index - 1] : nullptr;
}

LoadedWindow::LoadedWindow()
{
    // Lays out under tree's path a data folder with subfolders a and b, holding three files.
    const QString root = tree.path();
    std::filesystem::create_directories((root + "/data/a").toStdString());
    std::filesystem::create_directories((root + "/data/b").toStdString());
    // The size makes data's three files total 1,536,000 bytes, exactly 1,500 Kilobytes: 1,529,856
    // here plus 2,048 in a and 4,096 in b.
    writeFile(root + "/data/big.bin", 1536000 - 2048 - 4096);
    writeFile(root + "/data/a/f", 2048);
    writeFile(root + "/data/b/f", 4096);

    // The current directory is saved for the destructor and moved to data before the window is
    // built, so the tests find data as the window's starting folder.
    oldDirectory = std::filesystem::current_path().string();
    std::filesystem::current_path(path("data"));
    // The recorder is installed before the window exists, so the window's questions, messages and
    // file dialogs go to dialogs from the start.
    dirvek::ui::setDialogs(&dialogs);
    main = std::make_unique<dirvek::ui::frmMain>();
    ui = std::make_unique<MainControls>(*main);
    // Around the window's own engines, which keep what they walk.
    runner().setEngine([count = m_measurements, engine = runner().engine()](
                           const std::string& folder, dirvek::platform::MeasureControl* control) {
        ++*count;
        return engine(folder, control);
    });
    runner().setTreeEngine(
        [count = m_treeWalks, engine = runner().treeEngine()](const std::string& folder, int depth,
            const std::vector<std::string>& leftOut, dirvek::platform::MeasureControl* control) {
            ++*count;
            return engine(folder, depth, leftOut, control);
        });
    // Both extra windows get main as parent, so Qt deletes them with main; they are attached
    // before Load runs.
    totals = new dirvek::ui::frmSummaryTotals(main.get());
    main->setSummaryTotalsWindow(totals);
    autoSum = new dirvek::ui::frmAutoSum(main.get());
    main->setAutoSumWindow(autoSum);
    main->Load();
    autoSum->Load();
}

LoadedWindow::~LoadedWindow()
{
    // ui goes first because it only points at main's children; then main and the windows it
    // parents are destroyed before the recorder is removed and the old directory restored.
    ui.reset();
    main.reset();
    dirvek::ui::setDialogs(nullptr);
    std::filesystem::current_path(oldDirectory);
}

std::string LoadedWindow::path(const char* relative) const
{
    // The root is put in canonical form, with symbolic links resolved, so built paths use the same
    // resolved form throughout; relative is appended as given and need not exist.
    return std::filesystem::canonical(tree.path().toStdString()).string() + "/" + relative;
}

std::optional<int> LoadedWindow::indexOf(const std::string& wanted) const
{
    const dirvek::ui::FolderListBox* list = ui->dirListing;
    // Entries above the listed subfolders get negative indices: with 5 entries of which 2 are
    // listed subfolders, chain is 3 and the search runs from -3 to 1.
    const int chain = list->entryCount() - list->listCount();
    for (int index = -chain; index < list->listCount(); ++index) {
        if (list->list(index) == wanted)
            return index;
    }
    return std::nullopt;
}

bool LoadedWindow::select(const std::string& wanted)
{
    const std::optional<int> index = indexOf(wanted);
    if (!index)
        return false;
    dirvek::ui::FolderListBox* list = ui->dirListing;
    // Adding the same chain back turns a list index into a model row, so -3 becomes row 0 in that
    // example.
    list->setCurrentIndex(list->model()->index(*index + list->entryCount() - list->listCount(), 0));
    // Delivers events already posted to the list, so whatever the selection change set off has run
    // before select returns.
    QCoreApplication::sendPostedEvents(list);
    return true;
}

// These forwarders reach the window's private members through frmMainInside, which the window lets
// in.
void LoadedWindow::addDrive(const dirvek::Drive& drive)
{
    dirvek::ui::frmMainInside::addDrive(*main, drive);
}

dirvek::SummaryDocument& LoadedWindow::document() const
{
    return dirvek::ui::frmMainInside::document(*main);
}

const dirvek::FolderProbe& LoadedWindow::probe() const
{
    return dirvek::ui::frmMainInside::probe(*main);
}

dirvek::ui::MeasurementRunner& LoadedWindow::runner() const
{
    return dirvek::ui::frmMainInside::runner(*main);
}

dirvek::KeptSizes& LoadedWindow::keptSizes() const
{
    return dirvek::ui::frmMainInside::keptSizes(*main);
}

void LoadedWindow::forgetKeptSizes() const
{
    keptSizes().drop(path("data"));
}

// Returns a tree engine that polls control->cancel every 5 ms and then returns a measurement
// marked cancelled; it never returns on its own, so a test using it must cancel, as
// cancelTheProgressWindowWhenItShows does.
dirvek::ui::MeasurementRunner::TreeEngine treeEngineUntilCancelled()
{
    return [](const std::string&, int, const std::vector<std::string>&,
               dirvek::platform::MeasureControl* control) {
        while (!control->cancel)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        dirvek::TreeMeasurement tree;
        tree.whole.cancelled = true;
        return dirvek::Result<dirvek::TreeMeasurement>(tree);
    };
}

dirvek::ui::MeasurementRunner::Engine engineLeavingOut(
    std::string partial, std::uint64_t bytes, std::uint64_t unreadable, std::string first)
{
    // Captures by value, so the engine keeps its own copies of the strings; every folder reports
    // bytes as its length, while only partial also reports the unreadable count, first and a
    // permission error.
    return [=](const std::string& path, dirvek::platform::MeasureControl*) {
        dirvek::Measurement m;
        m.size.length = bytes;
        if (path == partial) {
            m.unreadableFolders = unreadable;
            m.firstUnreadable = first;
            m.firstUnreadableError = dirvek::Error { 13, "Permission denied" };
        }
        return dirvek::Result<dirvek::Measurement>(m);
    };
}

SilentDrive::SilentDrive(std::string root)
{
    // The query for root blocks in 5 ms steps until the shared release flag is set; a query for
    // any other path returns 0 at once.
    dirvek::platform::setSpaceQueryForTesting(
        [root, release = m_release](const std::string& asked, dirvek::platform::SpaceFigures&) {
            while (asked == root && !*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 0;
        });
}

SilentDrive::~SilentDrive()
{
    *m_release = true;
    dirvek::platform::setSpaceQueryForTesting(nullptr);
}

void untilTheProgressWindowDoes(QObject* context, std::function<bool(dirvek::ui::frmMeasureProgress*)> act)
{
    // The timer is parented to context, so it is deleted with context even if act never returns
    // true.
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* progress = qobject_cast<dirvek::ui::frmMeasureProgress*>(QApplication::activeModalWidget());
        // Runs every 10 ms while no visible modal progress window is found; act decides whether
        // the job is done, and false keeps the polling going.
        if (progress && progress->isVisible() && act(progress)) {
            poll->stop();
            // deleteLater because the timer is still inside its own timeout handler here.
            poll->deleteLater();
        }
    });
    poll->start(10);
}

void cancelTheProgressWindowWhenItShows(QObject* context)
{
    // Clicks Cancel the first time the progress window is seen, which also stops the polling.
    untilTheProgressWindowDoes(context, [](dirvek::ui::frmMeasureProgress* progress) {
        progress->cmdCancel->click();
        return true;
    });
}
