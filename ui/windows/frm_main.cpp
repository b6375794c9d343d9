// SPDX-License-Identifier: MIT
#include "ui/windows/frm_main.h"

#include "core/measure/measurement_note.h"
#include "core/summary/command_state.h"
#include "core/text/line_ends.h"
#include "core/totals/totals_report.h"
#include "core/units/units.h"
#include "ui/app_state.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/error_box.h"
#include "ui/desktop/locale_facts.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/desktop/program_end.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_summary_totals.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QToolBar>

namespace dirvek::ui {
namespace {

    // The hourglass for the length of a command.
    class BusyPointer {
    public:
        BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~BusyPointer() { QApplication::restoreOverrideCursor(); }
        BusyPointer(const BusyPointer&) = delete;
        BusyPointer& operator=(const BusyPointer&) = delete;
    };

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
    , m_runner(std::make_unique<MeasurementRunner>(this))
{
    setObjectName(QStringLiteral("frmMain"));
    createControls();
    m_services = std::make_unique<DesktopServices>(*drvDrive, *m_runner);

    connect(drvDrive, &DriveListBox::change, this, &frmMain::drvDrive_Change);
    connect(dirListing, &FolderListBox::click, this, &frmMain::dirListing_Click);
    connect(dirListing, &FolderListBox::openRequested, this, &frmMain::dirListing_Change);
    connect(chkFolderSize, &QCheckBox::clicked, this, &frmMain::chkFolderSize_Click);
    connect(cboSizeType, &QComboBox::activated, this, &frmMain::cboSizeType_Click);
    connect(txtSummary, &QPlainTextEdit::textChanged, this, &frmMain::txtSummary_Change);
    connect(cmdAddToSummary, &QPushButton::clicked, this, &frmMain::cmdAddToSummary_Click);
    connect(cmdSummarizeDrive, &QPushButton::clicked, this, &frmMain::cmdSummarizeDrive_Click);
    connect(cmdClearSummary, &QPushButton::clicked, this, &frmMain::cmdClearSummary_Click);
    connect(cmdTotal, &QPushButton::clicked, this, &frmMain::cmdTotal_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmMain::cmdQuit_Click);
    connectMenuEntries();

    // The first click of a double click may start a long measurement; the
    // second then arrives while the window's input is held, and still opens.
    m_runner->watchDoubleClicks(dirListing->viewport(), [this](QPoint position) {
        if (const std::optional<int> index = dirListing->listIndexAt(position))
            dirListing_Change(*index);
    });

    // Enter anywhere in the window runs the default button; Qt gives default
    // buttons to dialogs only.
    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
}

void frmMain::connectMenuEntries()
{
    for (QAction* entry : menuBar()->findChildren<QAction*>()) {
        if (!entry->isSeparator() && !entry->menu())
            connect(entry, &QAction::triggered, this, [this, entry] { runCommand(entry, true); });
    }
}

void frmMain::setCommand(QAction* entry, Command command)
{
    m_commands[entry] = std::move(command);
}

bool frmMain::runCommand(QAction* entry, bool showFailures)
{
    const auto found = m_commands.find(entry);
    if (found == m_commands.end() || !found->second)
        return true;
    const Result<Done> done = found->second(*this);
    if (!done && showFailures)
        ShowUnanticipatedError(done.error());
    return done.ok();
}

void frmMain::Load()
{
    m_loading = true;
    lblVersion->setText(versionText());
    for (const Unit& unit : kUnits)
        cboSizeType->addItem(toQt(unit.name));

    if (const std::optional<Error> failed = refreshDriveList())
        reportError(*failed);
    const std::string start = m_services->currentDirectory();
    if (const Result<Done> opened = openFolder(start); !opened) {
        // The user can still climb out of a folder that cannot be listed.
        dirListing->showFolder(DesktopServices::unlistedFolder(start));
        drvDrive->followFolder(start);
        reportError(opened.error());
    }

    chkFolderSize->setChecked(true);
    chkFolderSize_Click();
    cboSizeType->setCurrentIndex(intSizeType);
    cboSizeType_Click();
    FillDriveSummary();
    ShowFolderSize(ProbeTrigger::Program);
    cmdClearSummary_Click();
    UpdateCommandState();
    watchMounts();
    m_loading = false;
    m_errorsShownWhileLoading.clear();
}

void frmMain::reportError(const Error& error)
{
    if (m_loading && !m_errorsShownWhileLoading.insert(unanticipatedErrorText(error)).second)
        return;
    ShowUnanticipatedError(error);
}

void frmMain::watchMounts()
{
    const int handle = m_services->mountChangeHandle();
    if (handle < 0)
        return;
    auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Exception, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        m_services->acknowledgeMountChange();
        refillDrives();
    });
}

