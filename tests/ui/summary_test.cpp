// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "core/summary/command_state.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_summary_totals.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

// Converts a standard string, such as a path built by the fixture, to the QString that the widgets
// are compared against.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The text one Add leaves in the summary box: the path, a line break, six spaces, the size, a
// space and a line break; entry("/t/data", "1,500 Kilobytes") gives "/t/data\n      1,500
// Kilobytes \n".
QString entry(const std::string& path, const QString& size)
{
    return q(path) + "\n      " + size + " \n";
}

} // namespace

class SummaryTest : public QObject {
    Q_OBJECT

private slots:
    // Fixes the locale to US English, so sizes come out with a comma between thousands, as in
    // "1,500 Kilobytes", whatever the machine's own locale is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void addAppendsTheEntryAndEnablesTheSummaryCommands()
    {
        LoadedWindow w;
        // The first Add takes the folder the window starts in, data, whose three files total
        // 1,536,000 bytes, shown as 1,500 Kilobytes (1,536,000 / 1,024); b holds one 4,096-byte
        // file, so it shows as 4 Kilobytes.
        w.ui->cmdAddToSummary->click();
        QVERIFY(w.select(w.path("data/b")));
        w.ui->mnuSummaryAdd->trigger();
        QCOMPARE(w.ui->txtSummary->toPlainText(),
            entry(w.path("data"), "1,500 Kilobytes") + entry(w.path("data/b"), "4 Kilobytes"));
        QString crLf = entry(w.path("data"), "1,500 Kilobytes") + entry(w.path("data/b"), "4 Kilobytes");
        // The widget shows plain line breaks while the document keeps each one as a carriage
        // return and line feed, so the expected text is converted before the compare.
        QCOMPARE(w.document().text(), crLf.replace("\n", "\r\n").toStdString());
        QCOMPARE(w.ui->txtSummary->textCursor().position(), w.ui->txtSummary->toPlainText().size());
        QVERIFY(w.dialogs.questions.isEmpty());
        QVERIFY(w.document().summaryChanged());
        // Once the summary holds an entry the unit box is locked, while Total, Save on the toolbar
        // and Copy All become available.
        QVERIFY(!w.ui->cboSizeType->isEnabled());
        QVERIFY(w.ui->cmdTotal->isEnabled());
        QVERIFY(w.ui->toolbarButton(2)->isEnabled());
        QVERIFY(w.ui->mnuEditCopyAll->isEnabled());
    }

    void theRepeatQuestionNoKeepsEverythingAndYesSilencesItForGood()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        // A single entry for data; every later compare in this test is built from this text.
        const QString once = w.ui->txtSummary->toPlainText();

