// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "core/measure/folder_probe.h"
#include "core/measure/measurement.h"
#include "core/result.h"
#include "core/summary/folder_size_line.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace dirvek {
class SummaryDocument;
}

namespace dirvek::ui {

class DesktopServices;
class frmAutoSum;
class frmSummaryTotals;

// What a command of the main window asks of the window, beyond the summary
// document and the services: the folder size line, the folders and drives
// shown, and where its dialogs stand.
class MainView {
public:
    virtual ~MainView() = default;

    // The window the command's dialogs stand over.
    virtual QWidget* owner() = 0;

    // Whether the user asked for folder sizes ("Determine Folder Size During
    // Navigation").
    virtual bool measuring() const = 0;
    // The folder and size the folder size line shows (nullopt while it is
    // empty), and the line as written for them in the summary's style.
    virtual const std::optional<FolderSize>& folderSize() const = 0;
    virtual const std::string& folderSizeLine() const = 0;
    // Shows folder on the folder size line in place of what it showed.
    virtual void showFolderSize(const std::optional<FolderSize>& folder) = 0;
    // Measures the selected folder again and shows its line (ShowFolderSize);
    // says how that ended.
    virtual ProbeOutcome::Kind measureSelectedFolder() = 0;
    // The measurement behind the folder size line's size; nullopt before the first.
    virtual const std::optional<Measurement>& lineMeasurement() const = 0;

    // The folder open in the folder list, and the one selected there.
    virtual std::string openFolderPath() const = 0;
    virtual std::string selectedFolder() const = 0;
    // Opens path in the folder list, its drive becoming the current drive;
    // on failure both lists stay where they were.
    virtual Result<Done> openFolder(const std::string& path) = 0;
    // Selects the folder at path in the folder list, opening parent there
    // first when path is not listed (path itself when parent is empty), and
    // shows its folder size line from measured, a walk already made, without
    // measuring it again. A failure to open is shown, as a double click's.
    virtual void selectMeasuredFolder(
        const std::string& path, const std::string& parent, const std::optional<Measurement>& measured)
        = 0;
    // The drives of the drive list, in its order.
    virtual const std::vector<Drive>& drives() const = 0;

    // The part of the summary the user selected, lines ended with CR LF.
    virtual std::string summarySelection() const = 0;
    // Shows the summary's end, the caret there, after entries were added.
    virtual void showSummaryEnd() = 0;

    // The program's other windows; nullptr where there is none.
    virtual frmSummaryTotals* summaryTotalsWindow() = 0;
    virtual frmAutoSum* autoSumWindow() = 0;
};

// Everything a command of the main window works with.
struct CommandContext {
    SummaryDocument& document;
    DesktopServices& services;
    MainView& view;
};

} // namespace dirvek::ui
