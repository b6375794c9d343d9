// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "ui/folder_list_box.h"
#include "ui/frm_main.h"
#include "ui/frm_summary_totals.h"
#include "ui/startup.h"
#include "ui/wrapping_check_box.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
                 QStringList{"Are you sure that you want to add this item to the summary again?"});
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
        w.main->mnuFileClose->trigger();
        QCOMPARE(w.main->txtSummary->toPlainText(), QString());
        QCOMPARE(w.main->lblSummary->text(), QStringLiteral("Summary"));
        QVERIFY(!w.main->document().summaryChanged());
        QVERIFY(w.dialogs.questions.isEmpty());
        QVERIFY(w.main->cboSizeType->isEnabled());
        QVERIFY(!w.main->cmdClearSummary->isEnabled());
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
        QCOMPARE(lines[1], QStringLiteral("Version 1.0.1"));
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

    void exitEndsAtOnceWithoutAQuestion()
    {
        LoadedWindow w;
        int exits = 0;
        setExitProgram([&] { ++exits; });
        w.main->cmdAddToSummary->click();
        w.main->mnuFileExit->trigger();
        w.main->cmdQuit->click();
        setExitProgram(nullptr);
        QCOMPARE(exits, 2);
        QVERIFY(w.dialogs.questions.isEmpty());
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
