// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "platform/folder_list.h"
#include "tests/platform/fault_injection.h"
#include "ui/startup.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_splash.h"
#include "ui/windows/frm_summary_totals.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <filesystem>

using namespace dirvek::ui;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void startShowsTheMainWindowAloneWithTheCurrentFolderMeasured()
    {
        QTemporaryDir folder;
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path().toStdString());
        ScriptedDialogs dialogs;
        setDialogs(&dialogs);

        Main();
        QPointer<frmMain> main = windows().main;
        QVERIFY(main && main->isVisible());
        QCOMPARE(main->windowTitle(), QStringLiteral("Dirvek"));
        QVERIFY(
            main->findChild<QLineEdit*>("txtDirectory")->text().startsWith(QStringLiteral("0 Kilobytes /")));
        QVERIFY(!windows().summaryTotals->isVisible());
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<frmSplash*>(window) || !window->isVisible(), "the splash is gone");
        QVERIFY(dialogs.messages.isEmpty());

        main->close(); // the main window goes, and the windows it owns with it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(main.isNull());
        setDialogs(nullptr);
        std::filesystem::current_path(previous);
    }

    // Started in a folder whose file system stopped answering (through the
    // system-call seam): the window still comes, and says why the folder is not shown.
    void startInAFolderThatDoesNotAnswerStillShowsTheWindow()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("stuck")));
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path((folder.path() + QStringLiteral("/stuck")).toStdString());
        dirvek::platform::forgetSilentFoldersForTesting();
        const dirvek::test::FaultScope seam(
            { { dirvek::test::Fault::Call::readEntries, "stuck", 0, 0, false, true } });
        ScriptedDialogs dialogs;
        setDialogs(&dialogs);

        Main();
        QPointer<frmMain> main = windows().main;
        QVERIFY(main && main->isVisible());
        // Once, in plain words, though the start both lists and measures it.
        const QString stuck = QString::fromStdString(std::filesystem::current_path().string());
        QCOMPARE(dialogs.messages,
            QStringList { "The folder " + stuck
                + " did not answer within the time limit.\r\nThe folder list shows it without its "
                  "subfolders." });
        QVERIFY(
            !main->findChild<QLineEdit*>("txtDirectory")->text().startsWith(QStringLiteral("0 Kilobytes")));

        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setDialogs(nullptr);
        std::filesystem::current_path(previous);
        dirvek::platform::forgetSilentFoldersForTesting();
    }

    // Mounts this user cannot reach, as a container engine's overlays below
    // its root-only folder: made as root by tests/mounts/run_closed_mounts_test.sh,
    // which runs this as an unprivileged user. The window comes without a box,
    // those mounts are no drives of this user's, and the drives after them,
    // such as the mount holding the current folder, are listed with their lines.
    void startWithMountsThisUserCannotReach()
    {
        const QString closed = qEnvironmentVariable("DIRVEK_TEST_CLOSED_FOLDER");
        const QString open = qEnvironmentVariable("DIRVEK_TEST_OPEN_MOUNT");
        if (closed.isEmpty() || open.isEmpty())
            QSKIP("run by tests/mounts/run_closed_mounts_test.sh, as root, which makes the mounts");
        QVERIFY2(!QDir(closed).isReadable(), "run as a user who may not enter the closed folder");
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(open.toStdString());
        ScriptedDialogs dialogs;
        setDialogs(&dialogs);

        Main();
        QPointer<frmMain> main = windows().main;
        QVERIFY(main && main->isVisible());
        QCOMPARE(dialogs.messages, QStringList());
        const auto* drives = main->findChild<DriveListBox*>("drvDrive");
        const auto* lines = main->findChild<QComboBox*>("cboDrive");
        QStringList roots;
        for (const dirvek::Drive& drive : drives->drives())
            roots << QString::fromStdString(drive.root);
        for (const QString& root : roots)
            QVERIFY2(!root.startsWith(closed + "/"), qPrintable(root));
        QVERIFY2(roots.contains(open), qPrintable(roots.join(' ')));
        QCOMPARE(lines->count(), drives->listCount());
        const int openLine = static_cast<int>(roots.indexOf(open));
        QVERIFY2(lines->itemText(openLine).startsWith(open + " (RAM Disk) 512 Kilobytes with "),
            qPrintable(lines->itemText(openLine)));
        QCOMPARE(drives->listIndex(), openLine);
        QVERIFY(main->findChild<QLineEdit*>("txtDirectory")->text().endsWith(" " + open));

        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setDialogs(nullptr);
        std::filesystem::current_path(previous);
    }

    void theSplashShowsTitleVersionAndAnEmptyDescription()
    {
        frmSplash splash;
        QCOMPARE(splash.lblProductName->text(), QStringLiteral("Dirvek"));
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version " DIRVEK_VERSION));
        QCOMPARE(splash.lblDescription->text(), QString());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
