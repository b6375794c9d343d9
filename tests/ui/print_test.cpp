// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "ui/commands/print_command.h"
#include "ui/desktop/dialogs.h"
#include "ui/desktop/printer_setup.h"
#include "ui/windows/frm_main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace dirvek::ui;

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    // Every test starts from US English, so paper size and number grouping do not depend on the
    // machine; the paper-size test changes the default and puts back the one it found.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void aPrintoutHasTheHeaderOnEveryPageAndNumbersItsPages()
    {
        // The check reads the PDF back as text through pdftotext, so without that tool the test is
        // skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        // Enough lines for three pages, and one line too long for the paper.
        QString notes;
        // Ninety short lines, each a line of print, are enough to need at least the three pages
        // checked below.
        for (int i = 1; i <= 90; ++i)
            notes += QStringLiteral("note %1\n").arg(i);
        // One line of 121 characters, 60 'w', a space and 60 'z', too wide for the paper; the
        // check for the 60 'z' in one piece below expects it broken at the space.
        notes += QString(60, 'w') + " " + QString(60, 'z') + "\n";
        // The cursor goes to the end first, so the notes follow the entry instead of landing
        // wherever the cursor sat.
        w.ui->txtSummary->moveCursor(QTextCursor::End);
        w.ui->txtSummary->insertPlainText(notes);

        const QString pdf = QString::fromStdString(w.path("printout.pdf"));
        // The test sets PDF output and a file name on the shared printer, and the Print that
        // follows writes into that file instead of a device.
        QPrinter& printer = sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w.ui->toolbarButton(4)->trigger(); // the toolbar's Print
        // No message means the printout went through, unlike the failures provoked in the next
        // tests.
        QVERIFY(w.dialogs.messages.isEmpty());

        QProcess text;
        // "-layout" keeps each page's lines as laid out, and "-" sends the text to standard output
        // instead of a file.
        text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        // Waits up to 30 seconds; a timeout returns false and fails the test.
        QVERIFY(text.waitForFinished(30000));
        // pdftotext ends each page with a form feed, so splitting on '\f' gives one string per
        // page; SkipEmptyParts drops the empty piece after the last one.
        const QStringList pages
            = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        // Each page, not only the first, must carry the header lines, and page i counted from zero
        // must read "Page i+1", so the third page reads "Page 3".
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages[i];
            QVERIFY(page.contains(QStringLiteral("Dirvek")));
            QVERIFY(page.contains(QStringLiteral("Version " DIRVEK_VERSION)));
            QVERIFY(page.contains(QStringLiteral("Folder Level Totals in Kilobytes")));
            QVERIFY2(page.contains(QStringLiteral("Page %1").arg(i + 1)), qPrintable(page));
        }
        // Joined without separators, the checks below need not know on which page a piece landed.
        const QString all = pages.join(QString());
        QVERIFY(all.contains(QString(30, '='))); // the separator line, wrapped on narrow paper
        // The last note shows the text was printed to its end, across the page breaks.
        QVERIFY(all.contains(QStringLiteral("note 90")));
        QVERIFY(all.contains(QString(60, 'z'))); // the long line's second piece
    }

    void withoutAPrinterThePrintoutFailsWithItsMessage()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        QPrinter& printer = sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The file lies in a folder that does not exist, so the write fails and exactly the one
        // message must follow.
        printer.setOutputFileName(QString::fromStdString(w.path("no/such/folder/printout.pdf")));
        w.ui->mnuFilePrint->trigger();
        QCOMPARE(w.dialogs.messages, QStringList { "There was a problem printing." });
    }

    void afterAFailedPrintoutTheNextOneStartsClean()
    {
        LoadedWindow w;
        w.ui->cmdAddToSummary->click();
        // As on a machine with no printer: a PDF printer with no file to write.
        sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
        // An empty output file name gives the PDF printer nowhere to write.
        sharedPrinter().setOutputFileName(QString());
        w.ui->mnuFilePrint->trigger();
        QCOMPARE(w.dialogs.messages, QStringList { "There was a problem printing." });

        // The user then picks a file, as in Printer Setup: the printout comes.
        const QString pdf = QString::fromStdString(w.path("printout.pdf"));
        sharedPrinter().setOutputFileName(pdf);
        // The printer keeps the new name even after the failed printout.
        QCOMPARE(sharedPrinter().outputFileName(), pdf);
        w.ui->mnuFilePrint->trigger();
        // Still only the first failure's message: the second printout added none.
        QCOMPARE(w.dialogs.messages.size(), 1);
        // A non-empty file shows the printout was written once a name was set.
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void printerSetupShowsThePrinterDialog()
    {
        LoadedWindow w;
        w.ui->mnuFilePrinterSetup->trigger();
        // The scripted dialogs record one printer dialog, titled "Page Setup".
        QCOMPARE(w.dialogs.printerDialogs, QStringList { "Page Setup" });
    }

    // The real printer dialog, as the program shows it (no scripted dialogs).
    void printerSetupsAcceptButtonReadsOkAndPrintsNothing()
    {
        LoadedWindow w;
        // Without scripted dialogs the program shows Qt's real print dialog.
        setDialogs(nullptr);
        const QString pdf = QString::fromStdString(w.path("setup.pdf"));
        sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
        sharedPrinter().setOutputFileName(pdf);
        QStringList buttonTexts;
        // The zero-delay timer fires inside the modal dialog's event loop, since the trigger below
        // blocks until the dialog closes; any other modal window is closed so the test cannot
        // hang.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (auto* printDialog = qobject_cast<QPrintDialog*>(dialog)) {
                for (QDialogButtonBox* box : printDialog->findChildren<QDialogButtonBox*>()) {
                    for (QAbstractButton* button : box->buttons())
                        buttonTexts << button->text();
                }
                // Accepting must not print: the PDF checked for below would then exist.
                printDialog->accept();
            } else if (dialog) {
                dialog->close();
            }
        });
        w.ui->mnuFilePrinterSetup->trigger();
        QVERIFY2(buttonTexts.contains(QStringLiteral("OK")), qPrintable(buttonTexts.join(',')));
        for (const QString& text : buttonTexts)
            QVERIFY2(!text.contains(QStringLiteral("Print")), qPrintable(text));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // Canada takes Letter like the United States; the United Kingdom and Germany take A4.
    void aNewPrinterTakesTheLocalesPaper_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("paper");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << int(QPageSize::Letter);
        QTest::newRow("en_CA") << QLocale(QLocale::English, QLocale::Canada) << int(QPageSize::Letter);
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << int(QPageSize::A4);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << int(QPageSize::A4);
    }

    void aNewPrinterTakesTheLocalesPaper()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, paper);
        // Holds the default locale, US English from initTestCase, to restore after this row.
        const QLocale previous;
        QLocale::setDefault(locale);
        // A fresh printer for each row, so no earlier row's paper carries over.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        applyLocalePaper(printer);
        // The locale is put back before the comparison, because a failing QCOMPARE returns at once
        // and would leave the changed default for later rows.
        QLocale::setDefault(previous);
        QCOMPARE(int(printer.pageLayout().pageSize().id()), paper);
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