Result<Done> frmMain::openFolder(const std::string& path)
{
    Result<FolderListing> listing = m_services->listFolder(path);
    if (!listing)
        return listing.error();
    dirListing->showFolder(std::move(listing).value());
    drvDrive->followFolder(path);
    return Done {};
}

std::optional<Error> frmMain::refreshDriveList()
{
    Result<std::vector<Drive>> drives = m_services->listDrives();
    if (!drives)
        return drives.error();
    drvDrive->setDrives(std::move(drives).value());
    drvDrive->followFolder(dirListing->path());
    return std::nullopt;
}

void frmMain::refillDrives()
{
    // Nobody asked for this refill: a drive that goes while it is read (an
    // unmount racing the mount table) shows no box. The lines simply stop
    // there, and the next change or unit switch fills them again.
    if (refreshDriveList())
        return;
    fillDriveLines();
    selectCurrentDriveLine();
}

void frmMain::ShowFolderSize(ProbeTrigger trigger)
{
    BusyPointer hourglass;
    const ProbeRequest request { dirListing->list(dirListing->listIndex()), chkFolderSize->isChecked(),
        intSizeType, trigger };
    const ProbeOutcome outcome = m_probe.run(request, *m_services, numberFormat());
    m_lastProbe = outcome.kind;
    if (outcome.kind == ProbeOutcome::Kind::Failed) {
        reportError(outcome.error);
        return;
    }
    if (outcome.measurement) {
        if (!outcome.measurement->cancelled)
            m_lineMeasurement = outcome.measurement;
        showMeasurementNote(*outcome.measurement, request.selectedPath);
    }
    txtDirectory->setText(toQt(outcome.line));
    txtDirectory->setCursorPosition(0); // the size and unit, not the path's tail
    selectCurrentDriveLine();
}

void frmMain::selectCurrentDriveLine()
{
    // Only a complete list has a line for every drive at the drive's own index.
    if (cboDrive->count() != drvDrive->listCount())
        return;
    cboDrive->setCurrentIndex(drvDrive->listIndex());
    cboDrive->lineEdit()->setCursorPosition(0); // show the line's start: the drive's name
}

void frmMain::showMeasurementNote(const Measurement& measurement, const std::string& path)
{
    const std::string note = measurement.cancelled ? cancelledMeasurementNote(path)
                                                   : incompleteSizeNote(measurement, numberFormat());
    QString details = toQt(note);
    if (!measurement.cancelled && measurement.unreadableFolders > 0) {
        details += QStringLiteral("\n%1: %2")
                       .arg(QString::number(measurement.firstUnreadableError.code),
                           toQt(measurement.firstUnreadableError.description));
    }
    sbPanel1->setFullText(toQt(note));
    sbPanel1->setToolTip(details);
}

void frmMain::FillDriveSummary()
{
    if (const std::optional<Error> failed = fillDriveLines())
        reportError(*failed);
}

std::optional<Error> frmMain::fillDriveLines()
{
    cboDrive->clear();
    DriveLines built = buildDriveLines(
        drvDrive->drives(), [this](const Drive& drive) { return m_services->driveSpace(drive); }, intSizeType,
        numberFormat());
    m_driveLines = std::move(built.lines);
    int widest = 0;
    for (const DriveLine& line : m_driveLines) {
        const QString text = toQt(line.text());
        cboDrive->addItem(text);
        widest = std::max(widest, cboDrive->view()->fontMetrics().horizontalAdvance(text));
    }
    // The drop-down shows whole lines, free space included, however narrow the box.
    cboDrive->view()->setMinimumWidth(widest + 4 * cboDrive->view()->frameWidth() + 24);
    cboDrive->lineEdit()->setCursorPosition(0);
    return built.error;
}

void frmMain::UpdateCommandState()
{
    const CommandState state = commandState(summaryText(), m_document.summaryChanged());
    cboSizeType->setEnabled(state.cboSizeType);
    toolbarButton(2)->setEnabled(state.toolbarSave);
    mnuFileSave->setEnabled(state.mnuFileSave);
    toolbarButton(4)->setEnabled(state.toolbarPrint);
    toolbarButton(6)->setEnabled(state.toolbarCopy);
    mnuFileNew->setEnabled(state.mnuFileNew);
    mnuFileSaveAs->setEnabled(state.mnuFileSaveAs);
    mnuFileClose->setEnabled(state.mnuFileClose);
    mnuFilePrint->setEnabled(state.mnuFilePrint);
    mnuEditCopy->setEnabled(state.mnuEditCopy);
    mnuEditCopySummary->setEnabled(state.mnuEditCopySummary);
    mnuEditCopyTotal->setEnabled(state.mnuEditCopyTotal);
    mnuEditCopyAll->setEnabled(state.mnuEditCopyAll);
    mnuSummaryTotals->setEnabled(state.mnuSummaryTotals);
    mnuSummaryClear->setEnabled(state.mnuSummaryClear);
    cmdTotal->setEnabled(state.cmdTotal);
    cmdClearSummary->setEnabled(state.cmdClearSummary);
}

