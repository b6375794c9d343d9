// SPDX-License-Identifier: MIT
// Long and unreadable paths, and drives that come, go or stop answering.
#include "window_fixture.h"

#include "platform/posix/system_calls.h"
#include "platform/size_engine.h"
#include "platform/volumes.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/error_box.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_measure_progress.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

// Folders nested below parent until their path is longer than the system
// lets a single call open; made one level at a time, relative to the last.
std::string makeChainBeyondPathMax(const std::string& parent)
{
    // Each level is created and opened relative to the previous handle, so no single call sees the
    // full path. The loop stops once the path passes 4200 characters or an open fails, and
    // mkdirat's result is ignored. With a 20-character parent, 21 levels of 201 characters reach
    // 4241 and stop.
    const std::string name(200, 'd');
    std::string path = parent;
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
    while (path.size() <= 4200 && fd >= 0) {
        ::mkdirat(fd, name.c_str(), 0755);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        path += "/" + name;
    }
    // Closes the deepest level's handle if it was opened.
    if (fd >= 0)
        ::close(fd);
    return path;
}

// Counts the calls the size engine and the folder listing make.
std::atomic<int> g_fileSystemCalls { 0 };
// The real call table that the counting wrappers forward to. It is filled before the counted table
// is installed.
platform::SystemCalls g_realCalls;

// Counts the call, then forwards it to the real one, so behaviour stays the same.
int countedOpenAt(int dirFd, const char* name, int flags)
{
    ++g_fileSystemCalls;
    return g_realCalls.openAt(dirFd, name, flags);
}

int countedStatAt(int dirFd, const char* name, struct stat* out, int flags)
{
    ++g_fileSystemCalls;
    return g_realCalls.statAt(dirFd, name, out, flags);
}

} // namespace

class PathsAndDrivesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void startingInAFolderThatCannotBeListedShowsOneErrorAndTheWayOut()
    {
        QTemporaryDir tree;
        const std::string parent = std::filesystem::canonical(tree.path().toStdString());
        const std::string deep = makeChainBeyondPathMax(parent);
        const std::string previous = std::filesystem::current_path().string();
        // chdir takes one level at a time too.
        QCOMPARE(::chdir(parent.c_str()), 0);
        // at starts just after the parent and its slash. Each step of 201 skips a 200-character
        // name plus its slash.
        for (std::size_t at = parent.size() + 1; at < deep.size(); at += 201)
            QCOMPARE(::chdir(deep.substr(at, 200).c_str()), 0);

        ScriptedDialogs dialogs;
        setDialogs(&dialogs);
        {
            // Built directly rather than through LoadedWindow, so the window starts in the current
            // folder, which is the deep chain.
            frmMain window;
            window.Load();
            MainControls main(window);
            // Exactly one error comes, carrying ENAMETOOLONG as its code. The listing still holds
            // the open folder at -1 and the root / as its farthest ancestor.
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY(dialogs.messages[0].startsWith(
                QStringLiteral("Unanticipated error! \r\n%1: ").arg(ENAMETOOLONG)));
            QCOMPARE(main.dirListing->list(-1), deep);
            QCOMPARE(main.dirListing->listIndex(), -1);
            QCOMPARE(main.dirListing->list(-main.dirListing->entryCount()), std::string("/"));
            QCOMPARE(main.cboDrive->lineEdit()->cursorPosition(), 0); // the drive line shows its start

            // The user climbs out to the temporary folder.
            for (int index = -1; index >= -main.dirListing->entryCount(); --index) {
                if (main.dirListing->list(index) == parent) {
                    main.dirListing->openRequested(index);
                    break;
                }
            }
            QCOMPARE(main.dirListing->path(), parent);
            QCOMPARE(main.dirListing->listCount(), 1);
            QCOMPARE(dialogs.messages.size(), 1);
        }
        // The dialogs and the current folder are restored before the tree is removed.
        setDialogs(nullptr);
        std::filesystem::current_path(previous);
        // QTemporaryDir cannot remove a tree this deep; rm walks it by handles.
        QCOMPARE(std::system(("rm -rf '" + parent + "'").c_str()), 0);
    }

    void theProgressWindowShowsALongPathOnOneLineOverTheMainWindow()
    {
        LoadedWindow w;
        w.main->show();
        const std::string longPath = "/srv/" + std::string(3000, 'x') + "/end";
        // Sets a 3000-character current folder, then waits for the cancel.
        w.runner().setEngine([longPath](const std::string&, platform::MeasureControl* control) {
            control->progress.setCurrentFolder(longPath);
            while (!control->cancel)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Measurement m;
            m.cancelled = true;
            return Result<Measurement>(m);
        });
        w.forgetKeptSizes();
        QSize size;
        QPoint centre;
        QString shown;
        bool oneLine = false;
        // The callback returns false until the label shows the folder. It then records the
        // window's size, centre and text, and cancels.
        untilTheProgressWindowDoes(w.main.get(), [&](frmMeasureProgress* progress) {
            if (!progress->lblFolder->text().startsWith(QStringLiteral("Reading ")))
                return false;
            size = progress->size();
            centre = progress->frameGeometry().center();
            shown = progress->lblFolder->text();
            // One line means the text has no newline and the label is less than three text lines
            // tall.
            oneLine = !shown.contains('\n')
                && progress->lblFolder->height() < 3 * progress->fontMetrics().height();
            progress->cmdCancel->click();
            return true;
        });
        QVERIFY(w.select(w.path("data/a")));
        QVERIFY(size.isValid());
        QVERIFY(size.width() <= 600);
        QVERIFY(oneLine);
        // The elided path keeps both its start and its end.
        QVERIFY(shown.startsWith(QStringLiteral("Reading /srv/xxx")));
        QVERIFY(shown.endsWith(QStringLiteral("xxx/end")));
        // The progress window's centre must lie within 4 px, measured as Manhattan length, of the
        // main window's centre.
        QVERIFY2((centre - w.main->frameGeometry().center()).manhattanLength() <= 4,
            qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                           .arg(centre.x())
                           .arg(centre.y())
                           .arg(w.main->frameGeometry().center().x())
                           .arg(w.main->frameGeometry().center().y())));
    }

    void anErrorBoxWithAPathBeyondTheLimitFitsTheScreen()
    {
        // nullptr selects the real message box.
        setDialogs(nullptr); // the real message box
        const std::string path = "/srv/" + std::string(5000, 'y');
        QSize size;
        // Runs once the modal box's event loop is running. It records the box's size and closes it
        // so ShowUnanticipatedError returns. If no modal box is found, size stays invalid and the
        // check fails.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            size = box->size();
            box->done(QMessageBox::Ok);
        });
        ShowUnanticipatedError(Error { ENAMETOOLONG, "File name too long (opening folder " + path + ")" });
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(size.isValid());
        QVERIFY2(size.width() <= screen.width() && size.height() <= screen.height(),
            qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    void aDriveMountedWhileTheProgramRunsIsListedAndGoesWhenUnmounted()
    {
        LoadedWindow w;
        QTemporaryDir mountPoint;
        const std::string root = std::filesystem::canonical(mountPoint.path().toStdString());
        // Mounting needs privileges, and without them the test is skipped.
        if (::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("cannot mount a tmpfs here");
        const Drive before = *w.ui->drvDrive->drive();
        const auto listed = [&] {
            for (const Drive& drive : w.ui->drvDrive->drives()) {
                if (drive.root == root)
                    return true;
            }
            return false;
        };
        // The drive list picks up the mount within 3 s without changing the selected drive, and
        // the combo box stays in step with it.
        QTRY_VERIFY_WITH_TIMEOUT(listed(), 3000);
        QCOMPARE(w.ui->cboDrive->count(), w.ui->drvDrive->listCount());
        QCOMPARE(w.ui->drvDrive->drive()->root, before.root); // still the drive of the open folder
        QCOMPARE(w.ui->cboDrive->currentIndex(), w.ui->drvDrive->listIndex());

        QCOMPARE(::umount(root.c_str()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!listed(), 3000);
        QCOMPARE(w.ui->cboDrive->count(), w.ui->drvDrive->listCount());
        QCOMPARE(w.ui->drvDrive->drive()->root, before.root);
    }

    void aDriveMountedDuringAMeasurementIsListedOnceItHasEnded()
    {
        LoadedWindow w;
        // Runs until cancel, so the measurement stays open while the mount is made.
        w.runner().setEngine([](const std::string&, platform::MeasureControl* control) {
            while (!control->cancel)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Measurement cancelled;
            cancelled.cancelled = true;
            return Result<Measurement>(cancelled);
        });
        QTemporaryDir mountPoint;
        const std::string root = std::filesystem::canonical(mountPoint.path().toStdString());
        const auto listed = [&] {
            const std::vector<Drive>& drives = w.ui->drvDrive->drives();
            return std::any_of(drives.begin(), drives.end(), [&](const Drive& d) { return d.root == root; });
        };
        bool mounted = false;
        // A failed check must not leave the mount behind for later tests.
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                ::umount(root.c_str());
        });
        bool listedMeanwhile = false;
        QElapsedTimer sinceMount;
        // The mount table tells of the mount within a few milliseconds; the
        // measurement goes on well past that before it is cancelled.
        untilTheProgressWindowDoes(w.main.get(), [&](frmMeasureProgress* progress) {
            // Mounts on the first call. If mounting fails, it cancels at once and the test skips
            // after select returns.
            if (!mounted) {
                mounted = ::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m") == 0;
                sinceMount.start();
                if (!mounted) {
                    progress->cmdCancel->click();
                    return true;
                }
            }
            // The drive must not appear while the measurement runs. The measurement keeps going
            // for 500 ms after the mount before it is cancelled.
            listedMeanwhile = listedMeanwhile || listed();
            if (sinceMount.elapsed() < 500)
                return false;
            progress->cmdCancel->click();
            return true;
        });
        QVERIFY(w.select(w.path("data/a"))); // measured as it is selected
        if (!mounted)
            QSKIP("cannot mount a tmpfs here");
        QVERIFY(!listedMeanwhile);
        // Once the measurement has ended, the mount is listed within 3 s.
        QTRY_VERIFY_WITH_TIMEOUT(listed(), 3000);
        QCOMPARE(w.ui->cboDrive->count(), w.ui->drvDrive->listCount());
        QCOMPARE(::umount(root.c_str()), 0);
        mounted = false;
        QTRY_VERIFY_WITH_TIMEOUT(!listed(), 3000);
    }

    void aDriveThatStoppedAnsweringFailsAtOnceWithoutAFileSystemCall()
    {
        LoadedWindow w;
        const std::string share = w.path("data/b");
        // Listed as Unknown: its capacity did not come in time at start.
        const Drive drive { share, share, static_cast<int>(DriveType::Unknown), false };
        w.addDrive(drive);
        const SilentDrive silent(share);
        // The drive's space request gives up after 50 ms with ETIMEDOUT.
        QCOMPARE(platform::driveSpace(drive, std::chrono::milliseconds(50)).error().code, ETIMEDOUT);

        // Installs wrappers that count the openAt and statAt calls the engine and the folder
        // listing make.
        g_realCalls = platform::realSystemCalls();
        platform::SystemCalls counted = g_realCalls;
        counted.openAt = countedOpenAt;
        counted.statAt = countedStatAt;
        platform::replaceSystemCalls(counted);
        g_fileSystemCalls = 0;
        const std::optional<int> index = w.indexOf(share);
        QVERIFY(index);
        w.ui->dirListing->openRequested(*index);
        const int calls = g_fileSystemCalls;
        // The real calls are restored before any check, so a failed check cannot leave the counted
        // table in place.
        platform::replaceSystemCalls(g_realCalls);

        // Zero calls: opening the unanswering drive fails with the time-limit message without
        // touching the file system.
        QCOMPARE(calls, 0);
        QCOMPARE(w.dialogs.messages,
            QStringList { QString::fromStdString("The folder " + share
                + " did not answer within the time limit.\r\nThe folder list stays where it was.") });
        QCOMPARE(w.ui->dirListing->path(), w.path("data"));
    }
};

// QTEST_MAIN supplies main, and the moc include serves the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(PathsAndDrivesTest)
#include "paths_and_drives_test.moc"
