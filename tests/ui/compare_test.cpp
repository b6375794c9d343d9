// SPDX-License-Identifier: MIT
// Compare With Saved Summary, from the Summary menu to the window: the
// summary of the fixture's tree against a file saved earlier, when the data
// and the b folder were other sizes, a had not been added and "gone" was
// still there.
#include "window_fixture.h"

#include "core/compare/compared_summary.h"
#include "core/compare/summary_comparison.h"
#include "core/file/summary_file.h"
#include "ui/commands/print_command.h"
#include "ui/windows/frm_compare.h"
#include "ui/windows/frm_main.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

// Converts with fromStdString, which reads the bytes as UTF-8, so paths from the fixture keep any
// non-ASCII characters.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Passes the length explicitly because a string_view's data need not end with a terminator.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A summary file as Save writes it, its entries given as path and size pairs.
QByteArray summaryFile(
    const QByteArray& title, const QByteArray& unit, const QList<QPair<QString, QString>>& entries)
{
    // Lines end in CRLF: the title, a version line, a creation line, a blank line, the unit line,
    // two blank lines, then a rule of 60 equals signs before the first entry.
    QByteArray text = title
        + "\r\nVersion 1.0.1\r\nSummary Created 1/2/2024 10:00:00 AM\r\n\r\nFolder Level Totals in " + unit
        + "\r\n\r\n\r\n" + QByteArray(60, '=') + "\r\n";
    // Each entry takes two lines: the folder path, then its size indented by six spaces with a
    // trailing space.
    for (const auto& [path, size] : entries)
        text += path.toUtf8() + "\r\n      " + size.toUtf8() + " \r\n";
    return text;
}

