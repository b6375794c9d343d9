// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <QDialog>

#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace dirvek::ui {

// The ReadMe viewer: the ReadMe file of the program's folder, read afresh by
// each new window, editable but never written back. A file that cannot be
// read shows the failure text instead; no message box appears. OK closes the
// window; it keeps nothing for the next opening.
class frmReadMe : public QDialog {
    Q_OBJECT
public:
    // Reads a whole file; the window reaches the file system through it alone.
    using FileReader = std::function<Result<std::string>(const std::string& path)>;

    // programFolder: the folder of the executable, in the system's own spelling.
    frmReadMe(const QString& programFolder, FileReader readFile, QWidget* parent = nullptr);

    // Reads the file into txtReadme, replacing what the box held.
    void Load();

    // Shows the window modal, centred over owner, and returns when it closes.
    void showModal(QWidget* owner);

    QPlainTextEdit* txtReadme = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    FileReader m_readFile;
    QString m_programFolder;
};

} // namespace dirvek::ui
