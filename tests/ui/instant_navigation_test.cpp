// SPDX-License-Identifier: MIT
// A folder below one already walked shows its kept size at once, and is then
// checked by a walk that runs while the window takes input.
#include "window_fixture.h"

#include "core/measure/folder_probe.h"
#include "core/measure/kept_sizes.h"
#include "platform/size_engine.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/windows/frm_folder_map.h"
#include "ui/windows/frm_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

// fromStdString decodes the bytes as UTF-8.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The stream truncates an existing file, so the file ends up holding exactly the given count of
// 'x' bytes.
void writeFile(const std::string& path, std::size_t bytes)
{
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

// Lets the window's events run until ready() holds or a generous time has
// passed; a check is a real walk, slower on a busy machine.
bool waitFor(const std::function<bool()>& ready)
{
    // Polls every 5 ms for up to 20000 ms, then asks ready() once more, so a condition met on the
    // last step still counts.
    for (int waited = 0; waited < 20000 && !ready(); waited += 5)
        QTest::qWait(5);
    return ready();
}

// From now on, each tree walk of w (a check) waits until release is set, as
// a walk of a large tree takes a while.
void holdWalksUntil(LoadedWindow& w, const std::shared_ptr<std::atomic<bool>>& release)
{
    // The current engine is captured before it is replaced, so the wrapper delegates to the real
    // walk. The loop also ends on cancel, so a check that is called off does not hang. The shared
    // flag outlives the caller, which lets a timer set it.
    w.runner().setTreeEngine([release, engine = w.runner().treeEngine()](const std::string& folder, int depth,
                                 const std::vector<std::string>& leftOut, platform::MeasureControl* control) {
        while (!*release && !control->cancel)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return engine(folder, depth, leftOut, control);
    });
}

// The status bar's text.
QString status(const LoadedWindow& w)
{
    // fullText gives the whole text of the status label, not only the part that fits.
    return w.ui->sbPanel1->fullText();
}

} // namespace

class InstantNavigationTest : public QObject {
    Q_OBJECT

private slots:
    // A fixed English (US) locale keeps number and unit text such as "12 Kilobytes" stable on any
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void aFolderBelowAMeasuredOneShowsItsKeptSizeWithoutAWalkAndThenTheCheckedOne()
    {
        // The start walks data once; the later checks are counted separately as tree walks.
        LoadedWindow w; // measured data at its start
        QCOMPARE(w.measurements(), 1);
        // Grown since that walk: the kept number is the old one until the check.
        writeFile(w.path("data/a/g"), 10240);

        QVERIFY(w.select(w.path("data/a")));
        QCOMPARE(w.ui->txtDirectory->text(), q("2 Kilobytes " + w.path("data/a")));
        // The kept 2 KB shows at once, with no walk and no new measurement.
        QVERIFY(w.probe().showsKept());
        QCOMPARE(w.measurements(), 1);
        QCOMPARE(w.treeWalks(), 0);
        QCOMPARE(status(w), q("Checking the size of " + w.path("data/a") + " ..."));
        // Greyed while it is not checked.
        const QColor text = QApplication::palette().color(QPalette::Text);
        // While the number is unchecked, its text colour differs from the palette's normal text
        // colour.
        QCOMPARE_NE(w.ui->txtDirectory->palette().color(QPalette::Text), text);

        QVERIFY(waitFor([&] { return !w.probe().showsKept(); }));
        // 2048 kept bytes plus the 10240 written come to 12288 bytes, shown as 12 Kilobytes.
        QCOMPARE(w.ui->txtDirectory->text(), q("12 Kilobytes " + w.path("data/a")));
        QCOMPARE(status(w), q("The size of " + w.path("data/a") + " is current."));
        QCOMPARE(w.ui->txtDirectory->palette().color(QPalette::Text), text);
        QCOMPARE(w.treeWalks(), 1);
        QCOMPARE(w.measurements(), 1);
        QVERIFY(w.keptSizes().find(w.path("data/a")).has_value());
        // The check also updates the kept store to the checked number.
        QCOMPARE(w.keptSizes().find(w.path("data/a"))->size.length.value, std::uint64_t { 12288 });
    }

