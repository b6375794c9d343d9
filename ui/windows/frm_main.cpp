// SPDX-License-Identifier: MIT
#include "ui/windows/frm_main.h"

#include "core/measure/measurement_note.h"
#include "core/measure/no_answer.h"
#include "core/text/line_ends.h"
#include "core/units/units.h"
#include "ui/app_state.h"
#include "ui/commands/auto_summary_command.h"
#include "ui/commands/clipboard_commands.h"
#include "ui/commands/compare_command.h"
#include "ui/commands/folder_map_command.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/print_command.h"
#include "ui/commands/summary_commands.h"
#include "ui/commands/summary_file_commands.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/error_box.h"
#include "ui/desktop/locale_facts.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/desktop/program_end.h"
#include "ui/qt_text.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_measure_progress.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolBar>

namespace dirvek::ui {
namespace {

    // How long the selection rests on a folder showing a kept number before
    // its check starts: clicking or arrowing through folders starts none.
    constexpr int kCheckDelayMilliseconds = 250;

    // A kept number's line: grey, still readable on the line's cyan (5:1).
    const QColor kKeptLineColour(96, 96, 96);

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
    , m_runner(std::make_unique<MeasurementRunner>(this, &frmMeasureProgress::centredOver))
{
    setObjectName(QStringLiteral("frmMain"));
    createControls();
    m_services = std::make_unique<DesktopServices>(m_drives, *m_runner, m_document);
    m_lineToolTip = txtDirectory->toolTip();
    m_checkDelay = new QTimer(this);
    m_checkDelay->setSingleShot(true);
    connect(m_checkDelay, &QTimer::timeout, this, &frmMain::startCheck);

    connect(drvDrive, &DriveListBox::change, this, &frmMain::drvDrive_Change);
    connect(dirListing, &FolderListBox::click, this, &frmMain::dirListing_Click);
    connect(dirListing, &FolderListBox::openRequested, this, &frmMain::dirListing_Change);
    connect(chkFolderSize, &QCheckBox::clicked, this, &frmMain::chkFolderSize_Click);
    connect(cboSizeType, &QComboBox::activated, this, &frmMain::cboSizeType_Click);
    connect(txtSummary, &QPlainTextEdit::textChanged, this, &frmMain::txtSummary_Change);
    m_document.setListener([this](StyleChange change) { showDocument(change); });
    connect(cmdAddToSummary, &QPushButton::clicked, this, &frmMain::cmdAddToSummary_Click);
    connect(cmdSummarizeDrive, &QPushButton::clicked, this, &frmMain::cmdSummarizeDrive_Click);
    connect(cmdClearSummary, &QPushButton::clicked, this, &frmMain::cmdClearSummary_Click);
    connect(cmdTotal, &QPushButton::clicked, this, &frmMain::cmdTotal_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmMain::cmdQuit_Click);
    bindCommands();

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

void frmMain::bindCommands()
{
    const std::pair<QAction*, Command> commands[] = {
        { mnuFileNew, newSummary },
        { mnuFileOpen, openSummary },
        { mnuFileClose, newSummary },
        { mnuFileSave, saveSummary },
        { mnuFileSaveAs, saveSummaryAs },
        { mnuFilePrinterSetup, printerSetup },
        { mnuFilePrint, printSummary },
        { mnuFileExit, exitProgramNow },
        { mnuEditCopy, copySelection },
        { mnuEditCopySummary, copySummary },
        { mnuEditCopyTotal, copyTotals },
        { mnuEditCopyAll, copyAll },
        { mnuSummaryAdd, addToSummary },
        { mnuSummaryTotals, showSummaryTotals },
        { mnuSummaryCompare, compareWithSavedSummary },
        { mnuSummaryMap, showFolderMap },
        { mnuSummaryClear, clearSummary },
        { mnuHelpReadme, showReadMe },
        { mnuHelpAbout, showAbout },
    };
    for (const auto& [entry, command] : commands)
        connect(entry, &QAction::triggered, this, [this, command = command] { run(command); });
    connect(mnuSummaryAuto, &QAction::triggered, this, &frmMain::summarizeAutomatically);
    for (const auto& [choice, measure] : { std::pair { mnuSummarySize, SizeMeasure::Length },
             { mnuSummarySizeOnDisk, SizeMeasure::OnDisk } }) {
        connect(choice, &QAction::triggered, this, [this, measure = measure] {
            whileRunning([this, measure] {
                CommandContext here = context();
                chooseMeasure(here, measure);
            });
            // A choice the user took back stays unchecked.
            showStyle();
        });
    }
}

void frmMain::whileRunning(const std::function<void()>& work)
{
    ++m_commandsRunning;
    work();
    if (--m_commandsRunning > 0)
        return;
    if (m_refillWaiting) {
        m_refillWaiting = false;
        refillDrives();
    }
    // A command's own walks (the map's check among them) end the line's check.
    if (!m_checkStarted.empty() && m_services->checking() != m_checkStarted && m_probe.showsKept()
        && m_checkStarted == m_probe.currentPath())
        scheduleCheck(m_checkStarted);
}

void frmMain::run(Command command)
{
    whileRunning([this, command] {
        CommandContext here = context();
        command(here);
    });
}

void frmMain::summarizeAutomatically()
{
    run(autoSummary);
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
        dirListing->showFolder(platform::unlistedFolder(start));
        followFolder(start);
        reportError(opened.error(), start, kFolderListWithoutSubfolders);
    }

    chkFolderSize->setChecked(true);
    chkFolderSize_Click();
    showStyle();
    FillDriveSummary();
    ShowFolderSize(ProbeTrigger::Program);
    cmdClearSummary_Click();
    showDocument();
    watchMounts();
    m_loading = false;
    m_errorsShownWhileLoading.clear();
}

bool frmMain::toldWhileLoading(const Error& error)
{
    // The start lists and measures the same folder: one failure is told once.
    return m_loading && !m_errorsShownWhileLoading.insert(unanticipatedErrorText(error)).second;
}

void frmMain::reportError(const Error& error)
{
    if (!toldWhileLoading(error))
        ShowUnanticipatedError(error);
}

void frmMain::reportError(const Error& error, const std::string& folder, std::string_view shownInstead)
{
    if (!toldWhileLoading(error))
        reportFolderFailure(error, folder, shownInstead);
}

void frmMain::reportDriveError(const Error& error, const std::string& drive)
{
    if (!toldWhileLoading(error))
        reportDriveFailure(error, drive);
}

void frmMain::watchMounts()
{
    const int handle = m_services->mountChangeHandle();
    if (handle < 0)
        return;
    auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Exception, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        m_services->acknowledgeMountChange();
        // A refill inside a command's progress window would change the drives
        // under the command's feet: it waits until the command has ended.
        if (m_commandsRunning > 0)
            m_refillWaiting = true;
        else
            refillDrives();
    });
}

