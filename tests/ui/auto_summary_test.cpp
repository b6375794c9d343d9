// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "platform/size_engine.h"
#include "platform/volumes.h"
#include "ui/app_state.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_auto_sum.h"
#include "ui/windows/frm_main.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

// Converts a std::string path to a QString, reading its bytes as UTF-8, for comparing with widget
// text.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Creates or truncates the file, then sets its length to size bytes with resize_file, which fills
// the added length with zero bytes.
void writeFile(const std::string& path, std::uintmax_t size)
{
    std::ofstream(path).close();
    std::filesystem::resize_file(path, size);
}

// Builds one summary entry as the window writes it. The path goes on its own line, then six
// spaces, the size text, a space and a newline, e.g. "/x/data/a\n      2 Kilobytes \n".
QString entry(const std::string& path, const QString& size)
{
    return q(path) + "\n      " + size + " \n";
}

// What the user picks in the dialog when it next shows; OK or Cancel.
struct DialogAnswer {
    int scope = 1; // 1 current folder, 0 current drive, -1 all drives
    // Counts from 1; answerTheDialog picks combo index levels - 1.
    int levels = 1;
    // Typed as text into the size box. The threshold rows below read it in kilobytes: "2" leaves
    // out the 2 KB data/a.
    QString threshold = QStringLiteral("0");
    bool ok = true;
};

// Queues a zero-delay timer that fires inside the modal dialog's event loop. It must be queued
// before the click that opens the dialog, since that click returns only once the dialog closes. If
// no frmAutoSum is the active modal widget when it fires, it does nothing.
void answerTheDialog(const DialogAnswer& answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<frmAutoSum*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        (answer.scope == 1          ? dialog->optFolder
                : answer.scope == 0 ? dialog->optDrive
                                    : dialog->optAll)
            ->setChecked(true);
        dialog->cboLevels->setCurrentIndex(answer.levels - 1);
        dialog->txtSize->setPlainText(answer.threshold);
        (answer.ok ? dialog->cmdOK : dialog->cmdCancel)->click();
    });
}

// A tree engine that records what it was asked and gives whatever the test says.
struct FakeTreeEngine {
    struct Call {
        std::string path;
        int depth;
        std::vector<std::string> leftOut;
    };
    // Held through a shared_ptr, so every copy of the engine, such as one the runner may keep,
    // appends to the vector the test reads. The const operator() can append because only the
    // pointer is const.
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
    TreeMeasurement result;

    // Records the path, depth and left-out roots of each call and returns result unchanged. The
    // MeasureControl is ignored.
    Result<TreeMeasurement> operator()(const std::string& path, int depth,
        const std::vector<std::string>& leftOut, platform::MeasureControl*) const
    {
        calls->push_back({ path, depth, leftOut });
        return result;
    }
};

} // namespace

class AutoSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void eachLevelCoversEveryBranchDepthFirst_data()
    {
        QTest::addColumn<int>("levels");
        QTest::newRow("one level") << 1;
        QTest::newRow("two levels") << 2;
        QTest::newRow("three levels") << 3;
    }
    // Builds a small tree, runs Auto Summary on the open folder data with the given depth, and
    // expects entries in depth-first order down to that level.
    void eachLevelCoversEveryBranchDepthFirst()
    {
        QFETCH(int, levels);
        LoadedWindow w;
        // data/a (2 KB) gets a/X/{p, q} and a/y/r; data/b (4 KB) gets b/z.
        for (const char* folder :
            { "data/a/X", "data/a/X/p", "data/a/X/q", "data/a/y", "data/a/y/r", "data/b/z" })
            std::filesystem::create_directory(w.path(folder));
        // The expected totals follow from these files. data/a/X is 1 + 3 = 4 KB and data/a/y is 5
        // KB. data/a is its earlier 2 KB + 4 + 5 = 11 KB, and data/b is 4 + 2 = 6 KB. data goes
        // from 1,500 to 1,500 + 11 = 1,511 KB.
        writeFile(w.path("data/a/X/p/f"), 1024);
        writeFile(w.path("data/a/X/q/f"), 3072);
        writeFile(w.path("data/a/y/r/f"), 5120);
        writeFile(w.path("data/b/z/f"), 2048);
        const std::string lastAdded = w.document().lastAdded();

        answerTheDialog({ 1, levels, "0", true });
        w.ui->cmdSummarizeDrive->click();

        struct Expected {
            const char* folder;
            int level;
            const char* size;
        };
        // Listed depth-first with the base at level 0. Rows deeper than levels are dropped, so
        // levels 1 keeps data, data/a and data/b.
        const Expected all[] = {
            { "data", 0, "1,511 Kilobytes" },
            { "data/a", 1, "11 Kilobytes" },
            { "data/a/X", 2, "4 Kilobytes" },
            { "data/a/X/p", 3, "1 Kilobytes" },
            { "data/a/X/q", 3, "3 Kilobytes" },
            { "data/a/y", 2, "5 Kilobytes" },
            { "data/a/y/r", 3, "5 Kilobytes" },
            { "data/b", 1, "6 Kilobytes" },
            { "data/b/z", 2, "2 Kilobytes" },
        };
        QString expected;
        std::string last;
        // last ends as the final kept folder in this order, e.g. data/b/z for levels 2 or 3.
        for (const Expected& e : all) {
            if (e.level <= levels) {
                expected += entry(w.path(e.folder), e.size);
                last = e.folder;
            }
        }
        QCOMPARE(w.ui->txtSummary->toPlainText(), expected);
        QVERIFY(w.document().summaryChanged());
        QCOMPARE(w.document().lastAdded(), lastAdded); // no Add happened
        QVERIFY(w.dialogs.questions.isEmpty());
        // After the run the list is back on data with no row chosen (-1).
        QCOMPARE(w.ui->dirListing->path(), w.path("data"));
        QCOMPARE(w.ui->dirListing->listIndex(), -1);
        // The line ends on the last folder measured.
        QVERIFY(w.ui->txtDirectory->text().endsWith(" Kilobytes " + q(w.path(last.c_str()))));
        QVERIFY(w.ui->toolbarButton(2)->isEnabled());
    }

    // data/a is exactly 2 KB and data/b 4 KB, and a folder is kept only when strictly above the
    // threshold. By these rows, "1,000" counts as 1 and letters count as 0.
    void theThresholdKeepsOnlyFoldersAboveIt_data()
    {
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<bool>("keepsA"); // data/a: exactly 2 Kilobytes
        QTest::addColumn<bool>("keepsB"); // data/b: 4 Kilobytes
        QTest::newRow("0 keeps every folder above 0 bytes") << "0" << true << true;
        QTest::newRow("exactly equal is left out") << "2" << false << true;
        QTest::newRow("1,000 is 1") << "1,000" << true << true;
        QTest::newRow("letters are 0") << "abc" << true << true;
        QTest::newRow("above every folder") << "4" << false << false;
    }
    void theThresholdKeepsOnlyFoldersAboveIt()
    {
        QFETCH(QString, threshold);
        QFETCH(bool, keepsA);
        QFETCH(bool, keepsB);
        LoadedWindow w;
        answerTheDialog({ 1, 1, threshold, true });
        w.ui->cmdSummarizeDrive->click();
        QString expected = entry(w.path("data"), "1,500 Kilobytes"); // the base folder always
        if (keepsA)
            expected += entry(w.path("data/a"), "2 Kilobytes");
        if (keepsB)
            expected += entry(w.path("data/b"), "4 Kilobytes");
        QCOMPARE(w.ui->txtSummary->toPlainText(), expected);
        // The typed text is kept as entered, even "abc", not its parsed value.
        QCOMPARE(w.autoSum->threshold(), threshold); // kept for the next showing
    }

    // A chosen subfolder becomes the base folder, and the list afterwards returns to data with
    // nothing chosen.
    void aSelectedSubfolderIsTheBaseAndTheListReturnsToTheStart()
    {
        LoadedWindow w;
        QVERIFY(w.select(w.path("data/b")));
        answerTheDialog({ 1, 2, "0", true });
        w.ui->mnuSummaryAuto->trigger();
        // A base folder without subfolders gives its own entry alone.
        QCOMPARE(w.ui->txtSummary->toPlainText(), entry(w.path("data/b"), "4 Kilobytes"));
        QCOMPARE(w.ui->dirListing->path(), w.path("data"));
        QCOMPARE(w.ui->dirListing->listIndex(), -1);
    }

    // Cancel leaves the summary untouched and unchanged. The global settings stay at 1 level and
    // folder scope even though the dialog was set to all drives and 3 levels.
    void cancelInTheDialogChangesNothingAndRestoresTheSettings()
    {
        LoadedWindow w;
        answerTheDialog({ -1, 3, "7", false });
        w.ui->cmdSummarizeDrive->click();
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QVERIFY(!w.document().summaryChanged());
        QVERIFY(blnAutoCancelled);
        QCOMPARE(intAutoLevels, 1);
        QCOMPARE(intAutoScope, 1);

        // The next showing presents the settings in force; the close box cancels too.
        bool folderChosen = false;
        int levelIndex = -1;
        // The threshold stands at the right of its box, also once typed anew.
        bool thresholdAtTheRight = false;
        // Second showing: the timer reads the controls, types "12", measures where the end of the
        // text is drawn, then closes through the close box.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmAutoSum*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            folderChosen = dialog->optFolder->isChecked();
            levelIndex = dialog->cboLevels->currentIndex();
            dialog->txtSize->setPlainText(QStringLiteral("12"));
            QTextCursor end(dialog->txtSize->document());
            end.movePosition(QTextCursor::End);
            // An end cursor past half the viewport width shows right alignment; left-aligned, "12"
            // would end near the left edge.
            thresholdAtTheRight
                = dialog->txtSize->cursorRect(end).x() > dialog->txtSize->viewport()->width() / 2;
            dialog->close();
        });
        w.ui->cmdSummarizeDrive->click();
        QVERIFY(folderChosen);
        QCOMPARE(levelIndex, 0);
        QVERIFY(thresholdAtTheRight);
        QVERIFY(blnAutoCancelled);
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
    }

    // The walk runs until cancelled and the progress window is cancelled once shown. Nothing of
    // that drive is added and no message appears, yet the list still returns to data.
    void cancelDuringTheWalkAppendsNothingOfThatDrive()
    {
        LoadedWindow w;
        w.runner().setTreeEngine(treeEngineUntilCancelled());
        cancelTheProgressWindowWhenItShows(w.main.get());
        QVERIFY(w.select(w.path("data/a")));
        answerTheDialog({ 1, 2, "0", true });
        w.ui->cmdSummarizeDrive->click();
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QVERIFY(!w.document().summaryChanged());
        QCOMPARE(w.ui->dirListing->path(), w.path("data"));
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // Scope 0 walks the drive of the open folder. Scope -1 walks fixed drives only, and each
    // test-made drive is rooted at its own folder.
    void theDriveScopesStartAtDriveRootsAndShowTheirUsedSpace()
    {
        LoadedWindow w;
        FakeTreeEngine engine;
        w.runner().setTreeEngine(engine);
        // Drives of the test's own below the data folder: a fixed, a removable and a CD-ROM one.
        const std::string fixed = w.path("data/a");
        const std::string removable = w.path("data/b");
        const std::string cdRom = w.path("data/b/disc");
        std::filesystem::create_directory(cdRom);
        w.addDrive(Drive { fixed, fixed, static_cast<int>(DriveType::Fixed) });
        w.addDrive(Drive { removable, removable, static_cast<int>(DriveType::Removable) });
        w.addDrive(Drive { cdRom, cdRom, static_cast<int>(DriveType::CdRom) });
        w.ui->cboSizeType->activated(w.ui->cboSizeType->currentIndex()); // the drive lines are built again
        QVERIFY(w.select(w.path("data/b")));

        answerTheDialog({ 0, 1, "0", true });
        w.ui->cmdSummarizeDrive->click();
        // The drive list holds the drive of the open folder data, which is what scope 0 must walk.
        const Drive current = *w.ui->drvDrive->drive();
        // Scope 0 with one level asks the engine exactly once.
        QCOMPARE(engine.calls->size(), std::size_t(1));
        QCOMPARE(engine.calls->at(0).path, current.root); // the open folder's drive, not the selection's
        QVERIFY(w.ui->txtSummary->toPlainText().startsWith(q(current.root) + "\n      "));

        engine.calls->clear();
        w.ui->cmdClearSummary->click();
        answerTheDialog({ -1, 1, "0", true });
        w.ui->cmdSummarizeDrive->click();
        std::vector<std::string> walked;
        for (const FakeTreeEngine::Call& call : *engine.calls)
            walked.push_back(call.path);
        // The fixed drive is walked on its own, while the removable and CD-ROM drives are not
        // walked.
        QVERIFY(std::find(walked.begin(), walked.end(), fixed) != walked.end());
        QVERIFY(std::find(walked.begin(), walked.end(), removable) == walked.end());
        QVERIFY(std::find(walked.begin(), walked.end(), cdRom) == walked.end());
        // The drive holding the fixed one leaves it to its own walk.
        const FakeTreeEngine::Call& holder = *std::find_if(engine.calls->begin(), engine.calls->end(),
            [&](const auto& call) { return call.path == current.root; });
        // The current drive's walk must list the fixed drive's root among the folders it leaves
        // out.
        QVERIFY(std::find(holder.leftOut.begin(), holder.leftOut.end(), fixed) != holder.leftOut.end());
        QCOMPARE(w.ui->dirListing->path(), w.path("data"));
    }

    // The engine reports a whole size of 4096 bytes and 2 unreadable folders. The summary shows
    // the base as 4 Kilobytes, and a single message gives the count and the first unreadable path.
    void foldersThatCouldNotBeReadAreToldAtTheEnd()
    {
        LoadedWindow w;
        FakeTreeEngine engine;
        engine.result.whole.size.length = 4096;
        engine.result.whole.unreadableFolders = 2;
        engine.result.whole.firstUnreadable = w.path("data/a/locked");
        engine.result.folders = { { w.path("data/a/locked"), 1, false, {}, 1 } };
        w.runner().setTreeEngine(engine);
        answerTheDialog({ 1, 1, "0", true });
        w.ui->cmdSummarizeDrive->click();
        QCOMPARE(w.ui->txtSummary->toPlainText(), entry(w.path("data"), "4 Kilobytes"));
        QCOMPARE(w.dialogs.messages,
            QStringList { "Auto Summary could not read 2 folders, the first: " + q(w.path("data/a/locked"))
                + ". The sizes it added leave their contents out." });
    }

    // Sparse files can take a walk past 2^64 - 1 bytes: the entries and the
    // folder size line say so rather than show a wrapped size.
    void sizesPast64BitsSayMoreThan()
    {
        LoadedWindow w;
        FakeTreeEngine engine;
        // 2^64 - 1 bytes over 1024 floors to 2^54 - 1 = 18,014,398,509,481,983, the kilobyte
        // figure shown with "more than".
        engine.result.whole.size.length = 18446744073709551615ULL;
        engine.result.whole.size.length.moreThan = true;
        // data/a is an ordinary 4096 bytes, or 4 Kilobytes, while data/b carries the same flagged
        // maximum as the whole.
        engine.result.folders = { { w.path("data/a"), 1, true, { 4096, 0 }, 0 },
            { w.path("data/b"), 1, true, { { 18446744073709551615ULL, true }, 0 }, 0 } };
        w.runner().setTreeEngine(engine);
        answerTheDialog({ 1, 1, "0", true });
        w.ui->cmdSummarizeDrive->click();
        const QString past = QStringLiteral("more than 18,014,398,509,481,983 Kilobytes");
        QCOMPARE(w.ui->txtSummary->toPlainText(),
            entry(w.path("data"), past) + entry(w.path("data/a"), "4 Kilobytes")
                + entry(w.path("data/b"), past));
        // The line names data/b, the last folder measured, with its flagged size.
        QCOMPARE(w.ui->txtDirectory->text(), past + " " + q(w.path("data/b")));
    }

    // A sparse folder long in length but taking no space: on disk it falls
    // under the threshold, and every entry and the line say "on disk".
    void onDiskTheThresholdAndTheEntriesGoByTheSpaceTaken()
    {
        LoadedWindow w;
        // Switches sizes to space on disk before the run.
        w.ui->mnuSummarySizeOnDisk->trigger();
        FakeTreeEngine engine;
        // 10,737,418,240 bytes is 10 × 1024^3 in length but only 16,384 on disk, so the base entry
        // shows 16 Kilobytes.
        engine.result.whole.size.length = 10'737'418'240;
        engine.result.whole.size.onDisk = 16'384;
        // sparse's onDisk is left at its default, so with threshold 4 it is left out, while
        // small's 8,192 bytes (8 KB) is kept.
        FolderTotal sparse;
        sparse.path = w.path("data/a");
        sparse.size.length = 10'737'418'240;
        FolderTotal small;
        small.path = w.path("data/b");
        small.size.length = 10;
        small.size.onDisk = 8'192;
        engine.result.folders = { sparse, small };
        w.runner().setTreeEngine(engine);
        answerTheDialog({ 1, 1, "4", true });
        w.ui->cmdSummarizeDrive->click();
        QCOMPARE(w.ui->txtSummary->toPlainText(),
            entry(w.path("data"), "16 Kilobytes on disk") + entry(w.path("data/b"), "8 Kilobytes on disk"));
        QCOMPARE(w.ui->txtDirectory->text(), "8 Kilobytes on disk " + q(w.path("data/b")));
    }

    void withMeasuringOffNothingIsAppendedAndTheUserIsTold()
    {
        LoadedWindow w;
        // Clicking the box turns folder measuring off, which blocks Auto Summary.
        QTest::mouseClick(w.ui->chkFolderSize, Qt::LeftButton);
        answerTheDialog({ 1, 1, "0", true });
        w.ui->cmdSummarizeDrive->click();
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].contains("Tick it to run Auto Summary."));
    }
};

// QTEST_MAIN supplies main and runs each private slot, with the data-driven ones once per row.
QTEST_MAIN(AutoSummaryTest)
#include "auto_summary_test.moc"