        // The fixture's dialog recorder gives this reply to the next yes/no question; false stands
        // for No.
        w.dialogs.answer = false;
        w.ui->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.questions,
            QStringList { "Are you sure that you want to add this item to the summary again?" });
        QCOMPARE(w.ui->txtSummary->toPlainText(), once);

        w.dialogs.answer = true;
        w.ui->cmdAddToSummary->click();
        // Yes adds the entry again, so the text is two copies and the question has now been asked
        // twice.
        QCOMPARE(w.dialogs.questions.size(), 2);
        QCOMPARE(w.ui->txtSummary->toPlainText(), once + once);

        // Never asked again in this run, also after Clear.
        w.ui->cmdAddToSummary->click();
        w.ui->cmdClearSummary->click();
        w.ui->cmdAddToSummary->click();
        w.ui->cmdAddToSummary->click();
        // Still two questions: after one Yes the question is never shown again, so the text holds
        // just the two entries added after Clear.
        QCOMPARE(w.dialogs.questions.size(), 2);
        QCOMPARE(w.ui->txtSummary->toPlainText(), once + once);
    }

    void addWithMeasuringOffTellsTheUserAndAddsNothing()
    {
        LoadedWindow w;
        // A real mouse click toggles the check box off, which turns measuring during navigation
        // off.
        QTest::mouseClick(w.ui->chkFolderSize, Qt::LeftButton);
        w.ui->cmdAddToSummary->click();
        // Add then shows one message naming that option, asks nothing and records no last-added
        // folder.
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].contains("\"Determine Folder Size During Navigation\""));
        QVERIFY(w.dialogs.questions.isEmpty());
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QCOMPARE(w.document().lastAdded(), std::string());
    }

    void enterRunsAddAndCtrlEnterStartsANewLineInTheSummary()
    {
        LoadedWindow w;
        // Key events go to the focus widget, which needs a shown, active window, so the window is
        // shown and activated before the folder list gets focus.
        w.main->show();
        QApplication::setActiveWindow(w.main.get());
        w.ui->dirListing->setFocus();
        // Return in the folder list runs Add on the current folder, data.
        QTest::keyClick(w.ui->dirListing, Qt::Key_Return);
        QCOMPARE(w.ui->txtSummary->toPlainText(), entry(w.path("data"), "1,500 Kilobytes"));

        w.ui->txtSummary->setFocus();
        QTest::keyClicks(w.ui->txtSummary, "note");
        // Ctrl+Return in the summary puts in a line break, stored in the document as a carriage
        // return and line feed.
        QTest::keyClick(w.ui->txtSummary, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(w.ui->txtSummary, "x");
        QVERIFY(w.ui->txtSummary->toPlainText().endsWith("note\nx"));
        QVERIFY(w.document().text().ends_with("note\r\nx"));
    }

    void addAsksBeforeAddingASizeThatLeftFoldersOut()
    {
        LoadedWindow w;
        const std::string partial = w.path("data/a");
        // This engine reports 2,048 bytes for every folder, and for partial alone 1,234 unreadable
        // folders with partial/locked as the first; the question quotes both.
        w.runner().setEngine(engineLeavingOut(partial, 2048, 1234, partial + "/locked"));
        QVERIFY(w.select(partial));
        const QString question
            = "The size of this folder is incomplete: 1,234 folders below it could not be read, "
              "the first: "
            + q(partial) + "/locked. Add it to the summary anyway?";
        // Declining the question leaves the summary, the changed flag and the last-added folder as
        // they were.
        w.dialogs.answer = false;
        w.ui->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.questions, QStringList { question });
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QVERIFY(!w.document().summaryChanged());
        QCOMPARE(w.document().lastAdded(), std::string());

        w.dialogs.answer = true;
        w.ui->cmdAddToSummary->click();
        QCOMPARE(w.ui->txtSummary->toPlainText(), entry(partial, "2 Kilobytes"));

        // A complete size is added without the question.
        QVERIFY(w.select(w.path("data/b")));
        w.ui->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.questions.size(), 2);
        // The same engine measures b as 2,048 bytes, so it shows as 2 Kilobytes here rather than
        // the 4 Kilobytes it holds on disk.
        QVERIFY(w.ui->txtSummary->toPlainText().endsWith(entry(w.path("data/b"), "2 Kilobytes")));
    }

    // Each row pairs a menu action's object name with the 1-based toolbar position of the button
    // that should do the same.
    void theToolbarRunsTheMenuEntrysCommand_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("button");
        QTest::newRow("Open") << "mnuFileOpen" << 1;
        QTest::newRow("Save") << "mnuFileSave" << 2;
        QTest::newRow("Copy") << "mnuEditCopy" << 6;
    }
    void theToolbarRunsTheMenuEntrysCommand()
    {
        QFETCH(QString, entry);
        QFETCH(int, button);
        LoadedWindow w;
        w.ui->cmdAddToSummary->click(); // every summary command enabled
        w.ui->txtSummary->selectAll();
        // What a command leaves behind: the dialogs it showed and the clipboard.
        const auto effect = [&](QAction* action) {
            w.dialogs.fileDialogs.clear();
            // Seeding the clipboard makes a copy visible, since a command that copies nothing
            // leaves it reading "before".
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            action->trigger();
            // The effect string is the recorded file dialogs joined by '|', a slash, then the
            // clipboard, so a command that showed no dialog and copied nothing gives "/before".
            return w.dialogs.fileDialogs.join('|') + '/' + QGuiApplication::clipboard()->text();
        };
        // The menu action runs first and the toolbar button second, each after effect has reset
        // the dialogs and the clipboard.
        const QString byMenu = effect(w.main->findChild<QAction*>(entry));
        QCOMPARE(effect(w.ui->toolbarButton(button)), byMenu);
        QVERIFY(byMenu != QStringLiteral("/before")); // the command did something
    }

    void separatorsRunNothing()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        const QString before = w.ui->txtSummary->toPlainText();
        // Positions 3, 5 and 7 on the toolbar hold separators; triggering them must change no text
        // and show no message or file dialog.
        for (int button : { 3, 5, 7 })
            w.ui->toolbarButton(button)->trigger();
        QCOMPARE(w.ui->txtSummary->toPlainText(), before);
        QVERIFY(w.dialogs.messages.isEmpty());
        QVERIFY(w.dialogs.fileDialogs.isEmpty());
    }

    void everySummaryCommandFollowsTheStateAndNothingElseIsEverDisabled()
    {
        LoadedWindow w;
        MainControls& m = *w.ui;
        // Each row ties a control to the CommandState field that says whether it is enabled; one
        // field can drive several controls, as save does for the toolbar's second button and File
        // Save.
        const std::pair<bool CommandState::*, QObject*> table[] = {
            { &CommandState::chooseUnit, m.cboSizeType },
            { &CommandState::save, m.toolbarButton(2) },
            { &CommandState::save, m.mnuFileSave },
            { &CommandState::print, m.toolbarButton(4) },
            { &CommandState::copySelection, m.toolbarButton(6) },
            { &CommandState::newSummary, m.mnuFileNew },
            { &CommandState::saveAs, m.mnuFileSaveAs },
            { &CommandState::newSummary, m.mnuFileClose },
            { &CommandState::print, m.mnuFilePrint },
            { &CommandState::copySelection, m.mnuEditCopy },
            { &CommandState::copySummary, m.mnuEditCopySummary },
            { &CommandState::copyTotals, m.mnuEditCopyTotal },
            { &CommandState::copyAll, m.mnuEditCopyAll },
            { &CommandState::showTotals, m.mnuSummaryTotals },
            { &CommandState::compare, m.mnuSummaryCompare },
            { &CommandState::showMap, m.mnuSummaryMap },
            { &CommandState::chooseMeasure, m.mnuSummarySize },
            { &CommandState::chooseMeasure, m.mnuSummarySizeOnDisk },
            { &CommandState::clearSummary, m.mnuSummaryClear },
            { &CommandState::showTotals, m.cmdTotal },
            { &CommandState::clearSummary, m.cmdClearSummary },
        };
        // The listed controls are either actions or widgets; anything that is not an action is
        // read as a widget.
        const auto enabled = [](QObject* element) {
            if (auto* action = qobject_cast<QAction*>(element))
                return action->isEnabled();
            return qobject_cast<QWidget*>(element)->isEnabled();
        };
        // when names the step in failure messages; a failing QVERIFY2 returns only from this
        // lambda, so the test still goes on to the following steps.
        const auto check = [&](const char* when) {
            // The expected state is computed by commandState from the document's current text and
            // changed flag at each step, not taken from a stored copy.
            const CommandState state = commandState(w.document().text(), w.document().summaryChanged());
            QList<QObject*> listed;
            for (const auto& [field, element] : table) {
                QVERIFY2(enabled(element) == state.*field, qPrintable(element->objectName() + " " + when));
                listed << element;
            }
            // Every action in the window and every widget under the central widget that no row
            // lists must stay enabled in each step.
            QList<QObject*> others;
            for (QAction* action : w.main->findChildren<QAction*>())
                others << action;
            for (QWidget* widget : w.main->centralWidget()->findChildren<QWidget*>())
                others << widget;
            for (QObject* other : others) {
                if (!listed.contains(other))
                    QVERIFY2(enabled(other), qPrintable(other->objectName() + " " + when));
            }
        };
        check("at start");
        // The four steps cover an empty summary, text typed into a summary never saved, one added
        // entry and a cleared summary.
        QTest::keyClicks(m.txtSummary, "typed, unnamed");
        check("typed into an unnamed summary");
        m.cmdClearSummary->click();
        m.cmdAddToSummary->click();
        check("after Add");
        m.cmdClearSummary->click();
        check("after Clear");
    }

    void typingMarksOnlyANamedDocumentAsChanged()
    {
        LoadedWindow w;
        QTest::keyClicks(w.ui->txtSummary, "my notes");
        // Text typed into a summary that has no file name does not mark it changed, so Save stays
        // off while Save As is available; the unit box is locked as soon as the text is not empty.
        QVERIFY(!w.document().summaryChanged());
        QVERIFY(!w.ui->mnuFileSave->isEnabled());
        QVERIFY(w.ui->mnuFileSaveAs->isEnabled());
        QVERIFY(!w.ui->cboSizeType->isEnabled());
    }

    void clearDiscardsWithoutAQuestion()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        w.ui->mnuSummaryClear->trigger();
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        // Clear drops the entry at once, puts the label back to "Summary", unlocks the unit box
        // and turns Clear itself off.
        QCOMPARE(w.ui->lblSummary->text(), QStringLiteral("Summary"));
        QVERIFY(!w.document().summaryChanged());
        QVERIFY(w.dialogs.questions.isEmpty());
        QVERIFY(w.ui->cboSizeType->isEnabled());
        QVERIFY(!w.ui->cmdClearSummary->isEnabled());
    }

    void newAndCloseAskBeforeUnsavedWorkIsLost_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<int>("answer"); // a Dialogs::Answer
        QTest::addColumn<QString>("saveAs"); // the name given to Save As; empty: cancelled
        QTest::addColumn<bool>("cleared");
        // With nothing unsaved no question is asked, so the answer 0 in this row is never read.
        QTest::newRow("New, nothing unsaved") << "New" << false << 0 << QString() << true;
        QTest::newRow("New, Cancel") << "New" << true << int(Dialogs::Answer::Cancel) << QString() << false;
        QTest::newRow("New, No") << "New" << true << int(Dialogs::Answer::No) << QString() << true;
        QTest::newRow("New, Yes, saved") << "New" << true << int(Dialogs::Answer::Yes) << "kept" << true;
        QTest::newRow("Close, Yes, Save As cancelled")
            << "Close" << true << int(Dialogs::Answer::Yes) << QString() << false;
        QTest::newRow("Close, No") << "Close" << true << int(Dialogs::Answer::No) << QString() << true;
    }
    void newAndCloseAskBeforeUnsavedWorkIsLost()
    {
        QFETCH(QString, command);
        QFETCH(bool, unsaved);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, cleared);
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        // Rows that start saved first run Save As with the name first, which leaves the document
        // unchanged so the command asks nothing.
        if (!unsaved) {
            w.dialogs.fileNames = { q(w.path("first")) };
            w.ui->mnuFileSaveAs->trigger();
            QVERIFY(!w.document().summaryChanged());
        }
        const QString before = w.ui->txtSummary->toPlainText();
        // The reply the recorder gives to the three-way save question.
        w.dialogs.threeWayAnswer = Dialogs::Answer(answer);
        // Without a name the next Save As is cancelled; in the "Close, Yes, Save As cancelled" row
        // that keeps the summary as it was.
        if (!saveAs.isEmpty())
            w.dialogs.fileNames = { q(w.path(saveAs.toUtf8().constData())) };
        (command == "New" ? w.ui->mnuFileNew : w.ui->mnuFileClose)->trigger();

        QCOMPARE(w.dialogs.questions,
            unsaved ? QStringList { "Would you like to save the Summary Data?" } : QStringList());
        QCOMPARE(w.ui->txtSummary->toPlainText(), cleared ? QString() : before);
        // The label reads "Summary" whenever the summary was cleared or was never given a name by
        // Save As.
        QCOMPARE(w.ui->lblSummary->text() == QStringLiteral("Summary"), cleared || unsaved);
        if (!saveAs.isEmpty())
            QVERIFY(QFile::exists(q(w.path(saveAs.toUtf8().constData())) + ".txt"));
    }

    void summaryTotalsShowsTheReportModalAndOkHidesIt()
    {
        LoadedWindow w;
        // Two entries, data and a, give the report a line for each of two folder levels.
        w.ui->cmdAddToSummary->click();
        QVERIFY(w.select(w.path("data/a")));
        w.ui->cmdAddToSummary->click();
        bool wasModal = false;
        // A zero-time timer fires inside the modal event loop that the click on Total starts, so
        // it can see the modal window and close it with OK; without it the click would not return.
        QTimer::singleShot(0, [&] {
            wasModal = QApplication::activeModalWidget() == w.totals;
            w.totals->cmdOK->click();
        });
        w.ui->cmdTotal->click();
        QVERIFY(wasModal);
        QVERIFY(!w.totals->isVisible());

        const QStringList lines = w.totals->report().split('\n');
        QCOMPARE(lines[0], QStringLiteral("Dirvek"));
        QCOMPARE(lines[1], QStringLiteral("Version " DIRVEK_VERSION));
        QVERIFY(lines[2].startsWith("Summary Created "));
        QCOMPARE(lines[4], QStringLiteral("Folder Level Totals in Kilobytes"));
        QCOMPARE(lines[6], w.ui->cboDrive->itemText(0).section(") ", 0, 0) + ")");
        const std::string data = w.path("data");
        // A folder's level is its count of '/' plus one: for a data path /tmp/t/data that is level
        // 4, and a, one below it, is level 5.
        const int depth = static_cast<int>(std::count(data.begin(), data.end(), '/')) + 1;
        QVERIFY(lines.contains(QStringLiteral("Level %1 = 1,500 Kilobytes").arg(depth)));
        QVERIFY(lines.contains(QStringLiteral("Level %1 = 2 Kilobytes").arg(depth + 1)));
        QCOMPARE(lines.last(), QString()); // every line ends with a line break

        // An edit of the report lasts until the window is shown again.
        w.totals->txtSummaryTotals->setPlainText("edited");
        QTimer::singleShot(0, [&] { w.totals->cmdOK->click(); });
        w.ui->cmdTotal->click();
        // From the fourth line on the report is rebuilt exactly as before, so the edit is gone;
        // the title, version and created lines are left out of the compare.
        QCOMPARE(w.totals->report().split('\n').mid(3), lines.mid(3));
    }

    void closingTheMainWindowUnloadsTheOthers()
    {
        LoadedWindow w;
        w.main->show();
        // A totals window left open is hidden when the main window closes.
        w.totals->show();
        w.main->close();
        QVERIFY(!w.totals->isVisible());
    }
};

// QTEST_MAIN creates the application object and runs each private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(SummaryTest)
#include "summary_test.moc"
