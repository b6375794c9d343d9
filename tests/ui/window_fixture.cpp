// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "platform/size_engine.h"
#include "platform/volumes.h"
#include "ui/app_state.h"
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

namespace {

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
    auto* found = window.findChild<Control*>(QLatin1String(name));
    if (!found)
        qFatal("the main window has no %s", name);
    return found;
}

} // namespace

namespace dirvek::ui {

// The one door the window leaves its tests (frmMain names it its friend).
struct frmMainInside {
    static SummaryDocument& document(frmMain& window) { return window.m_document; }
    static const FolderProbe& probe(const frmMain& window) { return window.m_probe; }
    static MeasurementRunner& runner(frmMain& window) { return *window.m_runner; }
    static void addDrive(frmMain& window, const Drive& drive)
    {
        std::vector<Drive> drives = window.m_drives.drives();
        drives.push_back(drive);
        const int current = window.m_drives.currentIndex();
        window.m_drives.replace(std::move(drives));
        window.m_drives.choose(current);
        window.drvDrive->showList(window.m_drives);
    }
};

} // namespace dirvek::ui

MainControls::MainControls(QWidget& window)
{
    tbToolBar = control<QToolBar>(window, "tbToolBar");
    Image1 = control<QLabel>(window, "Image1");
    Label2 = control<QLabel>(window, "Label2");
    chkFolderSize = control<dirvek::ui::WrappingCheckBox>(window, "chkFolderSize");
    lblVersion = control<QLabel>(window, "lblVersion");
    Label1 = control<QLabel>(window, "Label1");
    drvDrive = control<dirvek::ui::DriveListBox>(window, "drvDrive");
    Label5 = control<QLabel>(window, "Label5");
    cboSizeType = control<QComboBox>(window, "cboSizeType");
    Label3 = control<QLabel>(window, "Label3");
    cboDrive = control<QComboBox>(window, "cboDrive");
    Label4 = control<QLabel>(window, "Label4");
    txtDirectory = control<QLineEdit>(window, "txtDirectory");
    lblSummary = control<QLabel>(window, "lblSummary");
    dirListing = control<dirvek::ui::FolderListBox>(window, "dirListing");
    txtSummary = control<QPlainTextEdit>(window, "txtSummary");
    cmdAddToSummary = control<QPushButton>(window, "cmdAddToSummary");
    cmdSummarizeDrive = control<QPushButton>(window, "cmdSummarizeDrive");
    cmdQuit = control<QPushButton>(window, "cmdQuit");
    cmdClearSummary = control<QPushButton>(window, "cmdClearSummary");
    cmdTotal = control<QPushButton>(window, "cmdTotal");
    sbPanel1 = control<dirvek::ui::ElidedLabel>(window, "sbPanel1");
    sbPanel2 = control<QLabel>(window, "sbPanel2");
    sbPanel3 = control<QLabel>(window, "sbPanel3");
    mnuFileNew = control<QAction>(window, "mnuFileNew");
    mnuFileOpen = control<QAction>(window, "mnuFileOpen");
    mnuFileClose = control<QAction>(window, "mnuFileClose");
    mnuFileSave = control<QAction>(window, "mnuFileSave");
    mnuFileSaveAs = control<QAction>(window, "mnuFileSaveAs");
    mnuFilePrinterSetup = control<QAction>(window, "mnuFilePrinterSetup");
    mnuFilePrint = control<QAction>(window, "mnuFilePrint");
    mnuFileExit = control<QAction>(window, "mnuFileExit");
    mnuEditCopy = control<QAction>(window, "mnuEditCopy");
    mnuEditCopySummary = control<QAction>(window, "mnuEditCopySummary");
    mnuEditCopyTotal = control<QAction>(window, "mnuEditCopyTotal");
    mnuEditCopyAll = control<QAction>(window, "mnuEditCopyAll");
    mnuSummaryAdd = control<QAction>(window, "mnuSummaryAdd");
    mnuSummaryAuto = control<QAction>(window, "mnuSummaryAuto");
    mnuSummaryTotals = control<QAction>(window, "mnuSummaryTotals");
    mnuSummaryCompare = control<QAction>(window, "mnuSummaryCompare");
    mnuSummaryMap = control<QAction>(window, "mnuSummaryMap");
    mnuSummaryClear = control<QAction>(window, "mnuSummaryClear");
    mnuSummarySize = control<QAction>(window, "mnuSummarySize");
    mnuSummarySizeOnDisk = control<QAction>(window, "mnuSummarySizeOnDisk");
    mnuHelpReadme = control<QAction>(window, "mnuHelpReadme");
    mnuHelpAbout = control<QAction>(window, "mnuHelpAbout");
}

QAction* MainControls::toolbarButton(int index) const
{
    const QList<QAction*> buttons = tbToolBar->actions();
    return index >= 1 && index <= buttons.size() ? buttons[index - 1] : nullptr;
}

LoadedWindow::LoadedWindow()
{
    const QString root = tree.path();
    std::filesystem::create_directories((root + "/data/a").toStdString());
    std::filesystem::create_directories((root + "/data/b").toStdString());
    writeFile(root + "/data/big.bin", 1536000 - 2048 - 4096);
    writeFile(root + "/data/a/f", 2048);
    writeFile(root + "/data/b/f", 4096);

    oldDirectory = std::filesystem::current_path().string();
    std::filesystem::current_path(path("data"));
    dirvek::ui::setDialogs(&dialogs);
    main = std::make_unique<dirvek::ui::frmMain>();
    ui = std::make_unique<MainControls>(*main);
    runner().setEngine(
        [count = m_measurements](const std::string& folder, dirvek::platform::MeasureControl* control) {
            ++*count;
            return dirvek::platform::measureFolder(folder, control);
        });
    totals = new dirvek::ui::frmSummaryTotals(main.get());
    main->setSummaryTotalsWindow(totals);
    autoSum = new dirvek::ui::frmAutoSum(main.get());
    main->setAutoSumWindow(autoSum);
    main->Load();
    autoSum->Load();
}

LoadedWindow::~LoadedWindow()
{
    ui.reset();
    main.reset();
    dirvek::ui::setDialogs(nullptr);
    std::filesystem::current_path(oldDirectory);
}

std::string LoadedWindow::path(const char* relative) const
{
    return std::filesystem::canonical(tree.path().toStdString()).string() + "/" + relative;
}

std::optional<int> LoadedWindow::indexOf(const std::string& wanted) const
{
    const dirvek::ui::FolderListBox* list = ui->dirListing;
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
    list->setCurrentIndex(list->model()->index(*index + list->entryCount() - list->listCount(), 0));
    QCoreApplication::sendPostedEvents(list);
    return true;
}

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
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* progress = qobject_cast<dirvek::ui::frmMeasureProgress*>(QApplication::activeModalWidget());
        if (progress && progress->isVisible() && act(progress)) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

void cancelTheProgressWindowWhenItShows(QObject* context)
{
    untilTheProgressWindowDoes(context, [](dirvek::ui::frmMeasureProgress* progress) {
        progress->cmdCancel->click();
        return true;
    });
}
