// SPDX-License-Identifier: MIT
// Size and Size on Disk: the folder size line, the summary, its totals, its
// file and the question before a summary of one measure gives way to the other.
#include "window_fixture.h"

#include "ui/windows/frm_main.h"
#include "ui/windows/frm_summary_totals.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The space folder takes on the disk as du counts it, from the st_blocks of
// the folder and of everything below it (the fixture has no hard links), in
// whole Kilobytes as the window rounds them, grouped as the test's locale does.
QString kilobytesOnDisk(const std::string& folder)
{
    const auto blocks = [](const std::filesystem::path& path) {
        struct stat info { };
        return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_blocks) * 512 : 0;
    };
    std::uint64_t bytes = blocks(folder);
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        bytes += blocks(item.path());
    return QLocale().toString(static_cast<qulonglong>((bytes + 512) / 1024)) + " Kilobytes on disk";
}

// The fixture's files are sparse and take no space: this one is written out.
void writeDenseFile(const std::string& path, std::size_t bytes)
{
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(QByteArray(static_cast<qsizetype>(bytes), 'x')), static_cast<qint64>(bytes));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SizeMeasureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void theLineFollowsTheChoiceAtOnceWithoutANewWalk()
    {
        LoadedWindow w;
        writeDenseFile(w.path("data/b/g"), 10'000);
        w.forgetKeptSizes(); // data/b has grown since the start's walk
        QVERIFY(w.select(w.path("data/b")));
        // 4,096 bytes of a sparse file and 10,000 written out.
        const QString length = QStringLiteral("14 Kilobytes ") + q(w.path("data/b"));
        QCOMPARE(w.ui->txtDirectory->text(), length);
        QVERIFY(w.ui->mnuSummarySize->isChecked());
        const int walks = w.measurements();

        w.ui->mnuSummarySizeOnDisk->trigger();
        QCOMPARE(w.ui->txtDirectory->text(), kilobytesOnDisk(w.path("data/b")) + " " + q(w.path("data/b")));
        QVERIFY(w.ui->mnuSummarySizeOnDisk->isChecked());
        QVERIFY(!w.ui->mnuSummarySize->isChecked());
        QVERIFY(w.dialogs.questions.isEmpty()); // an empty summary has nothing to lose

        w.ui->mnuSummarySize->trigger();
        QCOMPARE(w.ui->txtDirectory->text(), length);
        QCOMPARE(w.measurements(), walks);
    }

    // On disk the entries, the totals, the copies and the file all say so,
    // and the file opens back in that measure.
    void aSummaryOnDiskSaysSoEverywhereAndOpensOnDisk()
    {
        LoadedWindow w;
        writeDenseFile(w.path("data/b/g"), 10'000);
        QVERIFY(w.select(w.path("data/b")));
        QVERIFY(w.select(w.path("data"))); // measured again, with the file
        w.ui->mnuSummarySizeOnDisk->trigger();
        w.ui->cmdAddToSummary->click();
        const QString onDisk = kilobytesOnDisk(w.path("data"));
        const QString text = q(w.path("data")) + "\n      " + onDisk + " \n";
        QCOMPARE(w.ui->txtSummary->toPlainText(), text);

        QTimer::singleShot(0, [&] { w.totals->cmdOK->click(); });
        w.ui->cmdTotal->click();
        const QString report = w.totals->report();
        QVERIFY2(report.startsWith("Dirvek sizes on disk\n"), qPrintable(report));
        QVERIFY2(report.contains("\nFolder Level Totals in Kilobytes on disk\n"), qPrintable(report));
        QVERIFY2(report.contains("\nLevel "), qPrintable(report));
        QVERIFY2(report.contains(" = " + onDisk + "\n"), qPrintable(report));

        w.ui->mnuEditCopyAll->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("Dirvek sizes on disk"));

        const QString saved = q(w.path("disk.txt"));
        w.dialogs.fileNames = { saved };
        w.ui->mnuFileSaveAs->trigger();
        QVERIFY(fileBytes(saved).startsWith("Dirvek sizes on disk\r\nVersion "));

        // Later, in the other measure with an empty summary: Open takes the file's.
        w.ui->cmdClearSummary->click();
        w.ui->mnuSummarySize->trigger();
        QVERIFY(w.ui->mnuSummarySize->isChecked());
        w.dialogs.fileNames = { saved };
        w.ui->mnuFileOpen->trigger();
        QCOMPARE(w.ui->txtSummary->toPlainText(), text);
        QVERIFY(w.ui->mnuSummarySizeOnDisk->isChecked());
        QCOMPARE(w.ui->txtDirectory->text(), onDisk + " " + q(w.path("data")));
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // A summary never holds both measures: switching with entries asks, No
    // keeps all as it was, Yes starts a new summary once unsaved work is settled.
    void switchingWithEntriesAsksAndNoKeepsTheSummary()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        const QString lengthText = w.ui->txtSummary->toPlainText();
        const QString lengthLine = w.ui->txtDirectory->text();

        w.dialogs.answer = false;
        w.ui->mnuSummarySizeOnDisk->trigger();
        QCOMPARE(w.dialogs.questions.size(), 1);
        QVERIFY(w.dialogs.questions[0].contains("with the space the files take on the disk?"));
        QCOMPARE(w.ui->txtSummary->toPlainText(), lengthText);
        QCOMPARE(w.ui->txtDirectory->text(), lengthLine);
        QVERIFY(w.ui->mnuSummarySize->isChecked());
        QVERIFY(!w.ui->mnuSummarySizeOnDisk->isChecked());

        // Yes, then Cancel to the question about saving: still nothing lost.
        w.dialogs.answer = true;
        w.dialogs.threeWayAnswer = Dialogs::Answer::Cancel;
        w.ui->mnuSummarySizeOnDisk->trigger();
        QCOMPARE(w.ui->txtSummary->toPlainText(), lengthText);
        QVERIFY(w.ui->mnuSummarySize->isChecked());

        // Yes, and No to saving: a new, empty summary on disk.
        w.dialogs.threeWayAnswer = Dialogs::Answer::No;
        w.ui->mnuSummarySizeOnDisk->trigger();
        QCOMPARE(w.ui->txtSummary->toPlainText(), QString());
        QCOMPARE(w.ui->lblSummary->text(), QStringLiteral("Summary"));
        QVERIFY(w.ui->mnuSummarySizeOnDisk->isChecked());
        QVERIFY(w.ui->txtDirectory->text().contains(" Kilobytes on disk "));
        QCOMPARE(w.dialogs.questions.size(), 5); // three switches asked, two of them also about saving
    }
};

QTEST_MAIN(SizeMeasureTest)
#include "size_measure_test.moc"
