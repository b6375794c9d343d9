// SPDX-License-Identifier: MIT
#include "ui/desktop/locale_facts.h"

#include <limits>

namespace dirvek::ui {

NumberFormat numberFormat(const QLocale& locale)
{
    NumberFormat format;
    format.grouping.clear();
    format.groupSeparator.clear();
    if (locale.numberOptions() & QLocale::OmitGroupSeparator || locale.groupSeparator().isEmpty())
        return format;
    format.groupSeparator = locale.groupSeparator().toStdString();

    // Qt does not tell the group sizes, so read them off the longest number
    // it writes: every group but the leftmost, which may be cut short, is a
    // full one. Sizes count code points, since some scripts' digits lie
    // beyond the 16-bit range.
    const QString longest = locale.toString(std::numeric_limits<qulonglong>::max());
    const QStringList parts = longest.split(locale.groupSeparator());
    for (qsizetype i = parts.size() - 1; i > 0; --i)
        format.grouping.push_back(static_cast<int>(parts[i].toUcs4().size()));
    std::vector<int>& sizes = format.grouping;
    while (sizes.size() > 1 && sizes.back() == sizes[sizes.size() - 2])
        sizes.pop_back();
    return format;
}

QString shortDateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QString timeWithSecondsText(const QTime& time, const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        const qsizetype minutes = format.lastIndexOf(QLatin1String("mm"));
        if (minutes >= 0) {
            // The seconds follow the minutes with the separator that stands
            // between hours and minutes.
            qsizetype hours = minutes - 1;
            while (hours >= 0 && format[hours] != QLatin1Char('h') && format[hours] != QLatin1Char('H'))
                --hours;
            const QString separator
                = hours >= 0 ? format.mid(hours + 1, minutes - hours - 1) : QStringLiteral(":");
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
