// SPDX-License-Identifier: MIT
// The main window as a screen reader and a keyboard user meet it: names for
// every control, and choosing and opening a folder without the mouse.
#include "window_fixture.h"

#include "ui/desktop/list_selection.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/windows/frm_main.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <utility>
#include <vector>

using namespace dirvek::ui;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Finds the folder list's accessible row whose Name equals the last path component, so
// "/tmp/x/data/b" looks for "b". With no '/', rfind gives npos and npos + 1 wraps to 0, so the
// whole string is used. Returns nullptr when the list has no accessible interface or no child
// matches.
QAccessibleInterface* accessibleRow(FolderListBox* list, const std::string& path)
{
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    // Testing view in the loop condition ends the search at once when queryAccessibleInterface
    // returned null.
    for (int i = 0; view && i < view->childCount(); ++i) {
        QAccessibleInterface* row = view->child(i);
        if (row && row->text(QAccessible::Name) == q(path.substr(path.rfind('/') + 1)))
            return row;
    }
    return nullptr;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Sets the default QLocale to US English before any window is made, so locale-dependent text
    // the window produces matches the English strings compared below.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // For each listed control, the accessible Name must equal the caption and the accessible
    // Description must equal the tool tip.
    void everyControlHasANameAndItsToolTipAsDescription()
    {
        LoadedWindow w;
        MainControls& m = *w.ui;
        // Pairs each main-window control with the caption a screen reader should announce for it.
        const std::vector<std::pair<QWidget*, QString>> named {
            { m.drvDrive, "Current Drive" },
            { m.cboSizeType, "Byte Display Type" },
            { m.cboDrive, "Drive Summary" },
            { m.txtDirectory, "Folder Size" },
            { m.dirListing, "Folders" },
            { m.txtSummary, "Summary" },
            { m.cmdAddToSummary, "Add to Summary" },
            { m.cmdQuit, "Exit" },
        };
        for (const auto& [widget, name] : named) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            // Combo boxes on Linux are named after their text by Qt itself;
            // their caption reaches a screen reader through the label relation.
            if (!qobject_cast<QComboBox*>(widget))
                QCOMPARE(accessible->text(QAccessible::Name), name);
            // This check also covers combo boxes. The explicit accessibleName is used, or the name
            // Qt derives when that is empty, and it must equal the caption.
            QCOMPARE(widget->accessibleName().isEmpty() ? accessible->text(QAccessible::Name)
                                                        : widget->accessibleName(),
                name);
            QCOMPARE(accessible->text(QAccessible::Description), widget->toolTip());
        }
        // Making txtDirectory the buddy of Label4 links the label to the field it names.
        QCOMPARE(m.Label4->buddy(), m.txtDirectory);
        // Each toolbar button other than a separator must be announced by its action's tool tip.
        for (QAction* action : m.tbToolBar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget* button = m.tbToolBar->widgetForAction(action);
            QCOMPARE(
                QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), action->toolTip());
        }
    }

    // Drives a folder row through the accessible toggle action, as a screen reader would, and
    // expects the same measurement and single selection as a mouse click.
    void choosingAFolderThroughItsAccessibleActionMeasuresItAsAClickDoes()
    {
        LoadedWindow w;
        QAccessibleInterface* row = accessibleRow(w.ui->dirListing, w.path("data/b"));
        QVERIFY(row && row->actionInterface());
        row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // QTRY_COMPARE keeps processing events and retries until the text matches or a timeout
        // passes, because the measured size need not be in place when doAction returns.
        QTRY_COMPARE(w.ui->txtDirectory->text(), QStringLiteral("4 Kilobytes ") + q(w.path("data/b")));
        QCOMPARE(w.ui->dirListing->selectionModel()->selectedRows().size(), 1);
        // listIndex is the chosen row and list() maps it back to a full path, which must be
        // data/b.
        QCOMPARE(w.ui->dirListing->list(w.ui->dirListing->listIndex()), w.path("data/b"));

        // Toggled once more, the entry stays chosen: a list box always has one.
        row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(w.ui->dirListing->selectionModel()->selectedRows().size(), 1);
        // Add then puts data/b first in the summary, showing the toggled entry is the one Add
        // uses.
        w.ui->cmdAddToSummary->click();
        QVERIFY(w.ui->txtSummary->toPlainText().startsWith(q(w.path("data/b")) + "\n"));
    }

    // What the folder list answers a screen reader's Selection on the
    // accessibility bus (tests/accessibility makes the same calls there).
    void selectingAFolderThroughTheListsSelectionMeasuresItAsAClickDoes()
    {
        namespace selection = accessible_selection;
        LoadedWindow w;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.ui->dirListing);
        QAccessibleInterface* row = accessibleRow(w.ui->dirListing, w.path("data/b"));
        QVERIFY(list && row);
        // b is the row's index among the list's accessible children, the index the selection calls
        // take.
        const int b = list->indexOfChild(row);
        QCOMPARE(selection::selectedCount(list), 1); // the open folder

        // select reports success, and the result must match a click: measured size on the line and
        // data/b as the chosen entry.
        QVERIFY(selection::select(list, b));
        QTRY_COMPARE(w.ui->txtDirectory->text(), QStringLiteral("4 Kilobytes ") + q(w.path("data/b")));
        QCOMPARE(w.ui->dirListing->list(w.ui->dirListing->listIndex()), w.path("data/b"));
        QCOMPARE(selection::selectedCount(list), 1);
        QCOMPARE(selection::selected(list, 0), row);
        // Index 1 lies past the only selected entry, so nothing comes back.
        QCOMPARE(selection::selected(list, 1), nullptr);
        QVERIFY(selection::isSelected(list, b));

        // A list box always keeps one entry chosen, and only one.
        QVERIFY(!selection::deselect(list, b));
        QVERIFY(!selection::clear(list));
        QVERIFY(!selection::selectAll(list));
        QVERIFY(selection::isSelected(list, b));
        QCOMPARE(selection::selectedCount(list), 1);
        // An index equal to childCount is one past the last row and is refused.
        QVERIFY(!selection::select(list, list->childCount()));
        QCOMPARE(w.measurements(), 1); // at the start: b's size was kept by that walk
    }

    // Ctrl+C with focus in the summary box must act as the Copy command, replacing the clipboard
    // even when nothing is selected.
    void ctrlCInTheSummaryBoxIsTheCopyCommand()
    {
        LoadedWindow w;
        w.main->show();
        // The key click goes to the window handle, so the window must be shown and active for the
        // shortcut to reach the focused box.
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        w.ui->cmdAddToSummary->click();
        QClipboard* clipboard = QGuiApplication::clipboard();
        // A known earlier text makes it visible that the copy replaced the clipboard.
        clipboard->setText(QStringLiteral("copied earlier"));
        w.ui->txtSummary->setFocus();
        // textCursor returns a copy, so the cleared selection only takes effect once it is set
        // back.
        QTextCursor cursor = w.ui->txtSummary->textCursor();
        cursor.clearSelection();
        w.ui->txtSummary->setTextCursor(cursor);
        // Nothing selected: as Edit > Copy, the clipboard is emptied.
        QTest::keyClick(w.main->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QString());

        w.ui->txtSummary->selectAll();
        QTest::keyClick(w.main->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), w.ui->txtSummary->toPlainText());
    }

    // Ctrl+Return opens the chosen folder without adding anything. Plain Return then adds the
    // folder now open, data/a.
    void ctrlEnterInTheFolderListOpensTheFolderAndEnterStillAdds()
    {
        LoadedWindow w;
        w.main->show();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        QVERIFY(w.select(w.path("data/a")));
        w.ui->dirListing->setFocus();
        QTest::keyClick(w.ui->dirListing, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(w.ui->dirListing->path(), w.path("data/a"));
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QTest::keyClick(w.ui->dirListing, Qt::Key_Return);
        QVERIFY(w.ui->txtSummary->toPlainText().startsWith(q(w.path("data/a")) + "\n"));
    }

    // Open, Save, Print and Quit must carry the platform's standard key sequences, and New must
    // have none.
    void theStandardKeysReachTheFileCommands()
    {
        LoadedWindow w;
        const std::vector<std::pair<QAction*, QKeySequence::StandardKey>> keys {
            { w.ui->mnuFileOpen, QKeySequence::Open },
            { w.ui->mnuFileSave, QKeySequence::Save },
            { w.ui->mnuFilePrint, QKeySequence::Print },
            { w.ui->mnuFileExit, QKeySequence::Quit },
        };
        for (const auto& [action, key] : keys)
            QCOMPARE(action->shortcut(), QKeySequence(key));
        QVERIFY(w.ui->mnuFileNew->shortcut().isEmpty());
    }
};

// QTEST_MAIN supplies main, creates the application object and runs each private slot in turn. The
// moc include provides the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
