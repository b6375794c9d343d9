// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace dirvek::ui {

// Every message box of the program goes through here, so that tests can
// answer them without a person at the screen.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Question };
    virtual ~Dialogs() = default;
    // A box with the OK button alone; returns when it is closed.
    virtual void message(const QString& text, Icon icon) = 0;
    // A box with Yes and No; true for Yes. No is the default button when defaultNo.
    virtual bool askYesNo(const QString& text, Icon icon, bool defaultNo) = 0;

    enum class Answer { Yes, No, Cancel };
    // A box with Yes, No and Cancel; Yes is the default, Esc and the close box are Cancel.
    virtual Answer askYesNoCancel(const QString& text, Icon icon) = 0;

    // The file dialogs, with a title, a filter list ("Text Files (*.txt);;All
    // Files (*.*)") and the folder they start in (empty: the current
    // directory): the full path chosen, or empty when the user cancelled. The
    // save dialog asks before an existing file is chosen; the open dialog lets
    // only an existing file be chosen. Neither changes the current directory.
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& folder) = 0;
    virtual QString openFileName(const QString& title, const QString& filter, const QString& folder) = 0;

    // The platform's printer dialog, titled title, setting up printer for
    // the printouts to come; a cancel leaves it as it was.
    virtual void printerSetup(QPrinter& printer, const QString& title) = 0;
};

// The dialogs in force: real message boxes unless a test has set others.
Dialogs& dialogs();
// Replaces the dialogs in force; nullptr restores the real ones. Not owned.
void setDialogs(Dialogs* replacement);

// The window that message boxes are owned by; nullptr for none.
void setDialogOwner(QWidget* owner);

} // namespace dirvek::ui