// Stops the whole run with qFatal when the file cannot be opened or is written short, so no check
// ever reads a partial file.
QString writtenFile(const LoadedWindow& w, const char* name, const QByteArray& content)
{
    const QString path = q(w.path(name));
    QFile file(path);
    // A write shorter than content.size() counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Adds the fixture's data, a and b to the summary, in that order.
bool summarizeTheTree(LoadedWindow& w)
{
    // The first click adds whatever the window has selected on opening; the loop then selects a
    // and b in turn.
    w.ui->cmdAddToSummary->click();
    for (const char* folder : { "data/a", "data/b" }) {
        // A folder that cannot be selected makes this return false, so the caller's QVERIFY fails
        // before anything is compared.
        if (!w.select(w.path(folder)))
            return false;
        w.ui->cmdAddToSummary->click();
    }
    return true;
}

// The file saved earlier, in Kilobytes as the summary now.
QString earlierFile(const LoadedWindow& w)
{
    // Against the tree now (data 1,500, a 2, b 4 Kilobytes), this gives data +24, b -6, gone -3
    // and a +2.
    return writtenFile(w, "earlier.txt",
        summaryFile("Dirvek", "Kilobytes",
            { { q(w.path("data")), "1,476 Kilobytes" }, { q(w.path("data/b")), "10 Kilobytes" },
                { q(w.path("data/gone")), "3 Kilobytes" } }));
}

// Runs Compare With Saved Summary on the file at path and lets examine look
// at the window it opens; the window is closed whatever examine found, so
// that a failed check never leaves the test waiting on it. True when the
// window opened.
bool whileComparing(LoadedWindow& w, const QString& path, const std::function<void(frmCompare*)>& examine)
{
    // An empty path gives an empty list, which the refused-files rows use as a cancelled file
    // dialog.
    w.dialogs.fileNames = path.isEmpty() ? QStringList() : QStringList { path };
    bool opened = false;
    // The single shot is tied to this object, so if no modal window ever runs an event loop, the
    // pending call dies with it when this function returns.
    QObject untilReturn; // a window that never opens leaves no check waiting for a later one
    // The zero timeout fires inside the event loop of whatever modal window the command opens,
    // while trigger() below is still running.
    QTimer::singleShot(0, &untilReturn, [&] {
        if (auto* window = qobject_cast<frmCompare*>(QApplication::activeModalWidget())) {
            opened = true;
            examine(window);
        }
        // Closing whatever modal widget is still active ends its loop, so trigger() can return
        // even after a failed check.
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
    // trigger() returns only once the command and any window it opened are finished, so opened is
    // final here.
    w.ui->mnuSummaryCompare->trigger();
    return opened;
}

QStringList shownColumn(const frmCompare* window, int column)
{
    QStringList cells;
    // Reads the list's model row by row, so the cells come back in the order the list shows them.
    const QAbstractItemModel* rows = window->lstCompare->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        cells << rows->index(row, column).data().toString();
    return cells;
}

QString focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    // Returns an empty name when no widget has focus.
    return focus ? focus->objectName() : QString();
}

void clickHeader(frmCompare* window, int column)
{
    QHeaderView* header = window->lstCompare->header();
    // sectionViewportPosition already allows for horizontal scrolling, so the point is the
    // section's middle in viewport coordinates.
    const QPoint middle(
        header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

} // namespace

class CompareTest : public QObject {
    Q_OBJECT

private slots:
    // An en_US default makes sizes print with comma separators, such as "1,476", which every
    // expected string relies on.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void showsEveryFolderLargestGrowthFirstWithTheTotals()
    {
        LoadedWindow w;
        QVERIFY(!w.ui->mnuSummaryCompare->isEnabled()); // nothing to compare yet
        QVERIFY(summarizeTheTree(w));
        QVERIFY(w.ui->mnuSummaryCompare->isEnabled());
        const QString earlier = earlierFile(w);
        // The count of folder walks is kept so that the later QCOMPARE shows a comparison reads
        // only the saved file and the summary, and walks nothing.
        const int measured = w.measurements();

        QString title, earlierLine, unitLine, totals;
        QList<QStringList> columns;
        QVERIFY(whileComparing(w, earlier, [&](frmCompare* window) {
            title = window->windowTitle();
            earlierLine = window->lblEarlier->text();
            unitLine = window->lblUnit->text();
            totals = window->lblTotals->text();
            // The four columns are folder, earlier size, size now and change.
            for (int column = 0; column < 4; ++column)
                columns << shownColumn(window, column);
        }));
        QCOMPARE(w.dialogs.fileDialogs, QStringList { "Compare With Saved Summary" });
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.measurements(), measured);
        QCOMPARE(title, QStringLiteral("Compare With Saved Summary"));
        QCOMPARE(earlierLine, "Earlier: " + earlier);
        QCOMPARE(unitLine, QStringLiteral("Sizes in Kilobytes."));
        // Largest growth comes first: data +24, a +2, gone -3, b -6. Each folder missing from one
        // side is marked after its path.
        QCOMPARE(columns.value(0),
            QStringList({ q(w.path("data")), q(w.path("data/a")) + " (new)",
                q(w.path("data/gone")) + " (gone)", q(w.path("data/b")) }));
        QCOMPARE(columns.value(1), QStringList({ "1,476 Kilobytes", "", "3 Kilobytes", "10 Kilobytes" }));
        QCOMPARE(columns.value(2), QStringList({ "1,500 Kilobytes", "2 Kilobytes", "", "4 Kilobytes" }));
        QCOMPARE(columns.value(3),
            QStringList({ "+24 Kilobytes", "+2 Kilobytes", "-3 Kilobytes", "-6 Kilobytes" }));
        const std::string data = w.path("data");
        // The level is the number of slashes in data's absolute path plus one; for example, three
        // slashes give level 4, and a, b and gone sit at level 5.
        const int level = static_cast<int>(std::count(data.begin(), data.end(), '/')) + 1;
        QVERIFY2(
            totals.contains(
                QStringLiteral("Level %1: 1,476 Kilobytes -> 1,500 Kilobytes, +24 Kilobytes").arg(level)),
            qPrintable(totals));
        // At the next level down: earlier b 10 + gone 3 = 13, now a 2 + b 4 = 6, so the change is
        // -7.
        QVERIFY2(totals.contains(
                     QStringLiteral("Level %1: 13 Kilobytes -> 6 Kilobytes, -7 Kilobytes").arg(level + 1)),
            qPrintable(totals));
    }

    // Each way of sorting, as the header and the Sort by choice both reach it:
    // the clicks on the column's header from the window's first order, and
    // the folders then shown (sizes compared as numbers, changes with their sign).
    void sortsByEveryColumnBothWays_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("folders");
        // Each entry is a suffix of w.path(""), and markers such as "(new)" follow the path as the
        // list shows them.
        const QStringList data = { "data" }, a = { "data/a (new)" }, b = { "data/b" },
                          gone = { "data/gone (gone)" };
        QTest::newRow("folder A to Z") << "Folder, A to Z" << 0 << 1 << data + a + b + gone;
        QTest::newRow("folder Z to A") << "Folder, Z to A" << 0 << 2 << gone + b + a + data;
        // Missing sizes sort as smallest, so a, absent earlier, comes last here, and gone, absent
        // now, comes last under "Now, largest first".
        QTest::newRow("earlier largest") << "Earlier, largest first" << 1 << 1 << data + b + gone + a;
        QTest::newRow("earlier smallest") << "Earlier, smallest first" << 1 << 2 << a + gone + b + data;
        QTest::newRow("now largest") << "Now, largest first" << 2 << 1 << data + b + a + gone;
        QTest::newRow("now smallest") << "Now, smallest first" << 2 << 2 << gone + a + b + data;
        // Changes compare with their sign: b -6 is the largest shrink, then gone -3, a +2 and data
        // +24.
        QTest::newRow("largest shrink") << "Change, largest shrink first" << 3 << 1 << b + gone + a + data;
        QTest::newRow("largest growth") << "Change, largest growth first" << 3 << 2 << data + a + gone + b;
    }

    void sortsByEveryColumnBothWays()
    {
        QFETCH(QString, choice);
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, folders);
        LoadedWindow w;
        QVERIFY(summarizeTheTree(w));
        const QString earlier = earlierFile(w);
        QStringList expected;
        // For example, "data/b" becomes the fixture's absolute path of data/b.
        for (const QString& folder : folders)
            expected << q(w.path("")) + folder;

        QStringList byHeader, byChoice;
        QString choiceShown;
        QVERIFY(whileComparing(w, earlier, [&](frmCompare* window) {
            // One click on a column gives its first order in the rows above, and a second click
            // reverses it.
            for (int click = 0; click < clicks; ++click)
                clickHeader(window, column);
            byHeader = shownColumn(window, 0);
            choiceShown = window->cboSortBy->currentText();
        }));
        QCOMPARE(byHeader, expected);
        QCOMPARE(choiceShown, choice); // the keyboard's choice follows the header

        // A second window starts from the default order again, so the keyboard path is checked on
        // its own.
        QVERIFY(whileComparing(w, earlier, [&](frmCompare* window) {
            QComboBox* sortBy = window->cboSortBy;
            sortBy->setFocus();
            QTest::keyClick(sortBy, Qt::Key_Home);
            // The loop is bounded by the number of choices, so a choice missing from the box ends
            // the loop instead of looping forever.
            for (int step = 0; step < sortBy->count() && sortBy->currentText() != choice; ++step)
                QTest::keyClick(sortBy, Qt::Key_Down);
            byChoice = shownColumn(window, 0);
        }));
        QCOMPARE(byChoice, expected);
    }

    void copyPutsTheRowsInTheOrderShownOnTheClipboard()
    {
        LoadedWindow w;
        QVERIFY(summarizeTheTree(w));
        const QString earlier = earlierFile(w);
        // The table is tab-separated, each line ends in a newline, and an absent size leaves its
        // cell empty. The rows are in "Now, smallest first" order: gone (nothing now), a 2, b 4,
        // data 1,500.
        const QString table = "Folder\tEarlier\tNow\tChange\n" + q(w.path("data/gone"))
            + "\t3 Kilobytes\t\t-3 Kilobytes\n" + q(w.path("data/a")) + "\t\t2 Kilobytes\t+2 Kilobytes\n"
            + q(w.path("data/b")) + "\t10 Kilobytes\t4 Kilobytes\t-6 Kilobytes\n" + q(w.path("data"))
            + "\t1,476 Kilobytes\t1,500 Kilobytes\t+24 Kilobytes\n";
        QClipboard* clipboard = QGuiApplication::clipboard();
        QString byButton, byKeys;
        QVERIFY(whileComparing(w, earlier, [&](frmCompare* window) {
            clickHeader(window, 2);
            clickHeader(window, 2); // Now, smallest first
            // Clearing first means stale clipboard text from earlier cannot match the expected
            // table.
            clipboard->clear();
            window->cmdCopy->click();
            byButton = clipboard->text();

            clipboard->clear();
            // The window must be active for a key event sent to its handle to reach the focused
            // list.
            QVERIFY(QTest::qWaitForWindowActive(window));
            window->lstCompare->setFocus();
            QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
            byKeys = clipboard->text();
        }));
        QCOMPARE(byButton, table);
        QCOMPARE(byKeys, table); // the whole list, not the one cell the list would copy
    }

    void printPrintsTheComparisonWithTheProgramsPageLayout()
    {
        // pdftotext turns the printed PDF back into text so its words and layout can be checked.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        LoadedWindow w;
        QVERIFY(summarizeTheTree(w));
        const QString earlier = earlierFile(w);
        const QString pdf = q(w.path("comparison.pdf"));
        // Pointing the shared printer at a PDF file lets Print run without a real printer and
        // leaves output to read back.
        sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
        sharedPrinter().setOutputFileName(pdf);
        QVERIFY(whileComparing(w, earlier, [&](frmCompare* window) {
            clickHeader(window, 0); // Folder, A to Z
            window->cmdPrint->click();
        }));
        QCOMPARE(w.dialogs.messages, QStringList());

        QProcess text;
        text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(30000));
        const QString printout = QString::fromUtf8(text.readAllStandardOutput());
        // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after
        // the last one.
        const QStringList pages = printout.split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(QStringLiteral("Dirvek comparison")), qPrintable(printout));
        QVERIFY(pages[0].contains("Earlier: " + earlier));
        QVERIFY(pages[0].contains(QStringLiteral("Sizes in Kilobytes.")));
        QVERIFY(pages[0].contains(QStringLiteral("Page 1")));
        QVERIFY(printout.contains(QStringLiteral("1,476 Kilobytes -> 1,500 Kilobytes, +24 Kilobytes")));
        QStringList folderLines;
        // Only lines naming a path under data are kept, and simplified() collapses the column
        // spacing. The printout puts the change before the folder, in A to Z order.
        for (const QString& line : printout.split('\n')) {
            if (line.contains(q(w.path("data"))))
                folderLines << line.simplified();
        }
        QCOMPARE(folderLines,
            QStringList({ "+24 Kilobytes " + q(w.path("data")),
                "+2 Kilobytes " + q(w.path("data/a")) + " (new)", "-6 Kilobytes " + q(w.path("data/b")),
                "-3 Kilobytes " + q(w.path("data/gone")) + " (gone)" }));
    }

    void refusedFilesAreToldAndOpenNoWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("messages");
        const QString fileProblem = q(kFileProblemMessage);
        // With an empty name, no path is given to the dialog: a cancel shows no message.
        QTest::newRow("cancelled") << QString() << QByteArray() << QStringList();
        QTest::newRow("garbage") << "garbage.txt" << QByteArray("not a summary\r\n\x01\xff\r\n")
                                 << QStringList { q(kNotComparableMessage) };
        // A file saved in sizes on disk cannot be compared with a summary in plain sizes.
        QTest::newRow("the other measure") << "on disk.txt"
                                           << summaryFile("Dirvek sizes on disk", "Kilobytes on disk",
                                                  { { "/srv", "1,476 Kilobytes on disk" } })
                                           << QStringList { q(kMixedMeasuresMessage) };
        // A name with no content is never written, so the path points at nothing; "data" is the
        // fixture's folder.
        QTest::newRow("missing") << "no such file.txt" << QByteArray() << QStringList { fileProblem };
        QTest::newRow("a folder") << "data" << QByteArray()
                                  << QStringList { fileProblem + "\r\n" + q(kNotAFileReason) };
    }

    void refusedFilesAreToldAndOpenNoWindow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        LoadedWindow w;
        QVERIFY(summarizeTheTree(w));
        QString path;
        // Only rows with content get a real file; the others just name a path.
        if (!name.isEmpty())
            path = content.isEmpty() ? q(w.path(name.toUtf8().constData()))
                                     : writtenFile(w, name.toUtf8().constData(), content);
        // The examine callback never runs, because the command must refuse before opening a
        // window.
        QVERIFY(!whileComparing(w, path, [](frmCompare*) {}));
        QCOMPARE(w.dialogs.messages, messages);
    }

    void everyControlIsNamedAndReachedFromTheKeyboard()
    {
        LoadedWindow w;
        QVERIFY(summarizeTheTree(w));
        // The ampersand makes "o" the menu item's access key.
        QCOMPARE(w.ui->mnuSummaryCompare->text(), QStringLiteral("C&ompare With Saved Summary..."));
        QStringList focusOrder;
        QStringList unnamed;
        bool escapeClosed = false;
        QVERIFY(whileComparing(w, earlierFile(w), [&](frmCompare* window) {
            // Only visible controls that can take focus are checked, since only those can be
            // reached from the keyboard.
            for (QWidget* control : window->findChildren<QWidget*>()) {
                if (control->focusPolicy() == Qt::NoFocus || !control->isVisible())
                    continue;
                // A combo box is named after its text by Qt; its caption names it through the label.
                const QString name = qobject_cast<QComboBox*>(control)
                    ? control->accessibleName()
                    : QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
                if (name.isEmpty())
                    unnamed << control->objectName() + " " + control->metaObject()->className();
            }
            QVERIFY(QTest::qWaitForWindowActive(window));
            // Records which control has focus when the window opens, before any Tab.
            focusOrder << focusName();
            // Five Tabs pass through the four other controls and wrap back to the list, which
            // shows that the tab order is a closed cycle.
            for (int tab = 0; tab < 5; ++tab) {
                QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
                focusOrder << focusName();
            }
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            // Read while the window still exists, because whileComparing closes it afterwards
            // either way.
            escapeClosed = !window->isVisible();
        }));
        QCOMPARE(unnamed, QStringList());
        QCOMPARE(focusOrder,
            QStringList({ "lstCompare", "cboSortBy", "cmdCopy", "cmdPrint", "cmdClose", "lstCompare" }));
        QVERIFY(escapeClosed);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CompareTest)
#include "compare_test.moc"