void frmMain::BuildSummaryTotals()
{
    if (!m_summaryTotals)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const ReportStamp stamp { kAppTitle.toStdString(), versionText().toStdString(),
        shortDateText(now.date()).toStdString(), timeWithSecondsText(now.time()).toStdString() };
    const std::string report
        = summaryTotalsReport(summaryText(), m_driveLines, intSizeType, numberFormat(), stamp);
    m_summaryTotals->setReport(toQt(fromCrLf(report)));
}

std::string frmMain::summaryText() const
{
    return toCrLf(txtSummary->toPlainText().toStdString());
}

void frmMain::setSummaryText(const std::string& crLfText)
{
    txtSummary->setPlainText(toQt(fromCrLf(crLfText)));
}

QAction* frmMain::toolbarEntry(const QString& key) const
{
    const std::pair<const char*, QAction*> entries[] = {
        { "New", mnuFileNew },
        { "Open", mnuFileOpen },
        { "Save", mnuFileSave },
        { "Print", mnuFilePrint },
        { "Copy", mnuEditCopy },
    };
    for (const auto& [name, entry] : entries) {
        if (key == QLatin1String(name))
            return entry;
    }
    return nullptr;
}

void frmMain::tbToolBar_ButtonClick(const QString& key)
{
    if (QAction* entry = toolbarEntry(key))
        runCommand(entry, false);
}

void frmMain::drvDrive_Change()
{
    const Drive* picked = drvDrive->drive();
    if (!picked)
        return;
    // A drive that does not answer (a server gone, no medium) is reported,
    // and both lists stay on the drive they were on.
    if (const Result<Done> opened = openFolder(picked->root); !opened) {
        drvDrive->followFolder(dirListing->path());
        ShowUnanticipatedError(opened.error());
        return;
    }
    ShowFolderSize(ProbeTrigger::User);
}

void frmMain::dirListing_Change(int index)
{
    const std::string path = dirListing->list(index);
    if (path.empty())
        return;
    if (const Result<Done> opened = openFolder(path); !opened) {
        ShowUnanticipatedError(opened.error());
        return;
    }
    ShowFolderSize(ProbeTrigger::User);
}

void frmMain::dirListing_Click()
{
    ShowFolderSize(ProbeTrigger::User);
}

void frmMain::chkFolderSize_Click()
{
    ShowFolderSize(ProbeTrigger::User);
}

void frmMain::cboSizeType_Click()
{
    intSizeType = cboSizeType->currentIndex();
    FillDriveSummary();
    ShowFolderSize(ProbeTrigger::Program);
}

void frmMain::txtSummary_Change()
{
    m_document.textChanged();
    UpdateCommandState();
}

void frmMain::cmdAddToSummary_Click()
{
    runCommand(mnuSummaryAdd, true);
}

void frmMain::cmdSummarizeDrive_Click()
{
    runCommand(mnuSummaryAuto, true);
}

void frmMain::cmdClearSummary_Click()
{
    runCommand(mnuSummaryClear, true);
}

void frmMain::cmdTotal_Click()
{
    runCommand(mnuSummaryTotals, true);
}

void frmMain::cmdQuit_Click()
{
    runCommand(mnuFileExit, true);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    unloadOtherWindows(this);
    event->accept();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeControls();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyPress = event->type() == QEvent::KeyPress;
    if ((!keyPress && event->type() != QEvent::ShortcutOverride) || QApplication::activePopupWidget())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || !isActiveWindow())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!keyPress) {
        // The summary box copies only a selection and does nothing without
        // one; there Ctrl+C is the Copy command, whatever is selected.
        if ((watched != txtSummary && watched != txtSummary->viewport()) || !key->matches(QKeySequence::Copy))
            return false;
        event->ignore();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Enter runs Add everywhere; Ctrl+Enter keeps what Enter would do in the
    // summary box (a new line) and in the folder list (open the folder).
    if (key->modifiers() & Qt::ControlModifier) {
        if (watched == txtSummary->viewport() || watched == txtSummary) {
            txtSummary->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (watched == dirListing->viewport() || watched == dirListing) {
            dirListing->openCurrent();
            return true;
        }
    }
    cmdAddToSummary->click();
    return true;
}

} // namespace dirvek::ui
