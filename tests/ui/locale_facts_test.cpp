// SPDX-License-Identifier: MIT
#include "ui/desktop/locale_facts.h"

#include "tests/support/compiled_locales.h"
#include "tools/report/report_locale.h"

#include <QTest>

using namespace dirvek::ui;

// Each _data slot fills a table whose rows Qt Test runs through the slot of the same name without
// the suffix, and that slot reads each row's columns with QFETCH by the names given to addColumn.
class LocaleFactsTest : public QObject {
    Q_OBJECT

private slots:
    // The report's time gains seconds; the status bar clock loses them.
    void timesKeepTheLocalesOrderAndSeparators_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("withSeconds");
        QTest::addColumn<QString>("hoursMinutes");
        // Every row formats the time 14:05:09. The C row expects the hours-and-minutes text to
        // drop the seconds even though, as its name says, C's short format carries them.
        QTest::newRow("C, whose short format has seconds") << "C"
                                                           << "14:05:09"
                                                           << "14:05";
        QTest::newRow("English (US)") << "en_US"
                                      << "2:05:09 PM"
                                      << "2:05 PM";
        QTest::newRow("German") << "de_DE"
                                << "14:05:09"
                                << "14:05";
        QTest::newRow("Finnish, dots between") << "fi_FI"
                                               << "14.05.09"
                                               << "14.05";
    }
    void timesKeepTheLocalesOrderAndSeparators()
    {
        QFETCH(QString, locale);
        QFETCH(QString, withSeconds);
        QFETCH(QString, hoursMinutes);
        // Both functions get the same QTime and locale, so each row checks that adding or dropping
        // seconds keeps the locale's order and separators; fi_FI, for example, gives 14.05.09 and
        // 14.05.
        QCOMPARE(timeWithSecondsText(QTime(14, 5, 9), QLocale(locale)), withSeconds);
        QCOMPARE(hoursMinutesText(QTime(14, 5, 9), QLocale(locale)), hoursMinutes);
    }

    // Qt's own formatting is the reference answer for every row.
    void numbersGroupAsTheLocaleDoes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("omitGroups");
        QTest::addColumn<qulonglong>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << "en_US" << false << 1234567ULL << "1,234,567";
        QTest::newRow("German") << "de_DE" << false << 1234567ULL << "1.234.567";
        QTest::newRow("Swiss German") << "de_CH" << false << 1234567ULL << QString::fromUtf8("1’234’567");
        QTest::newRow("Indian English") << "en_IN" << false << 12345678ULL << "1,23,45,678";
        // 18446744073709551615 is the largest qulonglong. Indian grouping puts three digits last
        // and pairs before them, which gives 1,84,46,...,51,615.
        QTest::newRow("Indian English, largest")
            << "en_IN" << false << 18446744073709551615ULL << "1,84,46,74,40,73,70,95,51,615";
        QTest::newRow("English without group separators") << "en_US" << true << 12345678ULL << "12345678";
        QTest::newRow("C") << "C" << false << 12345678ULL << "12345678";
    }
    void numbersGroupAsTheLocaleDoes()
    {
        QFETCH(QString, locale);
        QFETCH(bool, omitGroups);
        QFETCH(qulonglong, value);
        QFETCH(QString, expected);
        QLocale qtLocale(locale);
        // OR-ing onto the current options keeps any options the locale already had and only adds
        // the switch that drops group separators.
        if (omitGroups)
            qtLocale.setNumberOptions(qtLocale.numberOptions() | QLocale::OmitGroupSeparator);
        const QString written = QString::fromStdString(dirvek::formatCount(value, numberFormat(qtLocale)));
        QCOMPARE(written, expected);
        // Comparing with QLocale::toString as well ties each expected literal to Qt's own output,
        // so a row's literal cannot drift from what Qt writes.
        QCOMPARE(written, qtLocale.toString(value));
    }

    // dirvek-report reads the same locales from the C library's data: a
    // report and the desktop's summary must group the same number alike.
    void numbersGroupAsDirvekReportGroupsThem_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English (US)") << "en_US";
        QTest::newRow("Indian English") << "en_IN";
        QTest::newRow("German") << "de_DE";
        QTest::newRow("Swiss German") << "de_CH";
        QTest::newRow("French") << "fr_FR";
    }
    void numbersGroupAsDirvekReportGroupsThem()
    {
        QFETCH(QString, locale);
        // A locale whose sources cannot be found skips the row. Any other error from building it
        // fails the row through the empty-string comparison.
        const dirvek::test::CompiledLocales compiled { locale.toStdString().c_str() };
        if (compiled.missingSources())
            QSKIP(compiled.error().c_str());
        QCOMPARE(QString::fromStdString(compiled.error()), QString());
        const std::string name = locale.toStdString() + ".UTF-8";
        // The report side must resolve the ".UTF-8" name from the C library before its grouping is
        // compared.
        QVERIFY(dirvek::systemNumberFormat(name).has_value());
        const dirvek::NumberFormat report = dirvek::numberFormatForLocale(name);
        // 12345678901234 has fourteen digits, enough to show both kinds of grouping: en_US gives
        // 12,345,678,901,234 and en_IN gives 1,23,45,67,89,01,234.
        QCOMPARE(QString::fromStdString(dirvek::formatCount(12345678901234ULL, report)),
            QString::fromStdString(dirvek::formatCount(12345678901234ULL, numberFormat(QLocale(locale)))));
    }
};

// QTEST_MAIN supplies main and runs the private slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(LocaleFactsTest)
#include "locale_facts_test.moc"