Result<Done> frmMain::openFolder(const std::string& path)
{
    Result<platform::FolderListing> listing = m_services->listFolder(path);
    if (!listing)
        return listing.error();
    dirListing->showFolder(std::move(listing).value());
    followFolder(path);
    return Done {};
}

void frmMain::selectMeasuredFolder(
    const std::string& path, const std::string& parent, const std::optional<Measurement>& measured)
{
    const auto entryOf = [this](const std::string& wanted) -> std::optional<int> {
        for (int index = -1; !dirListing->list(index).empty(); --index) {
            if (dirListing->list(index) == wanted)
                return index;
        }
        for (int index = 0; index < dirListing->listCount(); ++index) {
            if (dirListing->list(index) == wanted)
                return index;
        }
        return std::nullopt;
    };
    std::optional<int> entry = entryOf(path);
    if (!entry) {
        const std::string& folder = parent.empty() ? path : parent;
        if (const Result<Done> opened = openFolder(folder); !opened) {
            reportFolderFailure(opened.error(), folder, kFolderListStays);
            return;
        }
        entry = entryOf(path);
        if (!entry)
            return; // gone since it was measured: its parent stays open, as the map shows
    }
    dirListing->setListIndex(*entry);
    // A drive's root shows the drive's used space, which no walk gives.
    const bool fromTheWalk = measured && !m_services->isDriveRoot(path);
    if (fromTheWalk)
        m_probe.remember(path, *measured);
    if (ShowFolderSize(ProbeTrigger::Program) == ProbeOutcome::Kind::Shown && fromTheWalk) {
        // The line's size is the walk's, and so is what it left out: Add asks
        // about this folder's unreadable folders, not the last one measured.
        m_lineMeasurement = measured;
        showMeasurementNote(*measured, path);
    }
}

