// SPDX-License-Identifier: MIT
#include "ui/desktop/dialogs.h"

#include "core/text/display_text.h"
#include "ui/app_state.h"
#include "ui/desktop/printer_setup.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>

namespace dirvek::ui {
namespace {

    QPointer<QWidget> g_owner;

    // A path beyond the system's limit would make a box wider and taller than
    // the screen, with its buttons out of reach.
    constexpr std::size_t kBoxColumns = 100;
    constexpr std::size_t kBoxLines = 24;

    QString fitted(const QString& text)
    {
        return QString::fromStdString(wrappedForBox(text.toStdString(), kBoxColumns, kBoxLines));
    }

    QMessageBox::Icon boxIcon(Dialogs::Icon icon)
    {
        switch (icon) {
        case Dialogs::Icon::None:
            return QMessageBox::NoIcon;
        case Dialogs::Icon::Information:
            return QMessageBox::Information;
        case Dialogs::Icon::Warning:
            return QMessageBox::Warning;
        case Dialogs::Icon::Question:
            return QMessageBox::Question;
        }
        return QMessageBox::NoIcon;
    }

    class MessageBoxes : public Dialogs {
    public:
        void message(const QString& text, Icon icon) override
        {
            QMessageBox box(boxIcon(icon), kAppTitle, fitted(text), QMessageBox::Ok, owner());
            showBusyFree(box);
        }

        bool askYesNo(const QString& text, Icon icon, bool defaultNo) override
        {
            QMessageBox box(
                boxIcon(icon), kAppTitle, fitted(text), QMessageBox::Yes | QMessageBox::No, owner());
            box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
            return showBusyFree(box) == QMessageBox::Yes;
        }

        Answer askYesNoCancel(const QString& text, Icon icon) override
        {
            QMessageBox box(boxIcon(icon), kAppTitle, fitted(text),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            switch (showBusyFree(box)) {
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            default:
                return Answer::Cancel;
            }
        }

        QString saveFileName(const QString& title, const QString& filter, const QString& folder) override
        {
            // Qt's own dialog: a desktop's native one could not be driven by the
            // program's tests, and it behaves the same everywhere.
            return fileName(title, filter, folder, QFileDialog::AcceptSave);
        }

        QString openFileName(const QString& title, const QString& filter, const QString& folder) override
        {
            return fileName(title, filter, folder, QFileDialog::AcceptOpen);
        }

        void printerSetup(QPrinter& printer, const QString& title) override
        {
            QPrintDialog dialog(&printer, owner());
            dialog.setWindowTitle(title);
            labelForSetup(dialog);
            showBusyFree(dialog);
        }

    private:
        static QString fileName(
            const QString& title, const QString& filter, const QString& folder, QFileDialog::AcceptMode mode)
        {
            QFileDialog dialog(owner(), title, folder, filter);
            dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(mode);
            dialog.setFileMode(
                mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
            if (showBusyFree(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return {};
            return dialog.selectedFiles().constFirst();
        }

        // A box owned by a window not yet shown (the main window while the
        // splash is up) would stand where that window will be placed later;
        // without an owner it stands in the middle of the screen.
        static QWidget* owner()
        {
            return g_owner && g_owner->isVisible() ? g_owner.data() : QApplication::activeWindow();
        }

        // The hourglass of a running command must not hide the pointer over the box.
        static int showBusyFree(QDialog& box)
        {
            int overrides = 0;
            while (QApplication::overrideCursor()) {
                QApplication::restoreOverrideCursor();
                ++overrides;
            }
            const int answer = box.exec();
            while (overrides-- > 0)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            return answer;
        }
    };

    MessageBoxes g_messageBoxes;
    Dialogs* g_dialogs = &g_messageBoxes;

} // namespace

Dialogs& dialogs()
{
    return *g_dialogs;
}

void setDialogs(Dialogs* replacement)
{
    g_dialogs = replacement ? replacement : &g_messageBoxes;
}

void setDialogOwner(QWidget* owner)
{
    g_owner = owner;
}

} // namespace dirvek::ui