    void aFolderRemovedBelowIsDroppedByTheCheck()
    {
        LoadedWindow w;
        std::filesystem::create_directories(w.path("data/a/x"));
        // 2048 + 3072 = 5120 bytes, so data/a becomes 5 Kilobytes once it is checked.
        writeFile(w.path("data/a/x/f"), 3072);
        QVERIFY(w.select(w.path("data/a")));
        QVERIFY(waitFor([&] { return !w.probe().showsKept(); }));
        QCOMPARE(w.ui->txtDirectory->text(), q("5 Kilobytes " + w.path("data/a")));
        QVERIFY(w.keptSizes().find(w.path("data/a/x")).has_value());

        std::filesystem::remove_all(w.path("data/a/x"));
        // Going to data/b first makes the return to data/a a new navigation that shows the kept
        // number.
        QVERIFY(w.select(w.path("data/b")));
        QVERIFY(w.select(w.path("data/a")));
        QCOMPARE(w.ui->txtDirectory->text(), q("5 Kilobytes " + w.path("data/a"))); // kept
        QVERIFY(waitFor([&] { return !w.probe().showsKept(); }));
        // Without x, data/a is back to 2048 bytes, and the check also drops x's kept entry.
        QCOMPARE(w.ui->txtDirectory->text(), q("2 Kilobytes " + w.path("data/a")));
        QVERIFY(!w.keptSizes().find(w.path("data/a/x")).has_value());
    }

    void addWaitsForTheCheckAndAddsTheCheckedNumber()
    {
        LoadedWindow w;
        // Walks are held, so data/b shows its kept 4 KB while the check is running; after the
        // check, 4096 + 4096 bytes make 8 Kilobytes.
        auto release = std::make_shared<std::atomic<bool>>(false);
        holdWalksUntil(w, release);
        writeFile(w.path("data/b/g"), 4096);
        QVERIFY(w.select(w.path("data/b")));
        QCOMPARE(w.ui->txtDirectory->text(), q("4 Kilobytes " + w.path("data/b")));
        // Waits until the runner reports the check of data/b as running, so Add meets a check in
        // progress.
        QVERIFY(waitFor([&] { return w.runner().checking() == w.path("data/b"); }));

        // The release comes from a timer, so the test can only finish if Add keeps events running
        // while it waits for the check.
        QTimer::singleShot(300, [release] { *release = true; });
        w.ui->cmdAddToSummary->click();
        QCOMPARE(w.ui->txtSummary->toPlainText(), q(w.path("data/b") + "\n      8 Kilobytes \n"));
        QCOMPARE(w.treeWalks(), 1); // the check's walk, not one of Add's own
        QCOMPARE(w.measurements(), 1);
        QVERIFY(!w.probe().showsKept());
    }

    void quickClicksThroughKeptFoldersMakeAtMostTwoWalks()
    {
        LoadedWindow w;
        // Alternates between data/a and data/b ten times, 20 ms apart, ending on data/b because
        // the last click number is odd.
        for (int click = 0; click < 10; ++click) {
            QVERIFY(w.select(w.path(click % 2 ? "data/b" : "data/a")));
            QTest::qWait(20);
        }
        QCOMPARE(w.ui->txtDirectory->text(), q("4 Kilobytes " + w.path("data/b")));
        QVERIFY(waitFor([&] { return !w.probe().showsKept(); }));
        QVERIFY2(w.treeWalks() <= 2, qPrintable(QString::number(w.treeWalks())));
        QCOMPARE(w.measurements(), 1);
    }

    void aFolderThatDoesNotAnswerKeepsItsKeptNumberMarkedAsNotChecked()
    {
        LoadedWindow w;
        // Every check fails as a timed-out folder would, with ETIMEDOUT and a message.
        w.runner().setTreeEngine([](const std::string& folder, int, const std::vector<std::string>&,
                                     platform::MeasureControl*) -> Result<TreeMeasurement> {
            return Error { ETIMEDOUT, "The folder " + folder + " did not answer" };
        });
        QVERIFY(w.select(w.path("data/a")));
        QVERIFY(waitFor([&] { return status(w).startsWith("Could not check the size of "); }));
        QCOMPARE(w.ui->txtDirectory->text(), q("2 Kilobytes " + w.path("data/a")));
        QVERIFY(w.probe().showsKept());
        QVERIFY(w.ui->txtDirectory->toolTip().contains("not checked"));
        QVERIFY(w.dialogs.messages.isEmpty()); // nobody asked: no box
    }