std::optional<Error> frmMain::refreshDriveList()
{
    Result<std::vector<Drive>> drives = m_services->listDrives();
    if (!drives)
        return drives.error();
    m_drives.replace(std::move(drives).value());
    followFolder(dirListing->path());
    return std::nullopt;
}

void frmMain::followFolder(const std::string& path)
{
    m_drives.follow(path);
    drvDrive->showList(m_drives);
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

ProbeOutcome::Kind frmMain::ShowFolderSize(ProbeTrigger trigger, bool checkedOnly)
{
    ProbeOutcome::Kind kind = ProbeOutcome::Kind::Failed;
    // The measurement's progress window lets events through, a mount change's among them.
    whileRunning([&] {
        BusyPointer hourglass;
        const SizeStyle& style = m_document.style();
        const ProbeRequest request { dirListing->list(dirListing->listIndex()), m_measuring, style.unitIndex,
            trigger, style.measure, checkedOnly };
        // The selection has moved on, or sizes are off: a check of another folder is of no use.
        if (!m_measuring || m_services->checking() != request.selectedPath) {
            m_services->cancelCheck();
            m_checkStarted.clear();
        }
        if (!m_measuring || m_checkWaiting != request.selectedPath) {
            m_checkDelay->stop();
            m_checkWaiting.clear();
        }
        const ProbeOutcome outcome = m_probe.run(request, *m_services, numberFormat());
        kind = outcome.kind;
        if (outcome.kind == ProbeOutcome::Kind::Failed) {
            reportError(outcome.error, request.selectedPath, kFolderSizeLineStays);
            return;
        }
        if (outcome.measurement) {
            if (!outcome.measurement->cancelled)
                m_lineMeasurement = outcome.measurement;
            showMeasurementNote(*outcome.measurement, request.selectedPath);
        }
        if (outcome.kind == ProbeOutcome::Kind::Shown)
            showFolderSize(FolderSize { request.selectedPath, m_probe.measured().size });
        else
            showFolderSize(std::nullopt);
        if (outcome.kind == ProbeOutcome::Kind::Shown && outcome.kept) {
            markLineKept(true);
            scheduleCheck(request.selectedPath);
        } else {
            m_checkStarted.clear();
        }
        selectCurrentDriveLine();
    });
    return kind;
}

void frmMain::markLineKept(bool kept)
{
    QPalette palette = txtDirectory->palette();
    palette.setColor(QPalette::Text, kept ? kKeptLineColour : QApplication::palette().color(QPalette::Text));
    txtDirectory->setPalette(palette);
    txtDirectory->setToolTip(
        kept ? m_lineToolTip + tr(": kept from an earlier walk, being checked") : m_lineToolTip);
}

void frmMain::scheduleCheck(const std::string& path)
{
    sbPanel1->setFullText(toQt("Checking the size of " + path + " ..."));
    sbPanel1->setToolTip(QString());
    if (m_services->checking() == path)
        return;
    m_checkWaiting = path;
    m_checkDelay->start(kCheckDelayMilliseconds);
}

void frmMain::startCheck()
{
    const std::string path = m_checkWaiting;
    m_checkWaiting.clear();
    if (path.empty() || path != m_probe.currentPath() || !m_probe.showsKept())
        return;
    m_checkStarted = path;
    // A command's window (the map) may be checking its own folders: this
    // check waits until the command ends.
    if (m_commandsRunning > 0)
        return;
    m_services->startCheck(
        path, [this, path](Result<TreeMeasurement> walked) { checkEnded(path, std::move(walked)); });
}

void frmMain::checkEnded(const std::string& path, Result<TreeMeasurement> walked)
{
    m_checkStarted.clear();
    // The kept sizes have the result already; the line only for the folder it shows.
    if (path != m_probe.currentPath() || !m_probe.showsKept())
        return;
    if (!walked) {
        const Error& error = walked.error();
        if (error.code == ENOENT || error.code == ENOTDIR) {
            showFolderSize(std::nullopt);
            sbPanel1->setFullText(toQt("The folder " + path + " is no longer there."));
        } else {
            // A folder that stopped answering keeps its kept number, greyed as unchecked.
            // The bar cuts a long text in its middle: what happened comes first and
            // what it means last, the path between them and the reason in the tool tip.
            sbPanel1->setFullText(toQt(
                "Could not check the size of " + path + ": the size shown was kept from an earlier walk."));
            txtDirectory->setToolTip(m_lineToolTip + tr(": kept from an earlier walk, not checked"));
        }
        sbPanel1->setToolTip(toQt(error.description));
        return;
    }
    const Measurement& whole = walked.value().whole;
    if (whole.cancelled)
        return;
    m_probe.remember(path, whole);
    ShowFolderSize(ProbeTrigger::Program);
    m_lineMeasurement = whole;
    if (whole.unreadableFolders > 0)
        showMeasurementNote(whole, path);
    else
        sbPanel1->setFullText(toQt("The size of " + path + " is current."));
}

void frmMain::showFolderSize(const std::optional<FolderSize>& folder)
{
    markLineKept(false);
    m_folderSize = folder;
    m_folderSizeLine
        = folder ? dirvek::folderSizeLine(*folder, m_document.style(), numberFormat()) : std::string();
    txtDirectory->setText(toQt(m_folderSizeLine));
    txtDirectory->setCursorPosition(0); // the size and unit, not the path's tail
}

void frmMain::selectCurrentDriveLine()
{
    // Only a complete list has a line for every drive at the drive's own index.
    if (m_document.driveLines().size() != m_drives.drives().size())
        return;
    cboDrive->setCurrentIndex(m_drives.currentIndex());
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
    if (const std::optional<DriveLineFailure> failed = fillDriveLines())
        reportDriveError(failed->error, failed->drive);
}

std::optional<frmMain::DriveLineFailure> frmMain::fillDriveLines()
{
    DriveLines built = buildDriveLines(
        m_drives.drives(), [this](const Drive& drive) { return m_services->driveSpace(drive); },
        m_document.style().unitIndex, numberFormat());
    m_document.setDriveLines(std::move(built.lines));
    if (!built.error)
        return std::nullopt;
    return DriveLineFailure { *built.error, built.failedDrive };
}

void frmMain::showDocument(StyleChange change)
{
    lblSummary->setText(toQt(m_document.name()));
    if (m_document.text() != m_shownText) {
        m_shownText = m_document.text();
        const QSignalBlocker quiet(txtSummary); // not an edit of the user's
        txtSummary->setPlainText(toQt(fromCrLf(m_shownText)));
    }
    std::vector<std::string> lines;
    for (const DriveLine& line : m_document.driveLines())
        lines.push_back(line.text());
    if (lines != m_shownDriveLines || cboDrive->count() != static_cast<int>(lines.size())) {
        m_shownDriveLines = std::move(lines);
        cboDrive->clear();
        int widest = 0;
        for (const std::string& line : m_shownDriveLines) {
            const QString text = toQt(line);
            cboDrive->addItem(text);
            widest = std::max(widest, cboDrive->view()->fontMetrics().horizontalAdvance(text));
        }
        // The drop-down shows whole lines, free space included, however narrow the box.
        cboDrive->view()->setMinimumWidth(widest + 4 * cboDrive->view()->frameWidth() + 24);
        cboDrive->lineEdit()->setCursorPosition(0);
    }
    UpdateCommandState();
    showStyle();
    writeInStyle(change);
}

void frmMain::showStyle()
{
    const SizeStyle& style = m_document.style();
    cboSizeType->setCurrentIndex(style.unitIndex);
    (style.measure == SizeMeasure::OnDisk ? mnuSummarySizeOnDisk : mnuSummarySize)->setChecked(true);
}

void frmMain::writeInStyle(StyleChange change)
{
    if (m_loading)
        return; // the load writes them itself, once
    if (change.unit)
        FillDriveSummary();
    // From the measurement already made: no walk.
    if (change.unit || change.measure)
        ShowFolderSize(ProbeTrigger::Program);
}

void frmMain::UpdateCommandState()
{
    const CommandState state = m_document.commandState();
    // Each command's entries, buttons and selector follow its one field.
    const std::pair<bool CommandState::*, QAction*> entries[] = {
        { &CommandState::newSummary, mnuFileNew },
        { &CommandState::newSummary, mnuFileClose },
        { &CommandState::save, mnuFileSave },
        { &CommandState::save, toolbarButton(2) },
        { &CommandState::saveAs, mnuFileSaveAs },
        { &CommandState::print, mnuFilePrint },
        { &CommandState::print, toolbarButton(4) },
        { &CommandState::copySelection, mnuEditCopy },
        { &CommandState::copySelection, toolbarButton(6) },
        { &CommandState::copySummary, mnuEditCopySummary },
        { &CommandState::copyTotals, mnuEditCopyTotal },
        { &CommandState::copyAll, mnuEditCopyAll },
        { &CommandState::showTotals, mnuSummaryTotals },
        { &CommandState::compare, mnuSummaryCompare },
        { &CommandState::showMap, mnuSummaryMap },
        { &CommandState::chooseMeasure, mnuSummarySize },
        { &CommandState::chooseMeasure, mnuSummarySizeOnDisk },
        { &CommandState::clearSummary, mnuSummaryClear },
    };
    for (const auto& [command, entry] : entries)
        entry->setEnabled(state.*command);
    const std::pair<bool CommandState::*, QWidget*> controls[] = {
        { &CommandState::chooseUnit, cboSizeType },
        { &CommandState::showTotals, cmdTotal },
        { &CommandState::clearSummary, cmdClearSummary },
    };
    for (const auto& [command, control] : controls)
        control->setEnabled(state.*command);
}

void frmMain::tbToolBar_ButtonClick(const QString& key)
{
    const std::pair<const char*, Command> commands[] = {
        { "New", newSummary },
        { "Open", openSummary },
        { "Save", saveSummary },
        { "Print", printSummary },
        { "Copy", copySelection },
    };
    for (const auto& [name, command] : commands) {
        if (key == QLatin1String(name))
            run(command);
    }
}

void frmMain::drvDrive_Change()
{
    const std::vector<Drive>& drives = m_drives.drives();
    const int index = drvDrive->listIndex();
    if (index < 0 || index >= static_cast<int>(drives.size()))
        return;
    const Drive picked = drives[static_cast<std::size_t>(index)];
    // A drive that does not answer (a server gone, no medium) is reported,
    // and both lists stay on the drive they were on.
    if (const Result<Done> opened = openFolder(picked.root); !opened) {
        followFolder(dirListing->path());
        reportFolderFailure(opened.error(), picked.root, kFolderListStays);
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
        reportFolderFailure(opened.error(), path, kFolderListStays);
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
    m_measuring = chkFolderSize->isChecked();
    ShowFolderSize(ProbeTrigger::User);
}

void frmMain::cboSizeType_Click()
{
    const int chosen = cboSizeType->currentIndex();
    if (chosen == m_document.style().unitIndex) {
        // The same unit again reads the drives' space afresh, as another would.
        writeInStyle({ .unit = true });
        return;
    }
    // A summary that holds text keeps its unit; the selector shows it again.
    if (!m_document.setUnit(chosen))
        showStyle();
}

void frmMain::txtSummary_Change()
{
    m_shownText = toCrLf(txtSummary->toPlainText().toStdString());
    m_document.edit(m_shownText);
}

void frmMain::cmdAddToSummary_Click()
{
    run(addToSummary);
}

void frmMain::cmdSummarizeDrive_Click()
{
    summarizeAutomatically();
}

void frmMain::cmdClearSummary_Click()
{
    run(clearSummary);
}

void frmMain::cmdTotal_Click()
{
    run(showSummaryTotals);
}

void frmMain::cmdQuit_Click()
{
    run(exitProgramNow);
}

bool frmMain::measuring() const
{
    return m_measuring;
}

ProbeOutcome::Kind frmMain::measureSelectedFolder()
{
    return ShowFolderSize(ProbeTrigger::User, true);
}

std::string frmMain::openFolderPath() const
{
    return dirListing->path();
}

std::string frmMain::selectedFolder() const
{
    return dirListing->list(dirListing->listIndex());
}

const std::vector<Drive>& frmMain::drives() const
{
    return m_drives.drives();
}

std::string frmMain::summarySelection() const
{
    // A text box's selection holds U+2029 where its lines break.
    QString selected = txtSummary->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return toCrLf(selected.toStdString());
}

void frmMain::showSummaryEnd()
{
    txtSummary->moveCursor(QTextCursor::End);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    CommandContext here = context();
    if (!settleUnsavedWork(here)) {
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
