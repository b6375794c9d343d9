// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "ui/frm_main.h"
#include "ui/print_command.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace dirvek::ui;

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void aPrintoutHasTheHeaderOnEveryPageAndNumbersItsPages()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        LoadedWindow w;
        w.main->cmdAddToSummary->click();
        // Enough lines for three pages, and one line too long for the paper.
        QString notes;
        for (int i = 1; i <= 90; ++i)
            notes += QStringLiteral("note %1\n").arg(i);
        notes += QString(60, 'w') + " " + QString(60, 'z') + "\n";
        w.main->txtSummary->moveCursor(QTextCursor::End);
        w.main->txtSummary->insertPlainText(notes);

        const QString pdf = QString::fromStdString(w.path("printout.pdf"));
        QPrinter& printer = sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w.main->toolbarButton(4)->trigger(); // the toolbar's Print
        QVERIFY(w.dialogs.messages.isEmpty());

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages[i];
            QVERIFY(page.contains(QStringLiteral("Dirvek")));
            QVERIFY(page.contains(QStringLiteral("Version 1.0.1")));
            QVERIFY(page.contains(QStringLiteral("Folder Level Totals in Kilobytes")));
            QVERIFY2(page.contains(QStringLiteral("Page %1").arg(i + 1)), qPrintable(page));
        }
        const QString all = pages.join(QString());
        QVERIFY(all.contains(QString(30, '='))); // the separator line, wrapped on narrow paper
        QVERIFY(all.contains(QStringLiteral("note 90")));
        QVERIFY(all.contains(QString(60, 'z'))); // the long line's second piece
    }

    void withoutAPrinterThePrintoutFailsWithItsMessage()
    {
        LoadedWindow w;
        w.main->cmdAddToSummary->click();
        QPrinter& printer = sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(w.path("no/such/folder/printout.pdf")));
        w.main->mnuFilePrint->trigger();
        QCOMPARE(w.dialogs.messages, QStringList{"There was a problem printing."});
    }

    void printerSetupShowsThePrinterDialog()
    {
        LoadedWindow w;
        w.main->mnuFilePrinterSetup->trigger();
        QCOMPARE(w.dialogs.printerDialogs, QStringList{"Page Setup"});
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
