// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dirvek {
class ProgramHost;
}

namespace dirvek::ui {

// The About box: title, version text, the empty description and the maker's
// contact lines, and a button that starts the system information tool. Each
// box is loaded afresh; nothing typed into it lasts beyond its closing.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    // host: where the system information tool is looked for and started;
    // not owned, and it must outlive the box.
    explicit frmAbout(ProgramHost& host, QWidget* parent = nullptr);

    // Fills the labels and the contact lines.
    void Load();

    // Starts the system information tool, or says in a message box bearing
    // the program's title that it is unavailable.
    void StartSysInfo();

    // Shows the box modal, centred over owner, and returns when it closes.
    void showModal(QWidget* owner);

    QLabel* Image2 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    std::array<QFrame*, 2> Line1 {};
    QLabel* Picture1 = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    ProgramHost& m_host;
};

} // namespace dirvek::ui
