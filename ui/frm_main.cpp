// SPDX-License-Identifier: MIT
#include "ui/frm_main.h"

#include "core/command_state.h"
#include "core/line_ends.h"
#include "core/measurement_note.h"
#include "core/totals_report.h"
#include "core/units.h"
#include "platform/volumes.h"
#include "ui/app_state.h"
#include "ui/dialogs.h"
#include "ui/drive_list_box.h"
#include "ui/folder_list_box.h"
#include "ui/frm_summary_totals.h"
#include "ui/locale_facts.h"
#include "ui/measurement_runner.h"
#include "ui/probe_services.h"
#include "ui/startup.h"
#include "ui/wrapping_check_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace dirvek::ui {
namespace {

// Takes the view's pointer and length rather than relying on a terminating null, so any slice of a
// larger string converts correctly as UTF-8.
QString toQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The hourglass for the length of a command.
class BusyPointer {
public:
    // Qt stacks override cursors, so each instance pushes one hourglass and its destructor pops
    // exactly that one; copying is deleted so no second destructor can pop an extra cursor.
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
    // The services hold drvDrive by reference, so they can only be built once createControls has
    // made the controls.
    m_services = std::make_unique<DesktopProbeServices>(*drvDrive, *m_runner);

    // A single click in the folder list only re-measures the selected entry, while openRequested
    // (a double click) opens the entry as the new folder.
    connect(drvDrive, &DriveListBox::change, this, &frmMain::drvDrive_Change);
    connect(dirListing, &FolderListBox::click, this, &frmMain::dirListing_Click);
    connect(dirListing, &FolderListBox::openRequested, this, &frmMain::dirListing_Change);
    connect(chkFolderSize, &QCheckBox::clicked, this, &frmMain::chkFolderSize_Click);
    connect(cboSizeType, &QComboBox::activated, this, &frmMain::cboSizeType_Click);
    connect(txtSummary, &QPlainTextEdit::textChanged, this, &frmMain::txtSummary_Change);
    connect(cmdAddToSummary, &QPushButton::clicked, this, &frmMain::cmdAddToSummary_Click);
    connect(cmdClearSummary, &QPushButton::clicked, this, &frmMain::cmdClearSummary_Click);
    connect(cmdTotal, &QPushButton::clicked, this, &frmMain::cmdTotal_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmMain::cmdQuit_Click);

    // The menu entries reuse the button slots, so New, Close and Clear Summary all empty the
    // summary in the same way.
    connect(mnuFileNew, &QAction::triggered, this, &frmMain::cmdClearSummary_Click);
    connect(mnuFileClose, &QAction::triggered, this, &frmMain::cmdClearSummary_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmMain::cmdQuit_Click);
    connect(mnuSummaryAdd, &QAction::triggered, this, &frmMain::cmdAddToSummary_Click);
    connect(mnuSummaryTotals, &QAction::triggered, this, &frmMain::cmdTotal_Click);
    connect(mnuSummaryClear, &QAction::triggered, this, &frmMain::cmdClearSummary_Click);

