// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "core/text/line_ends.h"
#include "platform/volumes.h"
#include "ui/app_state.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_summary_totals.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

// QString::fromStdString reads the bytes as UTF-8, so native paths can be compared with widget
// text.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// An engine that never finishes on its own: it counts what it "visits"
// until the user cancels.
Result<Measurement> endlessEngine(const std::string&, platform::MeasureControl* control)
{
    // Spins in 5 ms steps and bumps the file count so progress keeps changing. It returns only
    // once the caller sets cancel, and then always with cancelled set.
    while (!control->cancel) {
        control->progress.files += 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Measurement m;
    m.cancelled = true;
    return m;
}

// The real engine, after a pause long enough for the progress window; it
// counts the folders it measured.
struct SlowEngine {
    // Held through shared_ptr so every copy of the engine, including any the runner keeps, records
    // into the one map that the test reads through count().
    std::shared_ptr<std::map<std::string, int>> measured = std::make_shared<std::map<std::string, int>>();
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();

    Result<Measurement> operator()(const std::string& path, platform::MeasureControl* control) const
    {
        {
            // The lock lets count() be read on the test's thread while a measurement calls this
            // operator on another thread.
            std::lock_guard lock(*mutex);
            ++(*measured)[path];
        }
        // Pauses for at most 120 × 10 ms, about 1.2 s, before the real measurement; a cancel ends
        // the pause at once.
        for (int i = 0; i < 120 && !control->cancel; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return platform::measureFolder(path, control);
    }
    int count(const std::string& path) const
    {
        std::lock_guard lock(*mutex);
        // Uses count and at rather than operator[], so asking about an unmeasured path returns 0
        // without adding an entry for it.
        return measured->count(path) ? measured->at(path) : 0;
    }
};

// Maps the fixture's list index to a model row. The model holds entryCount rows, with the
// listCount subfolders last. With 5 entries and 2 subfolders, index 0 is row 3 and index -1 is row
// 2. An unlisted path gives an invalid QModelIndex.
QModelIndex rowOf(LoadedWindow& w, const std::string& path)
{
    const std::optional<int> index = w.indexOf(path);
    if (!index)
        return {};
    FolderListBox* list = w.ui->dirListing;
    return list->model()->index(*index + list->entryCount() - list->listCount(), 0);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The expected texts use US grouping. Tests that switch the default locale set it back to this
    // one.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Load measures the start folder once: its 1,536,000 bytes show as 1,500 Kilobytes. With an
    // empty summary, Total, Save As and toolbar button 2 are disabled. listIndex -1 with a
    // listCount of 2 means the open folder itself is selected above its two subfolders.
    void loadLeavesTheCurrentFolderMeasuredOnceAndAnEmptySummary()
    {
        LoadedWindow w;
        QCOMPARE(w.ui->txtDirectory->text(), QStringLiteral("1,500 Kilobytes ") + q(w.path("data")));
        QCOMPARE(w.measurements(), 1);
        QCOMPARE(w.ui->cboSizeType->currentText(), QStringLiteral("Kilobytes"));
        QCOMPARE(w.ui->cboSizeType->count(), 5);
        QVERIFY(w.ui->chkFolderSize->isChecked());
        QCOMPARE(w.ui->cboDrive->count(), w.ui->drvDrive->listCount());
        QCOMPARE(w.ui->cboDrive->currentIndex(), w.ui->drvDrive->listIndex());
        QVERIFY(w.ui->cboDrive->currentText().startsWith(q(w.ui->drvDrive->drive()->name) + " ("));
        QCOMPARE(w.ui->lblSummary->text(), QStringLiteral("Summary"));
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QVERIFY(!w.document().summaryChanged());
        QVERIFY(w.ui->cboSizeType->isEnabled());
        QVERIFY(!w.ui->cmdTotal->isEnabled());
        QVERIFY(!w.ui->mnuFileSaveAs->isEnabled());
        QVERIFY(!w.ui->toolbarButton(2)->isEnabled());
        QCOMPARE(w.ui->lblVersion->text(), QStringLiteral("Version " DIRVEK_VERSION));
        QCOMPARE(w.ui->dirListing->listIndex(), -1);
        QCOMPARE(w.ui->dirListing->listCount(), 2);
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // Follows nextInFocusChain from cmdQuit for at most 200 steps. It notes an expected control
    // when focus lands on the control itself, on a widget whose focus proxy it is, or, for
    // cboDrive, on one of its children such as its line edit. The order noted must match the list.
    void tabMovesThroughTheControlsInTheirOrder()
    {
        LoadedWindow w;
        MainControls& m = *w.ui;
        const QList<QWidget*> expected { m.cmdQuit, m.cmdAddToSummary, m.cmdClearSummary, m.cboSizeType,
            m.txtSummary, m.drvDrive, m.dirListing, m.chkFolderSize, m.cboDrive, m.txtDirectory,
            m.cmdSummarizeDrive, m.cmdTotal };
        QList<QWidget*> seen;
        QWidget* at = m.cmdQuit;
        for (int step = 0; step < 200 && seen.size() < expected.size(); ++step, at = at->nextInFocusChain()) {
            for (QWidget* control : expected) {
                const bool isControl = at == control || at->focusProxy() == control
                    || (control == m.cboDrive && at->parentWidget() == m.cboDrive);
                // Only the first visit counts, so a chain that wraps round adds no control twice.
                if (isControl && !seen.contains(control))
                    seen << control;
            }
        }
        QCOMPARE(seen, expected);
    }

    // Units run from 0 for bytes to 3 for gigabytes. The 1,536,000-byte folder is 1,500 KB, about
    // 1.46 MB shown as 1, and about 0.0014 GB shown as 0.
    void aUnitChangeRewritesTheLineWithTheLocalesGroupingWithoutMeasuring_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("number");
        QTest::newRow("bytes, English") << "en_US" << 0 << "1,536,000 Bytes";
        QTest::newRow("kilobytes, English") << "en_US" << 1 << "1,500 Kilobytes";
        QTest::newRow("megabytes, English") << "en_US" << 2 << "1 Megabytes";
        QTest::newRow("gigabytes, English") << "en_US" << 3 << "0 Gigabytes";
        QTest::newRow("bytes, German") << "de_DE" << 0 << "1.536.000 Bytes";
        QTest::newRow("kilobytes, German") << "de_DE" << 1 << "1.500 Kilobytes";
    }
    void aUnitChangeRewritesTheLineWithTheLocalesGroupingWithoutMeasuring()
    {
        QFETCH(QString, language);
        QFETCH(int, unit);
        QFETCH(QString, number);
        LoadedWindow w;
        // The locale is switched only around the activation, so the rewrite picks up German
        // grouping while later tests still see US grouping.
        QLocale::setDefault(QLocale(language));
        w.ui->cboSizeType->setCurrentIndex(unit);
        // activated is emitted directly, as a user's pick would emit it, because setCurrentIndex
        // alone does not emit activated.
        w.ui->cboSizeType->activated(w.ui->cboSizeType->currentIndex());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(w.ui->txtDirectory->text(), number + " " + q(w.path("data")));
        QCOMPARE(w.document().style().unitIndex, unit);
        // Still one measurement: the new unit is applied to the size already known.
        QCOMPARE(w.measurements(), 1);
        QVERIFY(w.ui->cboDrive->currentText().contains(w.ui->cboSizeType->currentText()));
    }

    void theCheckBoxClearsTheLineAndTickedAgainMeasuresTheFolderNowSelected()
    {
        LoadedWindow w;
        // Unticking empties the line, and a selection made while the box is unticked measures
        // nothing.
        QTest::mouseClick(w.ui->chkFolderSize, Qt::LeftButton);
        QVERIFY(!w.ui->chkFolderSize->isChecked());
        QCOMPARE(w.ui->txtDirectory->text(), QString());
        QVERIFY(w.select(w.path("data/b")));
        QCOMPARE(w.ui->txtDirectory->text(), QString());
        QCOMPARE(w.measurements(), 1);
        QTest::mouseClick(w.ui->chkFolderSize, Qt::LeftButton);
        // Kept by the start's walk, shown at once, and then checked.
        QCOMPARE(w.ui->txtDirectory->text(), QStringLiteral("4 Kilobytes ") + q(w.path("data/b")));
        // The 4 KB kept for data/b shows at once. QTRY waits until the probe no longer marks that
        // size as kept, and the counters prove the check needed neither a new tree walk nor a
        // measurement.
        QTRY_VERIFY(!w.probe().showsKept());
        QCOMPARE(w.treeWalks(), 1);
        QCOMPARE(w.measurements(), 1);
    }

    void openingASelectedSubfolderDoesNotMeasureItAgain()
    {
        LoadedWindow w;
        // With kept sizes forgotten, selecting data/a measures it, for 2 measurements in all.
        // Opening it afterwards must reuse that result.
        w.forgetKeptSizes();
        QVERIFY(w.select(w.path("data/a")));
        QCOMPARE(w.measurements(), 2);
        w.ui->dirListing->openRequested(w.ui->dirListing->listIndex());
        QCOMPARE(w.ui->dirListing->path(), w.path("data/a"));
        QCOMPARE(w.ui->txtDirectory->text(), QStringLiteral("2 Kilobytes ") + q(w.path("data/a")));
        QCOMPARE(w.measurements(), 2);
    }

    void aDriveRootShowsTheUsedSpaceWithoutWalkingTheDrive()
    {
        LoadedWindow w;
        const Drive drive = *w.ui->drvDrive->drive();
        // Taken before the root is opened. The shown size must lie within 5% of the drive's total
        // of this used figure, and no measurement may run.
        const auto before = platform::driveSpace(drive);
        QVERIFY(before.ok());
        const std::optional<int> rootIndex = w.indexOf(drive.root);
        QVERIFY(rootIndex);
        w.ui->dirListing->openRequested(*rootIndex);
        QCOMPARE(w.ui->dirListing->path(), drive.root);
        QCOMPARE(w.measurements(), 1);
        QVERIFY(w.ui->txtDirectory->text().endsWith(" Kilobytes " + q(drive.root)));
        const double used = double(w.probe().folderSize());
        QVERIFY(std::abs(used - double(before->used)) < 0.05 * double(before->total));
    }

    void aDriveThatCannotBeOpenedLeavesBothListsWhereTheyWere()
    {
        LoadedWindow w;
        const int before = w.ui->drvDrive->listIndex();
        // A drive whose root does not exist. Changing to it must raise exactly one error box and
        // leave both the drive list and the folder list where they were.
        w.addDrive(Drive { "/media/gone", "/media/gone", static_cast<int>(DriveType::Removable) });
        w.ui->drvDrive->setCurrentIndex(w.ui->drvDrive->listCount() - 1);
        w.ui->drvDrive->change();
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].startsWith(QStringLiteral("Unanticipated error! \r\n2: ")));
        QCOMPARE(w.ui->drvDrive->listIndex(), before);
        QCOMPARE(w.ui->dirListing->path(), w.path("data"));
    }

    void aNetworkFolderWhoseServerIsGoneIsReportedInsteadOfWaitedOn()
    {
        LoadedWindow w;
        const std::string share = w.path("data/b");
        // The share is listed as a Network drive. While silent is in scope, opening it must give
        // the time-limit message rather than a wait, and no measurement may start.
        w.addDrive(Drive { share, share, static_cast<int>(DriveType::Network), true });
        const SilentDrive silent(share);
        const std::optional<int> index = w.indexOf(share);
        QVERIFY(index);
        w.ui->dirListing->openRequested(*index);
        // Told in plain words: the program looks for a server that is gone.
        QCOMPARE(w.dialogs.messages,
            QStringList { q("The folder " + share
                + " did not answer within the time limit.\r\n"
                  "The folder list stays where it was.") });
        QCOMPARE(w.ui->dirListing->path(), w.path("data"));
        QCOMPARE(w.measurements(), 1);
    }

    void aVanishedFolderShowsTheErrorBoxAndKeepsTheLine()
    {
        LoadedWindow w;
        const QString before = w.ui->txtDirectory->text();
        // data/b is deleted after the listing was made, so it can still be selected. The error box
        // appears, the line keeps its old text, and the probe's last measured folder stays data.
        std::filesystem::remove_all(w.path("data/b"));
        QVERIFY(w.select(w.path("data/b")));
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].startsWith(QStringLiteral("Unanticipated error! \r\n2: ")));
        QCOMPARE(w.ui->txtDirectory->text(), before);
        QCOMPARE(w.probe().lastMeasured(), w.path("data"));
    }

    void cancellingAMeasurementEmptiesTheLineAndAddAppendsNothing()
    {
        LoadedWindow w;
        int measured = 0;
        // The wrapper counts each measurement the runner starts, while the endless engine waits
        // for the cancel.
        w.runner().setEngine([&](const std::string& path, platform::MeasureControl* control) {
            ++measured;
            return endlessEngine(path, control);
        });
        w.forgetKeptSizes();
        // Set up before the select, so the cancel is ready when the progress window appears during
        // the selection.
        cancelTheProgressWindowWhenItShows(w.main.get());
        QVERIFY(w.select(w.path("data/a")));
        QCOMPARE(w.ui->txtDirectory->text(), QString());
        QCOMPARE(w.probe().lastMeasured(), w.path("data"));
        // The probe still holds the start folder's 1,536,000 bytes, so the cancelled run replaced
        // nothing.
        QCOMPARE(w.probe().folderSize(), 1536000u);
        QVERIFY(w.dialogs.messages.isEmpty());

        // A unit change probes again but starts no measurement.
        QCOMPARE(measured, 1);
        w.ui->cboSizeType->setCurrentIndex(2);
        w.ui->cboSizeType->activated(w.ui->cboSizeType->currentIndex());
        QCOMPARE(measured, 1);
        QCOMPARE(w.ui->txtDirectory->text(), QString());

        // Add measures again (the user asked); cancelled again, it adds nothing.
        cancelTheProgressWindowWhenItShows(w.main.get());
        // Add measures anew. Cancelled again, it must append no text and leave the summary
        // unchanged.
        w.ui->cmdAddToSummary->click();
        QCOMPARE(measured, 2);
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QVERIFY(!w.document().summaryChanged());
    }

    void aDoubleClickOpensAFolderWhoseFirstClickStartedASlowMeasurement()
    {
        LoadedWindow w;
        w.main->show();
        SlowEngine engine;
        // engine's counter is shared through shared_ptr, so count(target) sees the calls made by
        // the engine the runner uses.
        w.runner().setEngine(engine);
        w.forgetKeptSizes();
        const std::string target = w.path("data/a");
        const QModelIndex row = rowOf(w, target);
        QVERIFY(row.isValid());
        // Through the window system's window, as the clicks of a real mouse
        // come: Qt sees both presses and makes the second a double click.
        QWindow* window = w.main->windowHandle();
        // The row's centre is in viewport coordinates. It is mapped to the main window because the
        // clicks are sent to that window's QWindow.
        const QPoint at
            = w.ui->dirListing->viewport()->mapTo(w.main.get(), w.ui->dirListing->visualRect(row).center());

        // The second click comes while the first click's measurement runs.
        // It is sent as soon as the engine has the folder, not after a guessed pause.
        bool highlightedWhileMeasuring = false;
        bool sent = false;
        QTimer measuring;
        // Polled every 5 ms. Once the engine has the folder, the timer records the row's highlight
        // and sends the double click; sent makes sure this happens only once.
        QObject::connect(&measuring, &QTimer::timeout, [&] {
            if (sent || engine.count(target) == 0)
                return;
            sent = true;
            highlightedWhileMeasuring = w.ui->dirListing->selectionModel()->isSelected(row);
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        });
        measuring.start(5);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        // Waits up to 5 s for the double click to open the folder. The engine must have been
        // called only once, so opening reused the first click's measurement.
        QTRY_COMPARE_WITH_TIMEOUT(w.ui->dirListing->path(), target, 5000);
        QVERIFY(highlightedWhileMeasuring);
        QCOMPARE(engine.count(target), 1);
        QCOMPARE(w.ui->txtDirectory->text(), QStringLiteral("2 Kilobytes ") + q(target));
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    void theFolderSizeLineShowsItsStart()
    {
        LoadedWindow w;
        // Narrowed to 60 px so the text is longer than the field. Cursor position 0 means the
        // start of the path stays visible.
        w.ui->txtDirectory->resize(60, w.ui->txtDirectory->height());
        QVERIFY(w.select(w.path("data/b")));
        QCOMPARE(w.ui->txtDirectory->cursorPosition(), 0);
    }

    void statusNotesKeepTheWindowsWidthAndShowTheWholePathInTheirToolTip()
    {
        LoadedWindow w;
        // A 2000-character path that contains a % sequence. The tool tip must hold it unchanged,
        // and the window's minimum width must stay the same.
        const std::string deep = "/srv/p%2q/" + std::string(2000, 'x');
        const std::string partial = w.path("data/a");
        w.runner().setEngine(engineLeavingOut(partial, 2048, 2, deep));
        w.forgetKeptSizes();
        const int widthBefore = w.main->minimumSizeHint().width();
        QVERIFY(w.select(partial));
        QVERIFY(w.ui->sbPanel1->toolTip().contains(q(deep)));
        QVERIFY(w.ui->sbPanel1->toolTip().endsWith(QStringLiteral("13: Permission denied")));
        QCOMPARE(w.main->minimumSizeHint().width(), widthBefore);
    }

    void afterCancelTheStatusBarSaysSo()
    {
        LoadedWindow w;
        // The endless engine runs until the helper cancels it. The status panel then says the
        // folder's size is unknown.
        w.runner().setEngine(endlessEngine);
        w.forgetKeptSizes();
        cancelTheProgressWindowWhenItShows(w.main.get());
        QVERIFY(w.select(w.path("data/a")));
        QCOMPARE(w.ui->sbPanel1->fullText(),
            "Measurement cancelled: the size of " + q(w.path("data/a")) + " is unknown.");
    }

    void theCaptionsShareOneSizeAndStandLevelWithTheirControls()
    {
        LoadedWindow w;
        w.main->show(); // the controls take their places when the window first shows
        MainControls& m = *w.ui;
        // Each caption must match Label1's point size, fit its text within its own width, and
        // share its vertical centre with its control.
        const std::pair<QLabel*, QWidget*> pairs[] = { { m.Label1, m.drvDrive }, { m.Label5, m.cboSizeType },
            { m.Label3, m.cboDrive }, { m.Label4, m.txtDirectory } };
        for (const auto& [caption, control] : pairs) {
            QCOMPARE(caption->font().pointSizeF(), m.Label1->font().pointSizeF());
            QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->width());
            QCOMPARE(caption->geometry().center().y(), control->geometry().center().y());
        }
    }

    void theDriveSummaryDropDownShowsWholeLines()
    {
        LoadedWindow w;
        QComboBox* box = w.ui->cboDrive;
        int widest = 0;
        // The popup list must be wider than the widest item text, so no line is cut.
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
        QVERIFY(box->view()->minimumWidth() > widest);
    }

    void aFolderNamedWithControlCharactersIsShownWithQuestionMarks()
    {
        LoadedWindow w;
        // A name with a newline and a tab. Each of these shows as ? in the line and in the
        // summary, while the real name is the one that gets measured.
        const std::string folder = w.path("data") + "/new\nline\tname";
        QVERIFY(std::filesystem::create_directory(folder));
        w.ui->dirListing->openRequested(-1); // lists the open folder again
        QVERIFY(w.select(folder));
        const QString shown = q(w.path("data")) + "/new?line?name";
        QCOMPARE(w.ui->txtDirectory->text(), "0 Kilobytes " + shown);
        w.ui->cmdAddToSummary->click();
        // The summary entry is the path line followed by the size, indented six spaces and ending
        // with a space.
        QCOMPARE(w.ui->txtSummary->toPlainText(), shown + "\n      0 Kilobytes \n");
        QCOMPARE(w.probe().lastMeasured(), folder); // the real name was measured
    }

    // A real FUSE file system whose folder "stuck" never gives its listing,
    // mounted by tests/fuse/run_desktop_hang_test.sh, which runs this. The
    // program looks for a folder that does not answer: each place that meets
    // one says so in plain words, and what it shows instead.
    void aFolderThatNeverAnswersIsToldInPlainWordsWhereverTheWindowMeetsIt()
    {
        // Empty unless the FUSE script has set it; without it the test is skipped.
        const QString mount = qEnvironmentVariable("DIRVEK_TEST_HUNG_MOUNT");
        if (mount.isEmpty())
            QSKIP(
                "run by tests/fuse/run_desktop_hang_test.sh, which mounts a file system that never answers");
        LoadedWindow w;
        const std::string root = mount.toStdString();
        const std::string stuck = root + "/stuck";
        const auto& drives = w.ui->drvDrive->drives();
        const auto drive = std::find_if(
            drives.begin(), drives.end(), [&](const Drive& listed) { return listed.root == root; });
        QVERIFY(drive != drives.end());
        w.ui->drvDrive->setCurrentIndex(static_cast<int>(drive - drives.begin()));
        // Opening the mount's root must raise no message; only stuck fails to answer.
        w.ui->drvDrive->change(); // its top answers, and so does its space
        QCOMPARE(w.ui->dirListing->path(), root);
        QCOMPARE(w.dialogs.messages, QStringList());

        // The first sentence is common to all three places, and each place adds what it shows
        // instead.
        const QString said = q("The folder " + stuck + " did not answer within the time limit.\r\n");
        w.ui->dirListing->openRequested(*w.indexOf(stuck));
        QCOMPARE(w.dialogs.messages, QStringList { said + "The folder list stays where it was." });
        QCOMPARE(w.ui->dirListing->path(), root);

        const QString line = w.ui->txtDirectory->text();
        QVERIFY(w.select(stuck));
        QCOMPARE(w.dialogs.messages.size(), 2);
        QCOMPARE(w.dialogs.messages.last(), said + "The folder size line is left as it was.");
        QCOMPARE(w.ui->txtDirectory->text(), line);

        w.ui->mnuSummaryMap->trigger(); // of stuck, still the selected folder
        QCOMPARE(w.dialogs.messages.size(), 3);
        QCOMPARE(w.dialogs.messages.last(), said + "No folder map is shown.");
        // None of the messages may fall back to the generic error box.
        for (const QString& message : std::as_const(w.dialogs.messages))
            QVERIFY2(!message.startsWith(QStringLiteral("Unanticipated error!")), qPrintable(message));
    }

    void unreadableSubfoldersAreNamedInTheStatusBar()
    {
        LoadedWindow w;
        const std::string partial = w.path("data/a");
        // The status panel must report the three unread folders and name /secret/place. Selecting
        // data/b then empties it.
        w.runner().setEngine(engineLeavingOut(partial, 4096, 3, "/secret/place"));
        w.forgetKeptSizes();
        QVERIFY(w.select(w.path("data/a")));
        QVERIFY(w.ui->sbPanel1->fullText().contains(QStringLiteral("3 folders could not be read")));
        QVERIFY(w.ui->sbPanel1->fullText().contains(QStringLiteral("/secret/place")));
        QVERIFY(w.select(w.path("data/b")));
        QCOMPARE(w.ui->sbPanel1->fullText(), QString());
    }
};

// QTEST_MAIN supplies main, and the moc include serves the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
