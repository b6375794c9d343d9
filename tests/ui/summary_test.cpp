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
#include <QComboBox>
#include <QFile>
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

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString entry(const std::string& path, const QString& size)
{
    return q(path) + "\n      " + size + " \n";
}

} // namespace

class SummaryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void addAppendsTheEntryAndEnablesTheSummaryCommands()
    {
        LoadedWindow w;
        w.main->cmdAddToSummary->click();
        QVERIFY(w.select(w.path("data/b")));
        w.main->mnuSummaryAdd->trigger();
        QCOMPARE(w.main->txtSummary->toPlainText(),
            entry(w.path("data"), "1,500 Kilobytes") + entry(w.path("data/b"), "4 Kilobytes"));
        QString crLf = entry(w.path("data"), "1,500 Kilobytes") + entry(w.path("data/b"), "4 Kilobytes");
        QCOMPARE(w.main->summaryText(), crLf.replace("\n", "\r\n").toStdString());
        QCOMPARE(w.main->txtSummary->textCursor().position(), w.main->txtSummary->toPlainText().size());
        QVERIFY(w.dialogs.questions.isEmpty());
        QVERIFY(w.main->document().summaryChanged());
        QVERIFY(!w.main->cboSizeType->isEnabled());
        QVERIFY(w.main->cmdTotal->isEnabled());
        QVERIFY(w.main->toolbarButton(2)->isEnabled());
        QVERIFY(w.main->mnuEditCopyAll->isEnabled());
    }

    void theRepeatQuestionNoKeepsEverythingAndYesSilencesItForGood()
    {
        LoadedWindow w;
        w.main->cmdAddToSummary->click();
        const QString once = w.main->txtSummary->toPlainText();

        w.dialogs.answer = false;
        w.main->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.questions,
            QStringList { "Are you sure that you want to add this item to the summary again?" });
        QCOMPARE(w.main->txtSummary->toPlainText(), once);

        w.dialogs.answer = true;
        w.main->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.questions.size(), 2);
        QCOMPARE(w.main->txtSummary->toPlainText(), once + once);

        // Never asked again in this run, also after Clear.
        w.main->cmdAddToSummary->click();
        w.main->cmdClearSummary->click();
        w.main->cmdAddToSummary->click();
        w.main->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.questions.size(), 2);
        QCOMPARE(w.main->txtSummary->toPlainText(), once + once);
    }

    void addWithMeasuringOffTellsTheUserAndAddsNothing()
    {
        LoadedWindow w;
        QTest::mouseClick(w.main->chkFolderSize, Qt::LeftButton);
        w.main->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].contains("\"Determine Folder Size During Navigation\""));
        QVERIFY(w.dialogs.questions.isEmpty());
        QCOMPARE(w.main->txtSummary->toPlainText(), QString());
        QCOMPARE(w.main->document().lastAdded(), std::string());
    }

    void enterRunsAddAndCtrlEnterStartsANewLineInTheSummary()
    {
        LoadedWindow w;
        w.main->show();
        QApplication::setActiveWindow(w.main.get());
        w.main->dirListing->setFocus();
        QTest::keyClick(w.main->dirListing, Qt::Key_Return);
        QCOMPARE(w.main->txtSummary->toPlainText(), entry(w.path("data"), "1,500 Kilobytes"));

        w.main->txtSummary->setFocus();
        QTest::keyClicks(w.main->txtSummary, "note");
        QTest::keyClick(w.main->txtSummary, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(w.main->txtSummary, "x");
        QVERIFY(w.main->txtSummary->toPlainText().endsWith("note\nx"));
        QVERIFY(w.main->summaryText().ends_with("note\r\nx"));
    }

    void addAsksBeforeAddingASizeThatLeftFoldersOut()
    {
        LoadedWindow w;
        const std::string partial = w.path("data/a");
        w.main->measurementRunner().setEngine(engineLeavingOut(partial, 2048, 1234, partial + "/locked"));
        QVERIFY(w.select(partial));
        const QString question
            = "The size of this folder is incomplete: 1,234 folders below it could not be read, "
              "the first: "
            + q(partial) + "/locked. Add it to the summary anyway?";
        w.dialogs.answer = false;
        w.main->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.questions, QStringList { question });
        QCOMPARE(w.main->txtSummary->toPlainText(), QString());
        QVERIFY(!w.main->document().summaryChanged());
        QCOMPARE(w.main->document().lastAdded(), std::string());

        w.dialogs.answer = true;
        w.main->cmdAddToSummary->click();
        QCOMPARE(w.main->txtSummary->toPlainText(), entry(partial, "2 Kilobytes"));

        // A complete size is added without the question.
        QVERIFY(w.select(w.path("data/b")));
        w.main->cmdAddToSummary->click();
        QCOMPARE(w.dialogs.questions.size(), 2);
        QVERIFY(w.main->txtSummary->toPlainText().endsWith(entry(w.path("data/b"), "2 Kilobytes")));
    }

    void theToolbarRunsTheMenuEntrysCommandAndDropsItsFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("button"); // 0: no button carries the key
        QTest::newRow("New") << "New"
                             << "mnuFileNew" << 0;
        QTest::newRow("Open") << "Open"
                              << "mnuFileOpen" << 1;
        QTest::newRow("Save") << "Save"
                              << "mnuFileSave" << 2;
        QTest::newRow("Print") << "Print"
                               << "mnuFilePrint" << 4;
        QTest::newRow("Copy") << "Copy"
                              << "mnuEditCopy" << 6;
    }
    void theToolbarRunsTheMenuEntrysCommandAndDropsItsFailures()
    {
        QFETCH(QString, key);
        QFETCH(QString, entry);
        QFETCH(int, button);
        LoadedWindow w;
        w.main->cmdAddToSummary->click(); // every summary command enabled
        QAction* menuEntry = w.main->toolbarEntry(key);
        QVERIFY(menuEntry);
        QCOMPARE(menuEntry->objectName(), entry);
        int runs = 0;
        w.main->setCommand(menuEntry, [&](frmMain&) -> Result<Done> {
            ++runs;
            return Error { 5, "Input/output error" };
        });

        if (button > 0) {
            QAction* onBar = w.main->toolbarButton(button);
            QCOMPARE(onBar->data().toString(), key);
            onBar->trigger();
        } else {
            w.main->tbToolBar_ButtonClick(key);
        }
        QCOMPARE(runs, 1);
        QVERIFY(w.dialogs.messages.isEmpty()); // the toolbar drops the failure

        menuEntry->trigger();
        QCOMPARE(runs, 2);
        QCOMPARE(w.dialogs.messages, QStringList { "Unanticipated error! \r\n5: Input/output error" });
    }

    void separatorsAndUnknownKeysRunNothing()
    {
        LoadedWindow w;
        w.main->cmdAddToSummary->click();
        const QString before = w.main->txtSummary->toPlainText();
        for (int button : { 3, 5, 7 })
            w.main->toolbarButton(button)->trigger();
        w.main->tbToolBar_ButtonClick(QStringLiteral("new"));
        w.main->tbToolBar_ButtonClick(QString());
        QCOMPARE(w.main->txtSummary->toPlainText(), before);
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    void everySummaryCommandFollowsTheStateAndNothingElseIsEverDisabled()
    {
        LoadedWindow w;
        frmMain& m = *w.main;
        const std::pair<bool CommandState::*, QObject*> table[] = {
            { &CommandState::cboSizeType, m.cboSizeType },
            { &CommandState::toolbarSave, m.toolbarButton(2) },
            { &CommandState::mnuFileSave, m.mnuFileSave },
            { &CommandState::toolbarPrint, m.toolbarButton(4) },
            { &CommandState::toolbarCopy, m.toolbarButton(6) },
            { &CommandState::mnuFileNew, m.mnuFileNew },
            { &CommandState::mnuFileSaveAs, m.mnuFileSaveAs },
            { &CommandState::mnuFileClose, m.mnuFileClose },
            { &CommandState::mnuFilePrint, m.mnuFilePrint },
            { &CommandState::mnuEditCopy, m.mnuEditCopy },
            { &CommandState::mnuEditCopySummary, m.mnuEditCopySummary },
            { &CommandState::mnuEditCopyTotal, m.mnuEditCopyTotal },
            { &CommandState::mnuEditCopyAll, m.mnuEditCopyAll },
            { &CommandState::mnuSummaryTotals, m.mnuSummaryTotals },
            { &CommandState::mnuSummaryClear, m.mnuSummaryClear },
            { &CommandState::cmdTotal, m.cmdTotal },
            { &CommandState::cmdClearSummary, m.cmdClearSummary },
        };
        const auto enabled = [](QObject* element) {
            if (auto* action = qobject_cast<QAction*>(element))
                return action->isEnabled();
            return qobject_cast<QWidget*>(element)->isEnabled();
        };
        const auto check = [&](const char* when) {
            const CommandState state = commandState(m.summaryText(), m.document().summaryChanged());
            QList<QObject*> listed;
            for (const auto& [field, element] : table) {
                QVERIFY2(enabled(element) == state.*field, qPrintable(element->objectName() + " " + when));
                listed << element;
            }
            QList<QObject*> others;
            for (QAction* action : m.findChildren<QAction*>())
                others << action;
            for (QWidget* widget : m.centralWidget()->findChildren<QWidget*>())
                others << widget;
            for (QObject* other : others) {
                if (!listed.contains(other))
                    QVERIFY2(enabled(other), qPrintable(other->objectName() + " " + when));
            }
        };
        check("at start");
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
        QTest::keyClicks(w.main->txtSummary, "my notes");
        QVERIFY(!w.main->document().summaryChanged());
        QVERIFY(!w.main->mnuFileSave->isEnabled());
        QVERIFY(w.main->mnuFileSaveAs->isEnabled());
        QVERIFY(!w.main->cboSizeType->isEnabled());
    }

    void clearDiscardsWithoutAQuestion()
    {
        LoadedWindow w;
        w.main->cmdAddToSummary->click();
        w.main->mnuSummaryClear->trigger();
        QCOMPARE(w.main->txtSummary->toPlainText(), QString());
        QCOMPARE(w.main->lblSummary->text(), QStringLiteral("Summary"));
        QVERIFY(!w.main->document().summaryChanged());
        QVERIFY(w.dialogs.questions.isEmpty());
        QVERIFY(w.main->cboSizeType->isEnabled());
        QVERIFY(!w.main->cmdClearSummary->isEnabled());
    }

    void newAndCloseAskBeforeUnsavedWorkIsLost_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<int>("answer"); // a Dialogs::Answer
        QTest::addColumn<QString>("saveAs"); // the name given to Save As; empty: cancelled
        QTest::addColumn<bool>("cleared");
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
        w.main->cmdAddToSummary->click();
        if (!unsaved) {
            w.dialogs.fileNames = { q(w.path("first")) };
            w.main->mnuFileSaveAs->trigger();
            QVERIFY(!w.main->document().summaryChanged());
        }
        const QString before = w.main->txtSummary->toPlainText();
        w.dialogs.threeWayAnswer = Dialogs::Answer(answer);
        if (!saveAs.isEmpty())
            w.dialogs.fileNames = { q(w.path(saveAs.toUtf8().constData())) };
        (command == "New" ? w.main->mnuFileNew : w.main->mnuFileClose)->trigger();

        QCOMPARE(w.dialogs.questions,
            unsaved ? QStringList { "Would you like to save the Summary Data?" } : QStringList());
        QCOMPARE(w.main->txtSummary->toPlainText(), cleared ? QString() : before);
        QCOMPARE(w.main->lblSummary->text() == QStringLiteral("Summary"), cleared || unsaved);
        if (!saveAs.isEmpty())
            QVERIFY(QFile::exists(q(w.path(saveAs.toUtf8().constData())) + ".txt"));
    }

    void summaryTotalsShowsTheReportModalAndOkHidesIt()
    {
        LoadedWindow w;
        w.main->cmdAddToSummary->click();
        QVERIFY(w.select(w.path("data/a")));
        w.main->cmdAddToSummary->click();
        bool wasModal = false;
        QTimer::singleShot(0, [&] {
            wasModal = QApplication::activeModalWidget() == w.totals;
            w.totals->cmdOK->click();
        });
        w.main->cmdTotal->click();
        QVERIFY(wasModal);
        QVERIFY(!w.totals->isVisible());

        const QStringList lines = w.totals->report().split('\n');
        QCOMPARE(lines[0], QStringLiteral("Dirvek"));
        QCOMPARE(lines[1], QStringLiteral("Version " DIRVEK_VERSION));
        QVERIFY(lines[2].startsWith("Summary Created "));
        QCOMPARE(lines[4], QStringLiteral("Folder Level Totals in Kilobytes"));
        QCOMPARE(lines[6], w.main->cboDrive->itemText(0).section(") ", 0, 0) + ")");
        const std::string data = w.path("data");
        const int depth = static_cast<int>(std::count(data.begin(), data.end(), '/')) + 1;
        QVERIFY(lines.contains(QStringLiteral("Level %1 = 1,500 Kilobytes").arg(depth)));
        QVERIFY(lines.contains(QStringLiteral("Level %1 = 2 Kilobytes").arg(depth + 1)));
        QCOMPARE(lines.last(), QString()); // every line ends with a line break

        // An edit of the report lasts until the next build.
        w.totals->txtSummaryTotals->setPlainText("edited");
        w.main->BuildSummaryTotals();
        QCOMPARE(w.totals->report().split('\n').mid(3), lines.mid(3));
    }

    void closingTheMainWindowUnloadsTheOthers()
    {
        LoadedWindow w;
        w.main->show();
        w.totals->show();
        w.main->close();
        QVERIFY(!w.totals->isVisible());
    }
};

QTEST_MAIN(SummaryTest)
#include "summary_test.moc"