    // Enter anywhere in the window runs the default button; Qt gives default
    // buttons to dialogs only.
    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    // The filter installed in the constructor is removed here so the application no longer routes
    // key events to a destroyed window.
    qApp->removeEventFilter(this);
}

void frmMain::Load()
{
    lblVersion->setText(versionText());
    for (const Unit& unit : kUnits)
        cboSizeType->addItem(toQt(unit.name));

    // The drives are listed before the folder opens so that followFolder can pick the drive
    // holding the starting folder.
    drvDrive->setDrives(platform::listDrives());
    const std::string start = platform::currentDirectory();
    // If the current directory cannot be opened, the error is shown and the list keeps what it
    // had; followFolder then follows whatever path the list still holds.
    if (const Result<Done> opened = dirListing->setPath(start); !opened)
        ShowUnanticipatedError(opened.error());
    drvDrive->followFolder(dirListing->path());

    // setChecked and setCurrentIndex emit neither clicked nor activated, so the handlers are
    // called directly to apply the starting values.
    chkFolderSize->setChecked(true);
    chkFolderSize_Click();
    cboSizeType->setCurrentIndex(intSizeType);
    cboSizeType_Click();
    FillDriveSummary();
    ShowFolderSize(ProbeTrigger::Program);
    // Clearing empties the summary and names the new document; the command state is then brought
    // into line with the empty summary.
    cmdClearSummary_Click();
    UpdateCommandState();
}

void frmMain::ShowFolderSize(ProbeTrigger trigger)
{
    BusyPointer hourglass;
    // The measured folder is the folder list's selected entry, so a single click measures a
    // subfolder without opening it.
    const ProbeRequest request{dirListing->list(dirListing->listIndex()), chkFolderSize->isChecked(), intSizeType,
                               trigger};
    const ProbeOutcome outcome = m_probe.run(request, *m_services, numberFormat());
    // The outcome kind is kept so cmdAddToSummary_Click can tell when the user cancelled the
    // measurement it started.
    m_lastProbe = outcome.kind;
    if (outcome.kind == ProbeOutcome::Kind::Failed) {
        // On failure txtDirectory and the status panel keep their previous text.
        ShowUnanticipatedError(outcome.error);
        return;
    }
    txtDirectory->setText(toQt(outcome.line));
    if (outcome.measurement)
        showMeasurementNotes(*outcome.measurement);
    // cboDrive is filled from the same drive list, but its indexes match drvDrive's only when both
    // lists hold the same number of entries.
    if (cboDrive->count() == drvDrive->listCount()) {
        cboDrive->setCurrentIndex(drvDrive->listIndex());
        cboDrive->lineEdit()->setCursorPosition(0); // show the line's start: the drive's name
    }
}

void frmMain::showMeasurementNotes(const Measurement& measurement)
{
    const std::string note = incompleteSizeNote(measurement, numberFormat());
    sbPanel1->setText(toQt(note));
    // The tooltip is set only when there is a note, and it shows the first unreadable path on one
    // line with its error code and description on the next.
    sbPanel1->setToolTip(note.empty() ? QString()
                                      : QStringLiteral("%1\n%2: %3")
                                            .arg(toQt(measurement.firstUnreadable))
                                            .arg(measurement.firstUnreadableError.code)
                                            .arg(toQt(measurement.firstUnreadableError.description)));
}

void frmMain::FillDriveSummary()
{
    // The combo is cleared first so that a refill for a new unit replaces the old lines instead of
    // appending to them.
    cboDrive->clear();
    DriveLines built = buildDriveLines(
        drvDrive->drives(), [](const Drive& drive) { return platform::driveSpace(drive); }, intSizeType,
        numberFormat());
    // The lines are kept so the totals report can reuse them without querying the drives again.
    m_driveLines = std::move(built.lines);
    for (const DriveLine& line : m_driveLines)
        cboDrive->addItem(toQt(line.text()));
    // The error is reported after the lines are added, so the lines that were built still appear
    // in the combo.
    if (built.error)
        ShowUnanticipatedError(*built.error);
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
    // Without a totals window there is nothing to fill; cmdTotal_Click checks the same pointer
    // before showing the window.
    if (!m_summaryTotals)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const ReportStamp stamp{kAppTitle.toStdString(), versionText().toStdString(),
                            shortDateText(now.date()).toStdString(), timeWithSecondsText(now.time()).toStdString()};
    const std::string report = summaryTotalsReport(summaryText(), m_driveLines, intSizeType, numberFormat(), stamp);
    // The report is built with CRLF line ends and converted back to plain newlines for display.
    m_summaryTotals->setReport(toQt(fromCrLf(report)));
}

std::string frmMain::summaryText() const
{
    // The editor holds plain newlines, but m_document and the report work in CRLF, so the text is
    // converted each way at this boundary.
    return toCrLf(txtSummary->toPlainText().toStdString());
}

void frmMain::setSummaryText(const std::string& crLfText)
{
    txtSummary->setPlainText(toQt(fromCrLf(crLfText)));
}

void frmMain::tbToolBar_ButtonClick(const QString& key)
{
    // Commands from the toolbar run on their own path, separate from the
    // menu's; none of them is wired yet beyond New.
    if (key == QLatin1String("New"))
        mnuFileNew->trigger();
}

void frmMain::drvDrive_Change()
{
    const Drive* picked = drvDrive->drive();
    if (!picked)
        return;
    // The chosen drive is copied by value before the lists are changed.
    const Drive drive = *picked;
    // A drive that does not answer (a network server gone, no medium) is
    // reported, and the lists stay on the drive they were on.
    Result<Done> opened = Done{};
    // The drive's space is queried first, so a drive that does not answer fails before the folder
    // list tries to read its root.
    if (const Result<DriveSpace> space = platform::driveSpace(drive); !space)
        opened = space.error();
    else
        opened = dirListing->setPath(drive.root);
    if (!opened) {
        // Reselects the drive that holds the folder still open, undoing the user's pick in the
        // drive list.
        drvDrive->followFolder(dirListing->path());
        ShowUnanticipatedError(opened.error());
        return;
    }
    ShowFolderSize(ProbeTrigger::User);
}

void frmMain::dirListing_Change(int index)
{
    const std::string path = dirListing->list(index);
    // An index with no entry yields an empty path, and that request is ignored.
    if (path.empty())
        return;
    // For a network drive the answering check runs first; the folder opens only if that passes,
    // and the drive list follows only once it has opened.
    Result<Done> opened = m_services->checkAnswering(path);
    if (opened)
        opened = dirListing->setPath(path);
    if (!opened) {
        ShowUnanticipatedError(opened.error());
        return;
    }
    drvDrive->followFolder(path);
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
    // intSizeType is the index into kUnits; the drive lines are rebuilt because they are formatted
    // in the chosen unit.
    intSizeType = cboSizeType->currentIndex();
    FillDriveSummary();
    ShowFolderSize(ProbeTrigger::Program);
}

void frmMain::txtSummary_Change()
{
    // Every edit marks the document as changed, including the edits made by setSummaryText, and
    // then refreshes which commands are enabled.
    m_document.textChanged();
    UpdateCommandState();
}

void frmMain::cmdAddToSummary_Click()
{
    // beginAdd decides the step from the directory line, the current summary and whether measuring
    // is on.
    const AddStep step = m_document.beginAdd(txtDirectory->text().toStdString(), summaryText(),
                                             chkFolderSize->isChecked());
    if (step == AddStep::MeasuringOff) {
        dialogs().message(toQt(kMeasuringOffMessage), Dialogs::Icon::Information);
        return;
    }
    // When the folder is already in the summary, the user is asked whether to add it again (Yes by
    // default), and answerRepeat decides whether to go on.
    if (step == AddStep::AskRepeat
        && !m_document.answerRepeat(dialogs().askYesNo(toQt(kRepeatQuestion), Dialogs::Icon::Question, true)))
        return;

    // The folder is measured again so the added line reflects its current size.
    ShowFolderSize(ProbeTrigger::User);
    if (m_lastProbe == ProbeOutcome::Kind::Cancelled)
        return; // the folder's size is unknown: nothing to add
    const std::optional<std::string> text = m_document.finishAdd(summaryText(), txtDirectory->text().toStdString());
    // finishAdd may decline to add anything, and in that case the summary is left untouched.
    if (!text)
        return;
    setSummaryText(*text);
    // Moves the cursor to the end so the newly added line is visible.
    txtSummary->moveCursor(QTextCursor::End);
    UpdateCommandState();
}

void frmMain::cmdClearSummary_Click()
{
    m_document.clear();
    lblSummary->setText(toQt(m_document.name()));
    setSummaryText({});
    UpdateCommandState();
}

void frmMain::cmdTotal_Click()
{
    // The report is rebuilt each time so the window shows the summary as it stands now.
    BuildSummaryTotals();
    if (m_summaryTotals)
        m_summaryTotals->showModal(this);
}

void frmMain::cmdQuit_Click()
{
    exitProgram();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Other open windows are unloaded before the main window accepts its close.
    unloadOtherWindows(this);
    event->accept();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The controls are placed after the base class has handled the resize.
    placeControls();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses while a popup is open, such as a combo's drop-down list, are left alone so Enter
    // still chooses there.
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys aimed at widgets in this window, while it is active, are taken; dialogs keep their
    // own Enter handling.
    if (!widget || widget->window() != this || !isActiveWindow())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Key events reach either the summary's viewport or the editor itself, so both are checked;
    // Ctrl+Enter types a newline there, while plain Enter falls through to Add.
    if (watched == txtSummary->viewport() || watched == txtSummary) {
        if (key->modifiers() & Qt::ControlModifier) {
            txtSummary->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    // Returning true consumes the key, so the focused widget never sees the Enter.
    cmdAddToSummary->click();
    return true;
}

} // namespace dirvek::ui
