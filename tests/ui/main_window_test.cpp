// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "core/line_ends.h"
#include "platform/volumes.h"
#include "ui/app_state.h"
#include "ui/drive_list_box.h"
#include "ui/folder_list_box.h"
#include "ui/frm_main.h"
#include "ui/frm_measure_progress.h"
#include "ui/frm_summary_totals.h"
#include "ui/measurement_runner.h"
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

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// An engine that never finishes on its own: it counts what it "visits"
// until the user cancels.
Result<Measurement> endlessEngine(const std::string&, platform::MeasureControl* control)
{
    while (!control->cancel) {
        control->progress.files += 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Measurement m;
    m.cancelled = true;
    return m;
}

void cancelTheProgressWindowSoon()
{
    QTimer::singleShot(800, [] {
        auto* progress = qobject_cast<frmMeasureProgress*>(QApplication::activeModalWidget());
        if (progress)
            progress->cmdCancel->click();
    });
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void loadLeavesTheCurrentFolderMeasuredOnceAndAnEmptySummary()
    {
        LoadedWindow w;
        QCOMPARE(w.main->txtDirectory->text(), QStringLiteral("1,500 Kilobytes ") + q(w.path("data")));
        QCOMPARE(w.measurements(), 1);
        QCOMPARE(w.main->cboSizeType->currentText(), QStringLiteral("Kilobytes"));
        QCOMPARE(w.main->cboSizeType->count(), 5);
        QVERIFY(w.main->chkFolderSize->isChecked());
        QCOMPARE(w.main->cboDrive->count(), w.main->drvDrive->listCount());
        QCOMPARE(w.main->cboDrive->currentIndex(), w.main->drvDrive->listIndex());
        QVERIFY(w.main->cboDrive->currentText().startsWith(q(w.main->drvDrive->drive()->name) + " ("));
        QCOMPARE(w.main->lblSummary->text(), QStringLiteral("Summary"));
        QCOMPARE(w.main->txtSummary->toPlainText(), QString());
        QVERIFY(!w.main->document().summaryChanged());
        QVERIFY(w.main->cboSizeType->isEnabled());
        QVERIFY(!w.main->cmdTotal->isEnabled());
        QVERIFY(!w.main->mnuFileSaveAs->isEnabled());
        QVERIFY(!w.main->toolbarButton(2)->isEnabled());
        QCOMPARE(w.main->lblVersion->text(), QStringLiteral("Version 1.0.1"));
        QCOMPARE(w.main->dirListing->listIndex(), -1);
        QCOMPARE(w.main->dirListing->listCount(), 2);
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    void tabMovesThroughTheControlsInTheirOrder()
    {
        LoadedWindow w;
        frmMain& m = *w.main;
        const QList<QWidget*> expected{m.cmdQuit,     m.cmdAddToSummary, m.cmdClearSummary, m.cboSizeType,
                                       m.txtSummary,  m.drvDrive,        m.dirListing,      m.chkFolderSize,
                                       m.cboDrive,    m.txtDirectory,    m.cmdSummarizeDrive, m.cmdTotal};
        QList<QWidget*> seen;
        QWidget* at = m.cmdQuit;
        for (int step = 0; step < 200 && seen.size() < expected.size(); ++step, at = at->nextInFocusChain()) {
            for (QWidget* control : expected) {
                const bool isControl = at == control || at->focusProxy() == control
                                       || (control == m.cboDrive && at->parentWidget() == m.cboDrive);
                if (isControl && !seen.contains(control))
                    seen << control;
            }
        }
        QCOMPARE(seen, expected);
    }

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
        QLocale::setDefault(QLocale(language));
        w.main->cboSizeType->setCurrentIndex(unit);
        w.main->cboSizeType_Click();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(w.main->txtDirectory->text(), number + " " + q(w.path("data")));
        QCOMPARE(intSizeType, unit);
        QCOMPARE(w.measurements(), 1);
        QVERIFY(w.main->cboDrive->currentText().contains(w.main->cboSizeType->currentText()));
    }

    void theCheckBoxClearsTheLineAndTickedAgainMeasuresTheFolderNowSelected()
    {
        LoadedWindow w;
        QTest::mouseClick(w.main->chkFolderSize, Qt::LeftButton);
        QVERIFY(!w.main->chkFolderSize->isChecked());
        QCOMPARE(w.main->txtDirectory->text(), QString());
        QVERIFY(w.select(w.path("data/b")));
        QCOMPARE(w.main->txtDirectory->text(), QString());
        QCOMPARE(w.measurements(), 1);
        QTest::mouseClick(w.main->chkFolderSize, Qt::LeftButton);
        QCOMPARE(w.main->txtDirectory->text(), QStringLiteral("4 Kilobytes ") + q(w.path("data/b")));
        QCOMPARE(w.measurements(), 2);
    }

    void openingASelectedSubfolderDoesNotMeasureItAgain()
    {
        LoadedWindow w;
        QVERIFY(w.select(w.path("data/a")));
        QCOMPARE(w.measurements(), 2);
        w.main->dirListing_Change(w.main->dirListing->listIndex());
        QCOMPARE(w.main->dirListing->path(), w.path("data/a"));
        QCOMPARE(w.main->txtDirectory->text(), QStringLiteral("2 Kilobytes ") + q(w.path("data/a")));
        QCOMPARE(w.measurements(), 2);
    }

    void aDriveRootShowsTheUsedSpaceWithoutWalkingTheDrive()
    {
        LoadedWindow w;
        const Drive drive = *w.main->drvDrive->drive();
        const auto before = platform::driveSpace(drive);
        QVERIFY(before.ok());
        const std::optional<int> rootIndex = w.indexOf(drive.root);
        QVERIFY(rootIndex);
        w.main->dirListing_Change(*rootIndex);
        QCOMPARE(w.main->dirListing->path(), drive.root);
        QCOMPARE(w.measurements(), 1);
        QVERIFY(w.main->txtDirectory->text().endsWith(" Kilobytes " + q(drive.root)));
        const double used = double(w.main->probe().folderSize());
        QVERIFY(std::abs(used - double(before->used)) < 0.05 * double(before->total));
    }

    void aDriveThatCannotBeOpenedLeavesBothListsWhereTheyWere()
    {
        LoadedWindow w;
        std::vector<Drive> drives = w.main->drvDrive->drives();
        drives.push_back(Drive{"/media/gone", "/media/gone", static_cast<int>(DriveType::Removable)});
        const int before = w.main->drvDrive->listIndex();
        w.main->drvDrive->setDrives(drives);
        w.main->drvDrive->setListIndexQuietly(before);
        w.main->drvDrive->setCurrentIndex(static_cast<int>(drives.size()) - 1);
        w.main->drvDrive_Change();
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].startsWith(QStringLiteral("Unanticipated error! \r\n2: ")));
        QCOMPARE(w.main->drvDrive->listIndex(), before);
        QCOMPARE(w.main->dirListing->path(), w.path("data"));
    }

    void aNetworkFolderWhoseServerIsGoneIsReportedInsteadOfWaitedOn()
    {
        LoadedWindow w;
        const std::string share = w.path("data/b");
        std::vector<Drive> drives = w.main->drvDrive->drives();
        drives.push_back(Drive{share, share, static_cast<int>(DriveType::Network)});
        const int before = w.main->drvDrive->listIndex();
        w.main->drvDrive->setDrives(drives);
        w.main->drvDrive->setListIndexQuietly(before);
        auto release = std::make_shared<std::atomic<bool>>(false); // outlives the test in the waiting thread
        platform::setSpaceQueryForTesting([share, release](const std::string& root, platform::SpaceFigures&) {
            while (root == share && !*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 0;
        });
        const std::optional<int> index = w.indexOf(share);
        QVERIFY(index);
        w.main->dirListing_Change(*index);
        *release = true;
        platform::setSpaceQueryForTesting(nullptr);
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].startsWith(QStringLiteral("Unanticipated error! \r\n%1: ").arg(ETIMEDOUT)));
        QCOMPARE(w.main->dirListing->path(), w.path("data"));
        QCOMPARE(w.measurements(), 1);
    }

    void aVanishedFolderShowsTheErrorBoxAndKeepsTheLine()
    {
        LoadedWindow w;
        const QString before = w.main->txtDirectory->text();
        std::filesystem::remove_all(w.path("data/b"));
        QVERIFY(w.select(w.path("data/b")));
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].startsWith(QStringLiteral("Unanticipated error! \r\n2: ")));
        QCOMPARE(w.main->txtDirectory->text(), before);
        QCOMPARE(w.main->probe().lastMeasured(), w.path("data"));
    }

    void cancellingAMeasurementEmptiesTheLineAndAddAppendsNothing()
    {
        LoadedWindow w;
        w.main->measurementRunner().setEngine(endlessEngine);
        cancelTheProgressWindowSoon();
        QVERIFY(w.select(w.path("data/a")));
        QCOMPARE(w.main->txtDirectory->text(), QString());
        QCOMPARE(w.main->probe().lastMeasured(), w.path("data"));
        QCOMPARE(w.main->probe().folderSize(), 1536000u);
        QVERIFY(w.dialogs.messages.isEmpty());

        // A unit change probes again but starts no measurement.
        const int measured = w.measurements();
        w.main->cboSizeType->setCurrentIndex(2);
        w.main->cboSizeType_Click();
        QCOMPARE(w.measurements(), measured);
        QCOMPARE(w.main->txtDirectory->text(), QString());

        // Add measures again (the user asked); cancelled again, it adds nothing.
        cancelTheProgressWindowSoon();
        w.main->cmdAddToSummary->click();
        QCOMPARE(w.measurements(), measured + 1);
        QCOMPARE(w.main->txtSummary->toPlainText(), QString());
        QVERIFY(!w.main->document().summaryChanged());
    }

    void unreadableSubfoldersAreNamedInTheStatusBar()
    {
        LoadedWindow w;
        const std::string partial = w.path("data/a");
        w.main->measurementRunner().setEngine([partial](const std::string& path, platform::MeasureControl*) {
            Measurement m;
            m.bytes = 4096;
            if (path != partial)
                return Result<Measurement>(m);
            m.unreadableFolders = 3;
            m.firstUnreadable = "/secret/place";
            m.firstUnreadableError = Error{13, "Permission denied"};
            return Result<Measurement>(m);
        });
        QVERIFY(w.select(w.path("data/a")));
        QVERIFY(w.main->sbPanel1->text().contains(QStringLiteral("3 folders could not be read")));
        QVERIFY(w.main->sbPanel1->text().contains(QStringLiteral("/secret/place")));
        QVERIFY(w.select(w.path("data/b")));
        QCOMPARE(w.main->sbPanel1->text(), QString());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