    void aKeptFolderThatStopsAnsweringKeepsItsNumberMarkedAsNotChecked()
    {
        // Both variables come from the script named below; without them the test is skipped.
        const QString mount = qEnvironmentVariable("DIRVEK_TEST_HUNG_MOUNT");
        const QString stop = qEnvironmentVariable("DIRVEK_TEST_HANG_STOP");
        if (mount.isEmpty() || stop.isEmpty())
            QSKIP("run by tests/fuse/run_desktop_hang_test.sh, which mounts a file system that stops "
                  "answering");
        LoadedWindow w;
        const std::string root = mount.toStdString();
        const std::string later = root + "/later";
        const std::string inner = later + "/inner";
        const auto& drives = w.ui->drvDrive->drives();
        const auto drive = std::find_if(
            drives.begin(), drives.end(), [&](const Drive& listed) { return listed.root == root; });
        QVERIFY(drive != drives.end());
        // Choosing the drive's index and then calling change() moves the listing onto the mounted
        // file system.
        w.ui->drvDrive->setCurrentIndex(static_cast<int>(drive - drives.begin()));
        w.ui->drvDrive->change();
        w.ui->dirListing->openRequested(*w.indexOf(later)); // measured while it answers
        QCOMPARE(w.ui->dirListing->path(), later);
        QVERIFY(w.keptSizes().find(inner).has_value());

        // Writing the stop file makes the mount stop answering inner's listing from now on.
        std::ofstream(stop.toStdString()) << "stop\n"; // from now on inner's listing never comes
        QVERIFY(w.select(inner));
        const QString kept = w.ui->txtDirectory->text();
        QCOMPARE(kept, q("2 Kilobytes " + inner));
        QVERIFY(waitFor([&] { return status(w).startsWith("Could not check the size of "); }));
        // The failed check leaves the kept number in place.
        QCOMPARE(w.ui->txtDirectory->text(), kept);
        QVERIFY(w.probe().showsKept());
        QVERIFY(w.ui->txtDirectory->toolTip().contains("not checked"));
        QCOMPARE(w.dialogs.messages, QStringList()); // nobody asked for the check: no box
    }

    void uncheckedTheLineShowsNothingAndNoCheckRuns()
    {
        LoadedWindow w;
        // Clicking the check box turns the folder size line off.
        w.ui->chkFolderSize->click();
        QVERIFY(w.select(w.path("data/a")));
        // Gives any check that would start 400 ms to show itself.
        QTest::qWait(400);
        QCOMPARE(w.ui->txtDirectory->text(), QString());
        QCOMPARE(w.treeWalks(), 0);
    }

    void theMapOfAKeptFolderOpensWithoutAWalkAndThenChecksItself()
    {
        LoadedWindow w;
        writeFile(w.path("data/b/g"), 4096); // grown since the start's walk
        // data/b is grown and checked first, so its kept number is already current before the map
        // opens.
        QVERIFY(w.select(w.path("data/b")));
        QVERIFY(waitFor([&] { return !w.probe().showsKept(); }));
        QVERIFY(w.select(w.path("data")));
        const int walksBefore = w.treeWalks();
        writeFile(w.path("data/a/g"), 8192); // grown since: the map's check finds it
        // The check waits until the map has been seen as it opened.
        auto release = std::make_shared<std::atomic<bool>>(false);
        holdWalksUntil(w, release);
        QString noteAtOpen, noteChecked;
        bool changed = false;
        QTimer poll;
        poll.setInterval(10);
        // The first time the map is seen, its note is recorded and the held walk is released; the
        // next change of the note is taken as the check's result and closes the map.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<frmFolderMap*>(QApplication::activeModalWidget());
            if (!window)
                return;
            if (noteAtOpen.isEmpty()) {
                noteAtOpen = window->lblChosen->fullText();
                *release = true;
                return;
            }
            if (window->lblChosen->fullText() != noteAtOpen) {
                noteChecked = window->lblChosen->fullText();
                changed = true;
                poll.stop();
                window->close();
            }
        });
        poll.start();
        // A safety close after 20 s lets trigger return even if the note never changes.
        QTimer::singleShot(20000, [] {
            if (QWidget* window = QApplication::activeModalWidget())
                window->close();
        });
        w.ui->mnuSummaryMap->trigger();
        QCOMPARE(noteAtOpen, QStringLiteral("Sizes kept from an earlier walk; being checked ..."));
        QVERIFY(changed);
        QCOMPARE(noteChecked, QString()); // checked, and nothing left out
        QCOMPARE(w.treeWalks(), walksBefore + 1); // the check alone
        // data/a's kept size becomes its original 2048 bytes plus the 8192 written after data/b
        // was checked.
        QCOMPARE(w.keptSizes().find(w.path("data/a"))->size.length.value, std::uint64_t { 2048 + 8192 });
    }
};

QTEST_MAIN(InstantNavigationTest)
#include "instant_navigation_test.moc"
