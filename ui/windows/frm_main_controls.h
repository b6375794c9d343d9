// SPDX-License-Identifier: MIT
#pragma once

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace dirvek::ui {

class DriveListBox;
class ElidedLabel;
class FolderListBox;
class WrappingCheckBox;

// The main window's controls and menu entries, each named (its object name
// too) as the program's help and its tests know it.
struct frmMainControls {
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
    QAction* mnuSummaryCompare = nullptr;
    QAction* mnuSummaryMap = nullptr;
    QAction* mnuSummaryClear = nullptr;
    // What sizes count, one of the two always checked.
    QAction* mnuSummarySize = nullptr;
    QAction* mnuSummarySizeOnDisk = nullptr;
    QAction* mnuHelpReadme = nullptr;
    QAction* mnuHelpAbout = nullptr;
};

} // namespace dirvek::ui
