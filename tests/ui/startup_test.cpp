// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "ui/frm_main.h"
#include "ui/frm_splash.h"
#include "ui/frm_summary_totals.h"
#include "ui/startup.h"

#include <QApplication>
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
        QVERIFY(main->txtDirectory->text().startsWith(QStringLiteral("0 Kilobytes /")));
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

    void theSplashShowsTitleVersionAndAnEmptyDescription()
    {
        frmSplash splash;
        QCOMPARE(splash.lblProductName->text(), QStringLiteral("Dirvek"));
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 1.0.1"));
        QCOMPARE(splash.lblDescription->text(), QString());
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
