// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/windows/frm_main_controls.h"

#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QObject;
class QWidget;

namespace dirvek {
class FolderProbe;
class KeptSizes;
class SummaryDocument;
}

namespace dirvek::ui {
class frmAutoSum;
class frmMain;
class frmMeasureProgress;
class frmSummaryTotals;
}

// Answers message boxes for the tests and remembers what they said.
class ScriptedDialogs : public dirvek::ui::Dialogs {
public:
    QStringList messages; // every text shown, in order
    QStringList questions; // every question asked, Yes/No and Yes/No/Cancel alike
    bool answer = true; // the answer to a Yes/No question
    Answer threeWayAnswer = Answer::Yes;
    QStringList fileNames; // what the file dialogs return, in order; empty: the user cancelled
    QStringList fileDialogs; // the title of every file dialog shown
    QStringList fileDialogFolders; // the folder each file dialog started in

    void message(const QString& text, Icon) override { messages << text; }
    bool askYesNo(const QString& text, Icon, bool) override
    {
        questions << text;
        return answer;
    }
    Answer askYesNoCancel(const QString& text, Icon) override
    {
        questions << text;
        return threeWayAnswer;
    }
    QString saveFileName(const QString& title, const QString&, const QString& folder) override
    {
        return nextFileName(title, folder);
    }
    QString openFileName(const QString& title, const QString&, const QString& folder) override
    {
        return nextFileName(title, folder);
    }
    QStringList printerDialogs; // the title of every printer dialog shown
    void printerSetup(QPrinter&, const QString& title) override { printerDialogs << title; }

private:
    QString nextFileName(const QString& title, const QString& folder)
    {
        fileDialogs << title;
        fileDialogFolders << folder;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
};

// The main window's controls and menu entries, found by their object names
// as the user's tools find them: the window keeps them to itself.
struct MainControls : dirvek::ui::frmMainControls {
    explicit MainControls(QWidget& window);
    // Toolbar buttons by their number, 1 to 7; separators included.
    QAction* toolbarButton(int index) const;
};

// A main window loaded on a small tree of known sizes, started in its "data" folder:
//   data/          1,536,000 bytes in big.bin, plus its subfolders
//   data/a/        2,048 bytes
//   data/b/        4,096 bytes
struct LoadedWindow {
    LoadedWindow();
    ~LoadedWindow();

    std::string path(const char* relative) const;
    // The folder list's index of the entry whose path is path; nullopt when none is.
    std::optional<int> indexOf(const std::string& path) const;
    // Selects the folder list entry whose path is path, as a click or an
    // arrow key does, and lets the click it raises run.
    bool select(const std::string& path);
    // Folders measured by the engine since the window was made, and tree
    // walks (Auto Summary's, the map's, the checks of kept sizes).
    int measurements() const { return *m_measurements; }
    int treeWalks() const { return *m_treeWalks; }
    // Lists one more drive, the current drive staying current.
    void addDrive(const dirvek::Drive& drive);

    // What the window keeps to itself: the summary it shows, its folder
    // size probe and the runner of its measurements.
    dirvek::SummaryDocument& document() const;
    const dirvek::FolderProbe& probe() const;
    dirvek::ui::MeasurementRunner& runner() const;
    dirvek::KeptSizes& keptSizes() const;
    // Forgets the sizes the start's walk kept, so that selecting a folder
    // measures it: for tests of that walk, and of files changed behind the
    // window's back.
    void forgetKeptSizes() const;

    QTemporaryDir tree;
    ScriptedDialogs dialogs;
    std::unique_ptr<dirvek::ui::frmMain> main;
    std::unique_ptr<MainControls> ui; // main's controls
    dirvek::ui::frmSummaryTotals* totals = nullptr;
    dirvek::ui::frmAutoSum* autoSum = nullptr;
    std::string oldDirectory;

private:
    // Shared with the engines, which may outlive a window being torn down.
    std::shared_ptr<int> m_measurements = std::make_shared<int>(0);
    std::shared_ptr<std::atomic<int>> m_treeWalks = std::make_shared<std::atomic<int>>(0);
};

// An engine that gives every folder `bytes`, and for `partial` leaves
// `unreadable` folders out, the first of them `first` (permission denied).
dirvek::ui::MeasurementRunner::Engine engineLeavingOut(
    std::string partial, std::uint64_t bytes, std::uint64_t unreadable, std::string first);

// A tree engine that walks until the user cancels, as a walk of a large
// drive does, and then gives a cancelled measurement.
dirvek::ui::MeasurementRunner::TreeEngine treeEngineUntilCancelled();

// While it lives, the space query of the drive at root waits, as a server
// that stopped answering does; the query of every other drive answers.
class SilentDrive {
public:
    explicit SilentDrive(std::string root);
    ~SilentDrive();
    SilentDrive(const SilentDrive&) = delete;
    SilentDrive& operator=(const SilentDrive&) = delete;

private:
    // Shared with the thread left waiting, which outlives the test.
    std::shared_ptr<std::atomic<bool>> m_release = std::make_shared<std::atomic<bool>>(false);
};

// Hands the progress window to act every few milliseconds from the moment it
// shows until act returns true; stops with context. The window shows only
// once a measurement has taken a moment, later on a busy machine: a test
// that looked for it at a fixed time would miss it and wait for a walk that
// nothing cancels.
void untilTheProgressWindowDoes(QObject* context, std::function<bool(dirvek::ui::frmMeasureProgress*)> act);

// Presses Cancel in the progress window as soon as it shows.
void cancelTheProgressWindowWhenItShows(QObject* context);
