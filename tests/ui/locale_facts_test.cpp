// SPDX-License-Identifier: MIT
#include "ui/locale_facts.h"

#include <QTest>

using namespace dirvek::ui;

class LocaleFactsTest : public QObject {
    Q_OBJECT

private slots:
    // The report's time gains seconds; the status bar clock loses them.
    void timesKeepTheLocalesOrderAndSeparators_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("withSeconds");
        QTest::addColumn<QString>("hoursMinutes");
        QTest::newRow("C, whose short format has seconds") << "C" << "14:05:09" << "14:05";
        QTest::newRow("English (US)") << "en_US" << "2:05:09 PM" << "2:05 PM";
        QTest::newRow("German") << "de_DE" << "14:05:09" << "14:05";
        QTest::newRow("Finnish, dots between") << "fi_FI" << "14.05.09" << "14.05";
    }
    void timesKeepTheLocalesOrderAndSeparators()
    {
        QFETCH(QString, locale);
        QFETCH(QString, withSeconds);
        QFETCH(QString, hoursMinutes);
        QCOMPARE(timeWithSecondsText(QTime(14, 5, 9), QLocale(locale)), withSeconds);
        QCOMPARE(hoursMinutesText(QTime(14, 5, 9), QLocale(locale)), hoursMinutes);
    }

    void numbersGroupAsTheLocaleDoes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << "en_US" << "1,234,567";
        QTest::newRow("German") << "de_DE" << "1.234.567";
        QTest::newRow("Swiss German") << "de_CH" << QString::fromUtf8("1’234’567");
    }
    void numbersGroupAsTheLocaleDoes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QLocale qtLocale(locale);
        QCOMPARE(QString::fromStdString(dirvek::formatWhole(1234567, numberFormat(qtLocale))), expected);
        QCOMPARE(QString::fromStdString(dirvek::formatWhole(1234567, numberFormat(qtLocale))),
                 qtLocale.toString(1234567));
    }
};

QTEST_MAIN(LocaleFactsTest)
#include "locale_facts_test.moc"
