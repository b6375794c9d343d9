// SPDX-License-Identifier: MIT
// The ReadMe viewer and the About box, opened from the Help menu.
#include "window_fixture.h"

#include "platform/text_file.h"
#include "ui/windows/frm_about.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_readme.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace dirvek::ui;

namespace {

// Truncate makes a shorter rewrite replace the whole file rather than leave old bytes behind it,
// as when the ReadMe test writes "second" over "first\r\n". A failed QVERIFY here records the
// failure but returns only from this helper, so the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty string rather than failing, so polling a marker
// file that has not been written yet simply compares unequal until it appears.
QString contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs the Help menu entry and lets inspect look at the window it opens
// modal, then presses that window's OK; the window is closed whatever inspect
// found, so that a failed check never leaves the test waiting on it.
template <typename Window> bool whileOpen(QAction* entry, const std::function<void(Window*)>& inspect)
{
    bool opened = false;
    // A zero timer fires only once an event loop runs, and here that is the modal window's own
    // loop started by trigger, so the lambda runs while that window is the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // qobject_cast gives null when no window or a window of another class is modal; opened
        // then stays false and the caller's QVERIFY fails.
        if (auto* window = qobject_cast<Window*>(modal)) {
            opened = true;
            inspect(window);
            window->cmdOK->click();
        }
        // Whatever is still modal after OK, including a window of the wrong class, is closed so
        // that trigger can return.
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
    // trigger does not return until the modal window closes, so opened is read only after the
    // lambda has run.
    entry->trigger();
    return opened;
}

// Sets PATH for as long as it lives.
class PathSetting {
public:
    // The old PATH is read before it is replaced, and the destructor puts it back.
    explicit PathSetting(const QByteArray& value)
        : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", value);
    }
    ~PathSetting() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

} // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    // Rows cover CR LF and lone CR line ends, both shown as "\n"; a last line without an end still
    // gets one; an empty file shows nothing; the bytes are decoded as UTF-8, so "K\xc3\xb6ln"
    // shows as Köln.
    void readMeShowsTheFileLineByLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("CR LF lines") << QByteArray("Dirvek\r\n\r\nUse it.\r\n")
                                     << QStringLiteral("Dirvek\n\nUse it.\n");
        QTest::newRow("last line without a line end")
            << QByteArray("one\r\ntwo") << QStringLiteral("one\ntwo\n");
        QTest::newRow("lone CR lines") << QByteArray("one\rtwo\r") << QStringLiteral("one\ntwo\n");
        QTest::newRow("UTF-8 text") << QByteArray("K\xc3\xb6ln\r\n") << QStringLiteral("Köln\n");
    }
    void readMeShowsTheFileLineByLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QTemporaryDir folder;
        writeFile(folder.path() + QStringLiteral("/ReadMe.txt"), file);
        frmReadMe viewer(folder.path(), dirvek::platform::readWholeFile);
        QCOMPARE(viewer.txtReadme->toPlainText(), shown);
    }

    void readMeMissingShowsWhereItWasLookedFor_data()
    {
        // Each row leaves no readable "ReadMe.txt": no file at all, a file whose name differs only
        // in case, or a folder of that name, marked by a trailing slash.
        QTest::addColumn<QString>("lying");
        QTest::newRow("no file") << QString();
        QTest::newRow("only a differently spelt name") << QStringLiteral("readme.txt");
        QTest::newRow("a folder of that name") << QStringLiteral("ReadMe.txt/");
    }
    void readMeMissingShowsWhereItWasLookedFor()
    {
        QFETCH(QString, lying);
        QTemporaryDir folder;
        // chopped(1) drops the slash, so "ReadMe.txt/" makes a folder named "ReadMe.txt".
        if (lying.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(folder.path()).mkdir(lying.chopped(1)));
        else if (!lying.isEmpty())
            writeFile(folder.path() + QLatin1Char('/') + lying, "text\r\n");
        frmReadMe viewer(folder.path(), dirvek::platform::readWholeFile);
        // The expected message spells the name "Readme.txt", whatever was actually lying in the
        // folder.
        QCOMPARE(viewer.txtReadme->toPlainText(),
            QStringLiteral("Problems locating and/or reading ") + folder.path()
                + QStringLiteral("/Readme.txt"));
    }

    // Through the menu: a new window each time, reading the file beside the
    // executable afresh, so a change shows and an edit is lost.
    void readMeFromTheMenuReadsTheFileAtEachOpening()
    {
        LoadedWindow w;
        // The viewer opened from the menu reads beside the executable; the scope guard removes the
        // file even when a check returns early.
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/ReadMe.txt");
        writeFile(path, "first\r\n");
        const auto removeFile = qScopeGuard([&] { QFile::remove(path); });

        QString title, shown;
        bool ownedByMain = false, okHasFocus = false;
        // The inspector only records values, because a QVERIFY inside the timer lambda would
        // return from that lambda alone; the checks run after the window has closed. It then
        // overwrites the text so the second opening can show the edit was not kept.
        QVERIFY(whileOpen<frmReadMe>(w.ui->mnuHelpReadme, [&](frmReadMe* viewer) {
            title = viewer->windowTitle();
            ownedByMain = viewer->parentWidget() == w.main.get();
            okHasFocus = viewer->focusWidget() == viewer->cmdOK;
            shown = viewer->txtReadme->toPlainText();
            viewer->txtReadme->setPlainText(QStringLiteral("typed over"));
        }));
        QCOMPARE(title, QStringLiteral("ReadMe"));
        QVERIFY(ownedByMain);
        QVERIFY(okHasFocus);
        QCOMPARE(shown, QStringLiteral("first\n"));

        // This content has no line end, yet it is expected as "second\n", and the earlier "typed
        // over" is gone.
        writeFile(path, "second");
        QVERIFY(whileOpen<frmReadMe>(
            w.ui->mnuHelpReadme, [&](frmReadMe* viewer) { shown = viewer->txtReadme->toPlainText(); }));
        QCOMPARE(shown, QStringLiteral("second\n"));
        QVERIFY(w.dialogs.messages.isEmpty());
        // No frmReadMe child is left behind after two openings.
        QVERIFY(w.main->findChildren<frmReadMe*>().isEmpty());
    }

    // The ReadMe that ships tells of the window the user has: the labels it
    // starts a paragraph with and the menu entries it names are there.
    void theShippedReadMeNamesOnlyWhatTheWindowHas()
    {
        QFile file(QStringLiteral(DIRVEK_SHIPPED_README));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        LoadedWindow w;
        // Strips the mnemonic ampersands, a trailing "..." and surrounding spaces, so "&System
        // Info..." becomes "System Info".
        const auto plain = [](QString caption) {
            caption.remove(QLatin1Char('&'));
            if (caption.endsWith(QStringLiteral("...")))
                caption.chop(3);
            return caption.trimmed();
        };
        QStringList captions;
        // Label texts are kept exactly as they are, colon included, because the paragraph labels
        // matched below end in a colon.
        for (const QLabel* label : w.main->findChildren<QLabel*>())
            captions << label->text();
        for (const QAbstractButton* button : w.main->findChildren<QAbstractButton*>())
            captions << plain(button->text());
        QStringList menuEntries;
        // Builds entries as "Menu > Entry"; a menu "&File" holding "&Open..." would give "File >
        // Open".
        for (const QAction* menu : w.main->menuBar()->actions()) {
            for (const QAction* entry : menu->menu()->actions())
                menuEntries << plain(menu->text()) + QStringLiteral(" > ") + plain(entry->text());
        }

        // A paragraph label is one to four capitalised words ending in a colon and a space, either
        // at the start of the file or after a blank CR LF line; "Summary Map: " at a paragraph
        // start would capture "Summary Map:".
        const QRegularExpression paragraphLabel(
            QStringLiteral("(?:^|\\r\\n\\r\\n)([A-Z][a-z]+(?: [A-Z][a-z]+){0,3}:) "));
        int labels = 0;
        for (auto match = paragraphLabel.globalMatch(text); match.hasNext(); ++labels) {
            const QString label = match.next().captured(1);
            QVERIFY2(captions.contains(label), qPrintable(label));
        }
        // A nonzero count shows the pattern found something, so the loop cannot pass simply
        // because nothing matched, as it would for a file without CR LF blank lines.
        QVERIFY(labels > 0);
        const QRegularExpression menuEntry(
            QStringLiteral("\\b(?:File|Edit|Summary|Help) > [A-Z][A-Za-z]*(?: [A-Z][A-Za-z]*)*"));
        int entries = 0;
        for (auto match = menuEntry.globalMatch(text); match.hasNext(); ++entries) {
            const QString named = match.next().captured(0);
            QVERIFY2(menuEntries.contains(named), qPrintable(named));
        }
        QVERIFY(entries > 0);
    }

    void aboutShowsTitleVersionAndContactLinesAfreshAtEachOpening()
    {
        LoadedWindow w;
        struct Seen {
            QString caption, title, version, description, contacts, sysInfo;
            bool ownedByMain = false, okHasFocus = false;
        };
        // look(first) and look(second) give inspectors that fill separate records. Each inspector
        // overwrites Text1, so the second record shows whether the next opening builds its text
        // afresh.
        const auto look = [&](Seen& seen) {
            return [&](frmAbout* about) {
                seen = { about->windowTitle(), about->lblTitle->text(), about->lblVersion->text(),
                    about->lblDescription->text(), about->Text1->toPlainText(), about->cmdSysInfo->text(),
                    about->parentWidget() == w.main.get(), about->focusWidget() == about->cmdOK };
                about->Text1->setPlainText(QStringLiteral("typed over"));
            };
        };
        Seen first, second;
        QVERIFY(whileOpen<frmAbout>(w.ui->mnuHelpAbout, look(first)));
        QVERIFY(whileOpen<frmAbout>(w.ui->mnuHelpAbout, look(second)));
        // Both openings must show the same thing.
        for (const Seen& seen : { first, second }) {
            QCOMPARE(seen.caption, QStringLiteral("About"));
            QCOMPARE(seen.title, QStringLiteral("Dirvek"));
            QCOMPARE(seen.version, QStringLiteral("Version " DIRVEK_VERSION));
            QCOMPARE(seen.description, QString());
            QCOMPARE(seen.contacts,
                QStringLiteral("Dirvek developers\nExample Town\n"
                               "Web: https://www.example.org/dirvek\n"
                               "Email: dirvek@example.org"));
            QCOMPARE(seen.sysInfo, QStringLiteral("&System Info..."));
            QVERIFY(seen.ownedByMain);
            QVERIFY(seen.okHasFocus);
        }
        QVERIFY(w.main->findChildren<frmAbout*>().isEmpty());
    }

    void systemInfoStartsTheFirstToolOnThePathOrSaysItIsUnavailable_data()
    {
        // "installed" lists fake tools placed in a folder that becomes the whole PATH, and "ran"
        // is the one expected to start. With hardinfo2 and kinfocenter both present, kinfocenter
        // is expected.
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("ran");
        QTest::newRow("none installed") << QStringList() << QString();
        QTest::newRow("hardinfo") << QStringList { QStringLiteral("hardinfo") } << QStringLiteral("hardinfo");
        QTest::newRow("kinfocenter first") << QStringList { QStringLiteral("hardinfo2"),
            QStringLiteral("kinfocenter") } << QStringLiteral("kinfocenter");
    }
    void systemInfoStartsTheFirstToolOnThePathOrSaysItIsUnavailable()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, ran);
        QTemporaryDir tools;
        const QString marker = tools.filePath(QStringLiteral("ran"));
        for (const QString& tool : installed) {
            const QString path = tools.filePath(tool);
            // Each fake tool is a shell script that writes its own name into the marker file;
            // owner execute permission is needed for a PATH lookup to find it.
            writeFile(path, "#!/bin/sh\necho " + tool.toUtf8() + " > '" + marker.toUtf8() + "'\n");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        LoadedWindow w;
        // PATH is replaced only after the window has loaded, so the changed PATH applies to the
        // System Info click, and it is restored when the test ends.
        const PathSetting onlyTheseTools(QFile::encodeName(tools.path()));
        bool stayedOpen = false;
        QVERIFY(whileOpen<frmAbout>(w.ui->mnuHelpAbout, [&](frmAbout* about) {
            about->cmdSysInfo->click();
            // Pressing System Info must leave About as the modal window rather than close or
            // replace it.
            stayedOpen = QApplication::activeModalWidget() == about;
        }));
        QVERIFY(stayedOpen);
        if (ran.isEmpty()) {
            // With no tool found, exactly one message box appears, showing the unavailable text.
            QCOMPARE(w.dialogs.messages, QStringList { kUnavailable });
        } else {
            QVERIFY(w.dialogs.messages.isEmpty());
            // The tool runs as a separate process, so the marker is polled for up to ten seconds;
            // echo adds the trailing newline.
            QTRY_COMPARE_WITH_TIMEOUT(contentOf(marker), ran + QLatin1Char('\n'), 10000);
        }
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
