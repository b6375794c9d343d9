// SPDX-License-Identifier: MIT
// Save, Save As, Open, the unsaved-work questions and the clipboard commands.
#include "window_fixture.h"

#include "ui/app_state.h"
#include "ui/desktop/program_end.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_summary_totals.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

// Turns the fixture's std::string paths into QString for comparison with the window's text.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// like an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The three-way question asked by Open, Exit, Quit and closing the window before unsaved work
// would be lost.
const QString kSaveQuestion = QStringLiteral("Would you like to save the Summary Data?");
// The message when Open refuses a file; for what is not a file or is too large, a line with the
// reason follows it.
const QString kFileProblem = QStringLiteral("There was a problem with the file.\r\nIt will not be opened.");

// The state Open and a refused file must leave alone.
struct SummaryState {
    QString text;
    // The summary label: "Summary" until the document has a file, then that file's full path.
    QString name;
    // Whether the document counts its summary as unsaved work.
    bool changed;
    // The unit index of the document's style; 2 is Megabytes, as the round-trip test shows.
    int unit;
    // The defaulted comparison checks all four fields, so a change to any of them fails the checks
    // that use it.
    bool operator==(const SummaryState&) const = default;
};

// Reads each part from the window and its document when called; taken before and after an action,
// equal states show the action changed nothing.
SummaryState stateOf(const LoadedWindow& w)
{
    return { w.ui->txtSummary->toPlainText(), w.ui->lblSummary->text(), w.document().summaryChanged(),
        w.document().style().unitIndex };
}

} // namespace

class SummaryFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Rows: nothing typed, a note with no final line break, and text holding its own line of 60
    // '=', the same as the file's separator line.
    void savedSummariesOpenAgainWithTheirTextUnitAndName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("entries alone") << QString();
        QTest::newRow("a note without a final line break") << QStringLiteral("my note");
        QTest::newRow("non-ASCII and its own separator line")
            << QStringLiteral("Überblick – 東京\n") + QString(60, '=') + QStringLiteral("\nafter");
    }
    void savedSummariesOpenAgainWithTheirTextUnitAndName()
    {
        QFETCH(QString, typed);
        LoadedWindow w;
        // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
        w.ui->cboSizeType->setCurrentIndex(2); // Megabytes
        w.ui->cboSizeType->activated(w.ui->cboSizeType->currentIndex());
        // Two entries: the starting folder, then data/a.
        w.ui->cmdAddToSummary->click();
        QVERIFY(w.select(w.path("data/a")));
        w.ui->cmdAddToSummary->click();
        w.ui->txtSummary->moveCursor(QTextCursor::End);
        w.ui->txtSummary->insertPlainText(typed);
        const QString text = w.ui->txtSummary->toPlainText();

        // A name with no extension, so Save As must add ".txt".
        const QString chosen = q(w.path("sum"));
        w.dialogs.fileNames = { chosen };
        w.ui->mnuFileSaveAs->trigger();
        const QString saved = chosen + ".txt";
        QCOMPARE(w.dialogs.fileDialogs, QStringList { "Save As" });
        QCOMPARE(w.ui->lblSummary->text(), saved);
        // After the save nothing counts as unsaved and Save is disabled until the text changes.
        QVERIFY(!w.document().summaryChanged());
        QVERIFY(!w.ui->mnuFileSave->isEnabled());
        const QByteArray bytes = fileBytes(saved);
        // The header starts with the title, the version and a creation stamp, each line ending in
        // CRLF.
        QVERIFY(bytes.startsWith("Dirvek\r\nVersion " DIRVEK_VERSION "\r\nSummary Created "));
        QVERIFY(bytes.contains("\r\nFolder Level Totals in Megabytes\r\n"));
        // The file ends with the separator, the text with each LF turned into CRLF, and one more
        // CRLF; the "my note" row thus ends in "my note\r\n".
        QVERIFY(bytes.endsWith(
            "\r\n" + QByteArray(60, '=') + "\r\n" + text.toUtf8().replace("\n", "\r\n") + "\r\n"));

        // Later: another unit, an empty summary, then Open.
        w.ui->cmdClearSummary->click();
        // Index 1 differs from the saved unit, so the open below must bring back 2 on its own.
        w.ui->cboSizeType->setCurrentIndex(1);
        w.ui->cboSizeType->activated(w.ui->cboSizeType->currentIndex());
        w.dialogs.fileNames = { saved };
        // No question comes first: the cleared summary has no unsaved work, as the empty question
        // list below confirms.
        w.ui->toolbarButton(1)->trigger(); // the toolbar's Open
        // The text comes back whole, including the third row's own line of 60 '=' after the real
        // separator.
        QCOMPARE(w.ui->txtSummary->toPlainText(), text);
        QCOMPARE(w.document().style().unitIndex, 2);
        QCOMPARE(w.ui->cboSizeType->currentText(), QStringLiteral("Megabytes"));
        QCOMPARE(w.ui->lblSummary->text(), saved);
        QVERIFY(!w.document().summaryChanged());
        QVERIFY(w.dialogs.messages.isEmpty());
        QVERIFY(w.dialogs.questions.isEmpty());
    }

    void saveWritesANamedSummaryAtOnceAndNeverAnEmptyOne()
    {
        LoadedWindow w;
        // Enabled by hand, because the menu leaves it disabled for an empty summary.
        w.ui->mnuFileSaveAs->setEnabled(true); // as a keyboard user could reach it in an empty summary
        w.ui->mnuFileSaveAs->trigger();
        // The refusal comes before any file dialog is shown.
        QCOMPARE(w.dialogs.messages, QStringList { "No data in the Summary Box to be saved" });
        QVERIFY(w.dialogs.fileDialogs.isEmpty());

        w.ui->cmdAddToSummary->click();
        // The folder's name has a dot but "notes" has no extension, so ".txt" is added to the last
        // part.
        const QString path = q(w.path("first.last")) + "/notes";
        std::filesystem::create_directory(w.path("first.last"));
        w.dialogs.fileNames = { path };
        w.ui->mnuFileSave->trigger(); // no name yet: Save As
        QCOMPARE(w.ui->lblSummary->text(), path + ".txt"); // the folder's dot does not count
        // One keystroke is enough to count as unsaved work.
        QTest::keyClicks(w.ui->txtSummary, "x");
        QVERIFY(w.document().summaryChanged());
        w.ui->mnuFileSave->trigger();
        QCOMPARE(w.dialogs.fileDialogs, QStringList { "Save As" }); // no second dialog
        // Saving to the known name writes at once, ending with the typed "x" and CRLF.
        QVERIFY(fileBytes(path + ".txt").endsWith("x\r\n"));
        QVERIFY(!w.document().summaryChanged());
    }

    void openAsksAboutUnsavedWorkAndLosesNothingOnCancel()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        const SummaryState before = stateOf(w);

        // Cancel at the save question: no file dialog and no change.
        w.dialogs.threeWayAnswer = Dialogs::Answer::Cancel;
        w.ui->mnuFileOpen->trigger();
        QCOMPARE(w.dialogs.questions, QStringList { kSaveQuestion });
        QVERIFY(w.dialogs.fileDialogs.isEmpty());
        QVERIFY(stateOf(w) == before);

        // No file name is scripted in this test, so the Save As that Yes leads to is cancelled.
        w.dialogs.threeWayAnswer = Dialogs::Answer::Yes; // then Save As is cancelled: Open stops
        w.ui->mnuFileOpen->trigger();
        QCOMPARE(w.dialogs.fileDialogs, QStringList { "Save As" });
        QVERIFY(stateOf(w) == before);

        // No skips saving and goes on to the Open dialog, which is cancelled for the same reason.
        w.dialogs.threeWayAnswer = Dialogs::Answer::No; // then the Open dialog is cancelled
        w.ui->mnuFileOpen->trigger();
        // The dialog titles pile up across the three attempts.
        QCOMPARE(w.dialogs.fileDialogs, (QStringList { "Save As", "Open" }));
        QVERIFY(stateOf(w) == before);
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // Each row is a file Open must refuse: the title in other case, the title followed by more on
    // its line, no unit line, nothing at all, and bytes that are not text.
    void refusedFilesLeaveTheSummaryAsItWas_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("another title")
            << QByteArray("dirvek\r\nFolder Level Totals in Bytes\r\n" + QByteArray(60, '=') + "\r\nx\r\n");
        QTest::newRow("the title and a blank") << QByteArray("Dirvek more\r\n");
        QTest::newRow("no unit line") << QByteArray("Dirvek\r\n" + QByteArray(60, '=') + "\r\nx\r\n");
        QTest::newRow("empty") << QByteArray();
        // The explicit length of 12 keeps the NUL bytes, which a plain C string would end at.
        QTest::newRow("binary") << QByteArray("Dirvek\0\xff\xfe\r\n\0", 12);
    }
    void refusedFilesLeaveTheSummaryAsItWas()
    {
        QFETCH(QByteArray, content);
        LoadedWindow w;
        // Typed notes are unsaved work, so Open asks; the scripted No lets it go on without
        // saving.
        QTest::keyClicks(w.ui->txtSummary, "my own notes");
        const SummaryState before = stateOf(w);
        const QString path = q(w.path("odd.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        w.dialogs.threeWayAnswer = Dialogs::Answer::No;
        w.dialogs.fileNames = { path };
        w.ui->mnuFileOpen->trigger();
        QCOMPARE(w.dialogs.messages, QStringList { kFileProblem });
        QVERIFY(stateOf(w) == before);

        // A file that is not there at all is refused alike.
        w.dialogs.fileNames = { path + ".gone" };
        // A second message, and still the state from before.
        w.ui->mnuFileOpen->trigger();
        QCOMPARE(w.dialogs.messages.size(), 2);
        QVERIFY(stateOf(w) == before);
    }

    void exitAndCloseAskBeforeUnsavedWorkIsLost()
    {
        LoadedWindow w;
        int exits = 0;
        // Exit and Quit call this counter instead of ending the program, so the test can go on
        // after each.
        setExitProgram([&] { ++exits; });

        w.ui->mnuFileExit->trigger(); // nothing unsaved: at once
        QCOMPARE(exits, 1);
        QVERIFY(w.dialogs.questions.isEmpty());

        QTest::keyClicks(w.ui->txtSummary, "typed, never saved");
        w.dialogs.threeWayAnswer = Dialogs::Answer::Cancel;
        // Cancel at the question: exits stays at 1.
        w.ui->cmdQuit->click();
        QCOMPARE(exits, 1);
        w.main->show();
        // The window is shown so close() goes through its close event; false means the close was
        // refused.
        QVERIFY(!w.main->close()); // closing asks too, and Cancel keeps the window
        QVERIFY(w.main->isVisible());
        // Two questions: Quit's and the close's.
        QCOMPARE(w.dialogs.questions.size(), 2);

        w.dialogs.threeWayAnswer = Dialogs::Answer::Yes; // Save As, cancelled: no exit
        w.ui->cmdQuit->click();
        QCOMPARE(exits, 1);
        // With a name scripted, Save As writes kept.txt and the exit follows.
        w.dialogs.fileNames = { q(w.path("kept")) }; // Save As, written: exit
        w.ui->cmdQuit->click();
        QCOMPARE(exits, 2);
        QVERIFY(fileBytes(q(w.path("kept.txt"))).contains("typed, never saved"));

        // New typing is unsaved again; No exits without saving it.
        QTest::keyClicks(w.ui->txtSummary, " more");
        w.dialogs.threeWayAnswer = Dialogs::Answer::No;
        w.ui->mnuFileExit->trigger();
        QCOMPARE(exits, 3);
        // Puts back the usual program end for later tests.
        setExitProgram(nullptr);
    }

    void aFailedSaveLeavesTheOldFileWhole()
    {
        LoadedWindow w;
        const std::string small = w.path("small");
        std::filesystem::create_directory(small);
        // Mounting a 16 KB tmpfs needs privilege; where it fails the test is skipped.
        if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0)
            QSKIP("cannot mount a small file system here");
        w.ui->cmdAddToSummary->click();
        w.dialogs.fileNames = { q(small + "/sum.txt") };
        w.ui->mnuFileSaveAs->trigger();
        const QByteArray saved = fileBytes(q(small + "/sum.txt"));
        // The first, small summary fits and is saved.
        QVERIFY(!saved.isEmpty());

        // Too big for what is left: the write fails and the old file stays.
        w.ui->txtSummary->moveCursor(QTextCursor::End);
        // 64 KiB of 'x' is four times the file system's 16 KB, so the save cannot complete.
        w.ui->txtSummary->insertPlainText(QString(64 * 1024, 'x'));
        w.ui->mnuFileSave->trigger();
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].startsWith("Unanticipated error! \r\n"));
        QCOMPARE(fileBytes(q(small + "/sum.txt")), saved);
        // One entry in the folder: the failed save left nothing beside the old file.
        QCOMPARE(
            std::distance(std::filesystem::directory_iterator(small), std::filesystem::directory_iterator()),
            1);
        // The unsaved work still counts after the failed save.
        QVERIFY(w.document().summaryChanged());
        ::umount(small.c_str());
    }

    // A Save As that fails leaves the document as it was: its name, and the
    // unsaved work that Exit still asks about.
    void aFailedSaveAsKeepsTheNameAndTheUnsavedWork_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("a summary without a file") << false;
        QTest::newRow("a summary saved before") << true;
    }
    void aFailedSaveAsKeepsTheNameAndTheUnsavedWork()
    {
        QFETCH(bool, named);
        LoadedWindow w;
        int exits = 0;
        setExitProgram([&] { ++exits; });
        w.ui->cmdAddToSummary->click();
        // In the second row a first Save As gives the document a name before the failing one.
        if (named) {
            w.dialogs.fileNames = { q(w.path("first.txt")) };
            w.ui->mnuFileSaveAs->trigger();
        }
        QTest::keyClicks(w.ui->txtSummary, "typed");
        const SummaryState before = stateOf(w);

        // The write fails because the folder does not exist.
        w.dialogs.fileNames = { q(w.path("missing/sum.txt")) }; // a folder that is not there
        w.ui->mnuFileSaveAs->trigger();
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].startsWith("Unanticipated error! \r\n"));
        // Name, text, unit and unsaved state are all as before.
        QVERIFY(stateOf(w) == before);

        w.dialogs.threeWayAnswer = Dialogs::Answer::Cancel;
        w.ui->mnuFileExit->trigger();
        // Exit still asks, so the failed Save As did not clear the unsaved work.
        QCOMPARE(w.dialogs.questions, QStringList { kSaveQuestion });
        QCOMPARE(exits, 0);
        setExitProgram(nullptr);
    }

    // The file dialog asks about the name typed; the name with ".txt" added
    // is asked about before it is written.
    void saveAsAsksBeforeReplacingTheNameWithItsExtension()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        // Contents with a 0xff byte that no summary save would write, so any rewrite shows.
        const QByteArray precious("precious\r\n\xff");
        const QString existing = q(w.path("report.txt"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(precious);
        file.close();
        const QString question = QStringLiteral("report.txt already exists.\r\nDo you want to replace it?");

        // No to replacing brings the dialog back; with the names spent, it is cancelled.
        w.dialogs.answer = false; // No: the dialog again, here cancelled
        w.dialogs.fileNames = { q(w.path("report")) };
        w.ui->mnuFileSaveAs->trigger();
        QCOMPARE(w.dialogs.questions, QStringList { question });
        QCOMPARE(w.dialogs.fileDialogs, (QStringList { "Save As", "Save As" }));
        QCOMPARE(fileBytes(existing), precious);
        // Nothing was saved, so the document keeps no name.
        QCOMPARE(w.ui->lblSummary->text(), QStringLiteral("Summary"));

        // "report" gets No, then "other" is taken and written as other.txt, leaving report.txt
        // alone.
        w.dialogs.fileNames = { q(w.path("report")), q(w.path("other")) }; // No, then another name
        w.ui->mnuFileSaveAs->trigger();
        QCOMPARE(fileBytes(existing), precious);
        QCOMPARE(w.ui->lblSummary->text(), q(w.path("other.txt")));

        w.dialogs.answer = true;
        w.dialogs.fileNames = { q(w.path("report")) };
        w.ui->mnuFileSaveAs->trigger();
        // Three questions now: one from each of the three Save As commands.
        QCOMPARE(w.dialogs.questions, (QStringList { question, question, question }));
        QVERIFY(fileBytes(existing).startsWith("Dirvek\r\n"));
        QCOMPARE(w.ui->lblSummary->text(), existing);

        // Typed in full, the name was the dialog's to ask about.
        w.dialogs.fileNames = { existing };
        // The full name "report.txt" was for the file dialog to ask about, so the program asks
        // nothing more and the count stays at 3.
        w.ui->mnuFileSaveAs->trigger();
        QCOMPARE(w.dialogs.questions.size(), 3);
    }

    void theFileDialogsStartInTheFolderOfTheDocumentOrOfTheLastFile()
    {
        LoadedWindow w;
        std::filesystem::create_directory(w.path("saved"));
        std::filesystem::create_directory(w.path("opened"));
        w.ui->cmdAddToSummary->click();
        w.dialogs.fileNames = { q(w.path("saved/a.txt")) };
        w.ui->mnuFileSaveAs->trigger();
        std::filesystem::copy_file(w.path("saved/a.txt"), w.path("opened/b.txt"));

        w.ui->mnuFileSaveAs->trigger(); // cancelled
        w.ui->mnuSummaryClear->trigger();
        w.dialogs.fileNames = { q(w.path("opened/b.txt")) };
        w.ui->mnuFileOpen->trigger();
        w.ui->mnuFileSaveAs->trigger(); // cancelled
        QCOMPARE(w.dialogs.fileDialogs, (QStringList { "Save As", "Save As", "Open", "Save As" }));
        // The first Save As has no document and no last file, so it gets no folder; after saving
        // it starts in "saved"; Open still starts there after a cancelled Save As; after opening
        // b.txt, Save As starts in "opened".
        QCOMPARE(w.dialogs.fileDialogFolders,
            (QStringList { QString(), q(w.path("saved")), q(w.path("saved")), q(w.path("opened")) }));
    }

    // Files of the Windows build (its code page), of this one (UTF-8, with
    // a folder name that is not) and of an editor that starts its UTF-8 with
    // a byte-order mark open, and go round through Save and Open; Save
    // writes no mark.
    void filesOfBothBuildsOpenAndDamagedTextIsToldOnce_data()
    {
        QTest::addColumn<QByteArray>("start"); // bytes before the title
        QTest::addColumn<QByteArray>("summary"); // the summary part, as bytes on disk
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("told");
        QTest::addColumn<QByteArray>("savedAgain");
        // The bytes that are not UTF-8 are read as the Windows build's code page, as the shown
        // text gives, and saved again as UTF-8.
        QTest::newRow("Windows build") << QByteArray()
                                       << QByteArray("C:\\Gr\xf6\xdf"
                                                     "e \x80\r\n      8 Kilobytes ")
                                       << QStringLiteral("C:\\Größe €\n      8 Kilobytes ") << false
                                       << QByteArray("C:\\Gr\xc3\xb6\xc3\x9f"
                                                     "e \xe2\x82\xac\r\n      8 Kilobytes ");
        // UTF-8 opens as it is and saves back unchanged.
        QTest::newRow("Linux build") << QByteArray()
                                     << QByteArray("/home/Gr\xc3\xb6\xc3\x9f"
                                                   "e\r\n      8 Kilobytes ")
                                     << QStringLiteral("/home/Größe\n      8 Kilobytes ") << false
                                     << QByteArray("/home/Gr\xc3\xb6\xc3\x9f"
                                                   "e\r\n      8 Kilobytes ");
        // The one byte that is not UTF-8 becomes U+FFFD, the message is told, and the save writes
        // that character's UTF-8 bytes.
        QTest::newRow("Linux build, a name that is not UTF-8")
            << QByteArray()
            << QByteArray("/home/Gr\xc3\xb6\xc3\x9f"
                          "e\r\n/srv/caf\xe9\r\n      8 Kilobytes ")
            << QStringLiteral("/home/Größe\n/srv/caf\uFFFD\n      8 Kilobytes ") << true
            << QByteArray("/home/Gr\xc3\xb6\xc3\x9f"
                          "e\r\n/srv/caf\xef\xbf\xbd\r\n      8 Kilobytes ");
        // The byte-order mark is dropped: it is neither shown nor saved again.
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xef\xbb\xbf")
            << QByteArray("/home/Gr\xc3\xb6\xc3\x9f"
                          "e\r\n      8 Kilobytes ")
            << QStringLiteral("/home/Größe\n      8 Kilobytes ") << false
            << QByteArray("/home/Gr\xc3\xb6\xc3\x9f"
                          "e\r\n      8 Kilobytes ");
    }
    void filesOfBothBuildsOpenAndDamagedTextIsToldOnce()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, summary);
        QFETCH(QString, shown);
        QFETCH(bool, told);
        QFETCH(QByteArray, savedAgain);
        LoadedWindow w;
        const QString path = q(w.path("sum.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file: the start bytes, the title, a version line, a blank, the unit line, a blank,
        // the separator, the row's summary and a final CRLF.
        file.write(start + "Dirvek\r\nVersion 1.0.1\r\n\r\nFolder Level Totals in Kilobytes\r\n\r\n"
            + QByteArray(60, '=') + "\r\n" + summary + "\r\n");
        file.close();
        w.dialogs.fileNames = { path };
        w.ui->mnuFileOpen->trigger();
        QCOMPARE(w.ui->txtSummary->toPlainText(), shown);
        QCOMPARE(w.ui->lblSummary->text(), path);
        QCOMPARE(w.dialogs.messages,
            told ? QStringList { QStringLiteral(
                "Some characters in this file are not valid UTF-8 and are shown "
                "as \"\uFFFD\".\r\nIf you save the summary, they are saved that "
                "way.") }
                 : QStringList());

        w.ui->txtSummary->moveCursor(QTextCursor::End);
        // Typing "x" makes the summary unsaved, so Save writes it.
        QTest::keyClicks(w.ui->txtSummary, "x");
        w.ui->mnuFileSave->trigger();
        // The saved file starts with the title itself, so no byte-order mark is written.
        QVERIFY(fileBytes(path).startsWith("Dirvek\r\nVersion "));
        QVERIFY(fileBytes(path).endsWith(QByteArray(60, '=') + "\r\n" + savedAgain + "x\r\n"));
        w.ui->mnuFileOpen->trigger(); // the question is not asked: the summary is saved
        QCOMPARE(w.ui->txtSummary->toPlainText(), shown + "x");
        // The count stays where the first open left it: the file, now saved as valid UTF-8, gives
        // no second message.
        QCOMPARE(w.dialogs.messages.size(), told ? 1 : 0);
    }

    // Open never waits on what the name leads to, and never reads more than
    // the largest summary file; the message says why.
    void openRefusesWhatIsNotAFileOrTooLargeWithoutWaiting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString notAFile = QStringLiteral("It is not a file but a device, a pipe or a folder.");
        // Reading a FIFO that has no writer would block; Open must refuse it before waiting on it.
        QTest::newRow("a link to a FIFO without a writer") << "fifo" << notAFile;
        // /dev/zero never ends, so reading it would never finish.
        QTest::newRow("a link to /dev/zero") << "zero" << notAFile;
        QTest::newRow("above the limit")
            << "large" << QStringLiteral("It is larger than 16 MB, the largest summary file Dirvek opens.");
    }
    void openRefusesWhatIsNotAFileOrTooLargeWithoutWaiting()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        LoadedWindow w;
        const std::string path = w.path("chosen.txt");
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(w.path("fifo").c_str(), 0600), 0);
            std::filesystem::create_symlink(w.path("fifo"), path);
        } else if (kind == "zero") {
            std::filesystem::create_symlink("/dev/zero", path);
        } else {
            // Sparse: its size is what counts, and it is never read.
            std::ofstream(path) << "Dirvek\r\n";
            // 16 MiB plus one byte, just over the limit in the message.
            std::filesystem::resize_file(path, 16 * 1024 * 1024 + 1);
        }
        QTest::keyClicks(w.ui->txtSummary, "my own notes");
        const SummaryState before = stateOf(w);
        w.dialogs.threeWayAnswer = Dialogs::Answer::No;
        w.dialogs.fileNames = { q(path) };
        w.ui->mnuFileOpen->trigger();
        // The refusal, then a CRLF and the row's reason.
        QCOMPARE(w.dialogs.messages, QStringList { kFileProblem + "\r\n" + reason });
        QVERIFY(stateOf(w) == before);
    }

    void theCopyCommandsPutTheirTextsOnTheClipboard()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        QTest::keyClicks(w.ui->txtSummary, "note");
        const QString summary = w.ui->txtSummary->toPlainText();
        QClipboard* clipboard = QGuiApplication::clipboard();

        w.ui->mnuEditCopySummary->trigger();
        QCOMPARE(clipboard->text(), summary); // LF line ends on this system

        // The report as the Summary Totals window shows it.
        QTimer::singleShot(0, [&] { w.totals->cmdOK->click(); });
        w.ui->cmdTotal->click();
        const QString report = w.totals->report();
        // The report as shown uses LF line ends.
        QVERIFY(report.startsWith("Dirvek\nVersion " DIRVEK_VERSION "\n"));
        // Its third line tells the time to the second, which may have moved on.
        const auto afterTheStamp = [](const QString& text) { return text.section('\n', 3); };

        w.ui->mnuEditCopyTotal->trigger();
        QCOMPARE(afterTheStamp(clipboard->text()), afterTheStamp(report));

        w.ui->mnuEditCopyAll->trigger();
        // Copy All is the report, a line of 60 '=' and the summary.
        QCOMPARE(afterTheStamp(clipboard->text()), afterTheStamp(report + QString(60, '=') + "\n" + summary));

        QTextCursor cursor = w.ui->txtSummary->textCursor();
        cursor.setPosition(0);
        // indexOf finds the LF ending the first line; plus 2 selects that line, the LF and one
        // space.
        cursor.setPosition(summary.indexOf("\n      ") + 2, QTextCursor::KeepAnchor);
        w.ui->txtSummary->setTextCursor(cursor);
        w.ui->toolbarButton(6)->trigger(); // the toolbar's Copy: the summary's selection
        QCOMPARE(clipboard->text(), summary.left(summary.indexOf("\n      ") + 2));
    }

    void ctrlCCopiesTheFocusedLinesOwnSelection()
    {
        LoadedWindow w;
        w.main->show();
        // Shown and active so the key event reaches the focused widget through the window.
        QApplication::setActiveWindow(w.main.get());
        w.ui->cmdAddToSummary->click();
        w.ui->txtDirectory->setFocus();
        w.ui->txtDirectory->selectAll();
        // With the folder line focused, Ctrl+C copies that line's own selection.
        QTest::keyClick(w.main->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), w.ui->txtDirectory->text());

        // Anywhere else it is the Copy command: the summary's selection.
        w.ui->txtSummary->selectAll();
        // With a button focused, Ctrl+C is the Copy command, which copies the whole selected
        // summary.
        w.ui->cmdClearSummary->setFocus();
        QTest::keyClick(w.main->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), w.ui->txtSummary->toPlainText());
    }
};

QTEST_MAIN(SummaryFileTest)
#include "summary_file_test.moc"
