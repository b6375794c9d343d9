// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive_line.h"
#include "core/measure/folder_probe.h"
#include "core/summary/summary_document.h"
#include "ui/commands/command.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace dirvek::ui {

class DesktopServices;
class ElidedLabel;
class frmAutoSum;
class DriveListBox;
class FolderListBox;
class MeasurementRunner;
class WrappingCheckBox;
class frmSummaryTotals;

// The main window: drive and folder navigation, the folder size line, the
// drive summary list and the summary, with every command of the program.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The load sequence: fills the lists, measures the current folder and
    // clears the summary. Runs once, before the window is first shown.
    void Load();

    void setSummaryTotalsWindow(frmSummaryTotals* window) { m_summaryTotals = window; }
    void setAutoSumWindow(frmAutoSum* window) { m_autoSum = window; }

    // The procedures other windows, the commands and tests call.
    void ShowFolderSize(ProbeTrigger trigger = ProbeTrigger::User);
    void FillDriveSummary();
    void UpdateCommandState();
    void BuildSummaryTotals();

    // Reads the drive list again, keeping the current drive when it is still
    // there, and rebuilds the drive lines; runs when a file system is mounted
    // or unmounted. Shows no error box: the user did not ask for it.
    void refillDrives();

    // The summary text with CR LF line ends, as the core reads it.
    std::string summaryText() const;
    // Replaces the summary box's text; the box's change rule runs.
    void setSummaryText(const std::string& crLfText);
    SummaryDocument& document() { return m_document; }
    const SummaryDocument& document() const { return m_document; }
    const FolderProbe& probe() const { return m_probe; }
    // How the last ShowFolderSize ended.
    ProbeOutcome::Kind lastProbe() const { return m_lastProbe; }
    // The measurement behind the folder size line's size; nullopt before
    // the first one.
    const std::optional<Measurement>& lineMeasurement() const { return m_lineMeasurement; }
    MeasurementRunner& measurementRunner() { return *m_runner; }
    frmSummaryTotals* summaryTotalsWindow() const { return m_summaryTotals; }
    frmAutoSum* autoSumWindow() const { return m_autoSum; }
    // The window's one road to the platform.
    DesktopServices& services() { return *m_services; }

    // Opens path in the folder list, its drive becoming the current drive;
    // on failure both lists stay where they were.
    Result<Done> openFolder(const std::string& path);

    // Binds the command that a menu entry runs (and with it the button and
    // the toolbar button that do the same). An entry without a command does
    // nothing.
    void setCommand(QAction* entry, Command command);
    // Asked before the window closes; false keeps it open. None: it closes.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    // Runs the command of entry. The menu path shows its failures in the
    // error box; the toolbar path drops them. False when it failed.
    bool runCommand(QAction* entry, bool showFailures);

    // Controls, named as the rest of the program and its tests know them.
    QToolBar* tbToolBar = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    WrappingCheckBox* chkFolderSize = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label1 = nullptr;
    DriveListBox* drvDrive = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cboSizeType = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cboDrive = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtDirectory = nullptr;
    QLabel* lblSummary = nullptr;
    FolderListBox* dirListing = nullptr;
    QPlainTextEdit* txtSummary = nullptr;
    QPushButton* cmdAddToSummary = nullptr;
    QPushButton* cmdSummarizeDrive = nullptr;
    QPushButton* cmdQuit = nullptr;
    QPushButton* cmdClearSummary = nullptr;
    QPushButton* cmdTotal = nullptr;
    ElidedLabel* sbPanel1 = nullptr; // the status bar's text panel
    QLabel* sbPanel2 = nullptr; // today's date
    QLabel* sbPanel3 = nullptr; // the time of day

    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFilePrinterSetup = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditCopySummary = nullptr;
    QAction* mnuEditCopyTotal = nullptr;
    QAction* mnuEditCopyAll = nullptr;
    QAction* mnuSummaryAdd = nullptr;
    QAction* mnuSummaryAuto = nullptr;
    QAction* mnuSummaryTotals = nullptr;
    QAction* mnuSummaryClear = nullptr;
    QAction* mnuHelpReadme = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // Toolbar buttons by their number, 1 to 7; separators included.
    QAction* toolbarButton(int index) const;

    // The menu entry whose command a toolbar key runs; nullptr for other keys.
    QAction* toolbarEntry(const QString& key) const;
    // The toolbar's dispatch: runs the menu entry's command of the button's
    // key, with its failures dropped.
    void tbToolBar_ButtonClick(const QString& key);

    // The event handlers, as the controls raise them.
    void drvDrive_Change();
    void dirListing_Change(int index);
    void dirListing_Click();
    void chkFolderSize_Click();
    void cboSizeType_Click();
    void txtSummary_Change();
    void cmdAddToSummary_Click();
    void cmdSummarizeDrive_Click();
    void cmdClearSummary_Click();
    void cmdTotal_Click();
    void cmdQuit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void setTabOrder();
    void placeControls();
    void fitCaptions();
    void connectMenuEntries();
    void watchMounts();
    std::optional<Error> refreshDriveList();
    std::optional<Error> fillDriveLines();
    void selectCurrentDriveLine();
    void showMeasurementNote(const Measurement& measurement, const std::string& path);
    void reportError(const Error& error);

    SummaryDocument m_document;
    FolderProbe m_probe;
    std::unique_ptr<MeasurementRunner> m_runner;
    std::unique_ptr<DesktopServices> m_services;
    std::vector<DriveLine> m_driveLines;
    std::vector<QAction*> m_toolbarButtons;
    std::map<QAction*, Command> m_commands;
    std::function<bool()> m_closeGuard;
    frmSummaryTotals* m_summaryTotals = nullptr;
    frmAutoSum* m_autoSum = nullptr;
    QWidget* m_client = nullptr;
    ProbeOutcome::Kind m_lastProbe = ProbeOutcome::Kind::Shown;
    std::optional<Measurement> m_lineMeasurement;
    // While the load sequence runs, each failure is shown once: a start
    // folder that cannot be read fails its listing and every probe alike.
    bool m_loading = false;
    std::set<QString> m_errorsShownWhileLoading;
};

} // namespace dirvek::ui
