// SPDX-License-Identifier: MIT
#include "ui/locale_facts.h"

namespace dirvek::ui {

NumberFormat numberFormat(const QLocale& locale)
{
    NumberFormat format;
    // When the locale omits group separators, both the separator and the group size are left empty
    // or zero; otherwise digits are grouped in threes.
    const bool grouping = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
    format.groupSeparator = grouping ? locale.groupSeparator().toStdString() : std::string();
    format.groupSize = grouping ? 3 : 0;
    format.minusSign = locale.negativeSign().toStdString();
    return format;
}

QString shortDateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QString timeWithSecondsText(const QTime& time, const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // For example, the format "h:mm AP" has mm at 2 and h at 0, so the separator is ":" and the
    // format becomes "h:mm:ss AP"; a format with no mm is left unchanged.
    if (!format.contains(QLatin1Char('s'))) {
        const qsizetype minutes = format.lastIndexOf(QLatin1String("mm"));
        if (minutes >= 0) {
            // The seconds follow the minutes with the separator that stands
            // between hours and minutes.
            qsizetype hours = minutes - 1;
            while (hours >= 0 && format[hours] != QLatin1Char('h') && format[hours] != QLatin1Char('H'))
                --hours;
            // When no hour letter comes before the minutes, a colon is used as the separator.
            const QString separator = hours >= 0 ? format.mid(hours + 1, minutes - hours - 1) : QStringLiteral(":");
            format.insert(minutes + 2, separator + QStringLiteral("ss"));
        }
    }
    return locale.toString(time, format);
}

QString hoursMinutesText(const QTime& time, const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype seconds = format.indexOf(QLatin1Char('s'));
    if (seconds >= 0) {
        // Some locales' short format shows seconds; drop them with the
        // separator before them.
        const qsizetype minutesEnd = format.lastIndexOf(QLatin1Char('m'), seconds) + 1;
        qsizetype secondsEnd = seconds;
        while (secondsEnd < format.size() && format[secondsEnd] == QLatin1Char('s'))
            ++secondsEnd;
        if (minutesEnd > 0)
            format.remove(minutesEnd, secondsEnd - minutesEnd);
    }
    return locale.toString(time, format);
}

} // namespace dirvek::ui
