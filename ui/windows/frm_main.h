// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive_line.h"
#include "core/drives/drive_list.h"
#include "core/measure/folder_probe.h"
#include "core/summary/summary_document.h"
#include "ui/commands/main_view.h"
#include "ui/windows/frm_main_controls.h"

#include <QMainWindow>

class QTimer;

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace dirvek::ui {

class DesktopServices;
class frmAutoSum;
class MeasurementRunner;
class frmSummaryTotals;

// The main window: drive and folder navigation, the folder size line, the
// drive summary list and the summary, with every command of the program. It
// shows the summary document and passes the user's edits to it; its controls
// are its own (tests find them by their object names).
class frmMain : public QMainWindow, private MainView, private frmMainControls {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The load sequence: fills the lists, measures the current folder and
    // clears the summary. Runs once, before the window is first shown.
    void Load();

    void setSummaryTotalsWindow(frmSummaryTotals* window) { m_summaryTotals = window; }
    void setAutoSumWindow(frmAutoSum* window) { m_autoSum = window; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's tests reach its model, its runner and its controls
    // through this one door, which the program itself never opens.
    friend struct frmMainInside;

    using Command = void (*)(CommandContext&);

    // Reads the drive list again, keeping the current drive when it is still
    // there, and rebuilds the drive lines; runs when a file system is mounted
    // or unmounted, once no command is running. Shows no error box: the user
    // did not ask for it.
    void refillDrives();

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
    // The toolbar's dispatch: runs the command of the button's key.
    void tbToolBar_ButtonClick(const QString& key);

    // checkedOnly: the number is to be written somewhere, so a kept one will
    // not do (the check under way is waited for, or the folder measured).
    ProbeOutcome::Kind ShowFolderSize(ProbeTrigger trigger = ProbeTrigger::User, bool checkedOnly = false);
    void FillDriveSummary();
    void UpdateCommandState();

    // Runs command, and the Auto Summary pass, which can fail and then
    // shows why. A drive list refill asked for meanwhile waits until it ends.
    void run(Command command);
    void whileRunning(const std::function<void()>& work);
    // Auto Summary, from its menu entry or the Summarize button: runs the
    // command, which runs the core's pass (runAutoSummary()).
    void summarizeAutomatically();
    CommandContext context() { return { m_document, *m_services, *this }; }

    // Shows the document: the caption, the summary box, the drive lines,
    // the command state and its style follow it; what is written in the
    // style (the drive lines, the folder size line) is written again in a
    // style that changed.
    void showDocument(StyleChange change = {});
    // The unit selector and the measure's menu entries show the document's style.
    void showStyle();
    // The drive lines (for a change of unit) and the folder size line in the style as it now is.
    void writeInStyle(StyleChange change);

    // MainView
    QWidget* owner() override { return this; }
    bool measuring() const override;
    const std::optional<FolderSize>& folderSize() const override { return m_folderSize; }
    const std::string& folderSizeLine() const override { return m_folderSizeLine; }
    void showFolderSize(const std::optional<FolderSize>& folder) override;
    ProbeOutcome::Kind measureSelectedFolder() override;
    const std::optional<Measurement>& lineMeasurement() const override { return m_lineMeasurement; }
    std::string openFolderPath() const override;
    std::string selectedFolder() const override;
    Result<Done> openFolder(const std::string& path) override;
    void selectMeasuredFolder(const std::string& path, const std::string& parent,
        const std::optional<Measurement>& measured) override;
    const std::vector<Drive>& drives() const override;
    std::string summarySelection() const override;
    void showSummaryEnd() override;
    frmSummaryTotals* summaryTotalsWindow() override { return m_summaryTotals; }
    frmAutoSum* autoSumWindow() override { return m_autoSum; }

    void createControls();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void setTabOrder();
    void placeControls();
    void fitCaptions();
    void bindCommands();
    void watchMounts();
    std::optional<Error> refreshDriveList();
    // The drive holding path becomes the current drive, and the drive list shows it.
    void followFolder(const std::string& path);
    // The first drive whose space could not be read, and why.
    struct DriveLineFailure {
        Error error;
        std::string drive;
    };
    std::optional<DriveLineFailure> fillDriveLines();
    void selectCurrentDriveLine();
    void showMeasurementNote(const Measurement& measurement, const std::string& path);
    // A kept number on the line: its check starts once the selection has
    // rested a moment, so that clicking through folders starts no walk for
    // each. Another folder's check is cancelled.
    void scheduleCheck(const std::string& path);
    void startCheck();
    void checkEnded(const std::string& path, Result<TreeMeasurement> walked);
    // The line's number is a kept one, not yet checked: it is shown greyed.
    void markLineKept(bool kept);
    // Tells of a failure, during the load each only once: a folder (or
    // drive) that did not answer in plain words, with what the window shows
    // instead; any other failure in the error box.
    bool toldWhileLoading(const Error& error);
    void reportError(const Error& error);
    void reportError(const Error& error, const std::string& folder, std::string_view shownInstead);
    void reportDriveError(const Error& error, const std::string& drive);

    // Toolbar buttons by their number, 1 to 7; separators included.
    QAction* toolbarButton(int index) const;
    // The toolbar's buttons by their number less one, separators included.
    std::vector<QAction*> m_toolbarButtons;

    SummaryDocument m_document;
    // The drives the drive list shows, and the current one.
    DriveList m_drives;
    FolderProbe m_probe;
    std::unique_ptr<MeasurementRunner> m_runner;
    std::unique_ptr<DesktopServices> m_services;
    frmSummaryTotals* m_summaryTotals = nullptr;
    frmAutoSum* m_autoSum = nullptr;
    QWidget* m_client = nullptr;
    // Whether the user asked for folder sizes, as the check box shows.
    bool m_measuring = false;
    // What the folder size line shows, and the line written for it.
    std::optional<FolderSize> m_folderSize;
    std::string m_folderSizeLine;
    std::optional<Measurement> m_lineMeasurement;
    // The folder whose kept number waits for its check to start, and the
    // one whose check has started and not yet ended (another walk may
    // have cancelled it: it starts again once the window is idle).
    std::string m_checkWaiting;
    std::string m_checkStarted;
    QString m_lineToolTip; // the folder size line's own, without a kept number's note
    QTimer* m_checkDelay = nullptr;
    // What the summary box and the drive summary list show of the document,
    // so that a change is shown once and the user's own typing is not set back.
    std::string m_shownText;
    std::vector<std::string> m_shownDriveLines;
    // Commands running (one runs inside another when a dialog of the first
    // lets the window's events through), and a drive list refill waiting
    // for them to end.
    int m_commandsRunning = 0;
    bool m_refillWaiting = false;
    // While the load sequence runs, each failure is shown once: a start
    // folder that cannot be read fails its listing and every probe alike.
    bool m_loading = false;
    std::set<QString> m_errorsShownWhileLoading;
};

} // namespace dirvek::ui
