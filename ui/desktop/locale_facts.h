// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/number_format.h"

#include <QDateTime>
#include <QLocale>

namespace dirvek::ui {

// The digit grouping of the user's locale, for the core's number formatting:
// its group separator and its group sizes, the rightmost first ({3, 2} for
// Indian English). A locale set to omit the group separator, as the C locale
// is, gives no separator and no grouping.
NumberFormat numberFormat(const QLocale& locale = QLocale());

// The date in the locale's short format.
QString shortDateText(const QDate& date, const QLocale& locale = QLocale());

// The time with hours, minutes and seconds in the locale's order and
// separators; the locale's short time format alone leaves the seconds out.
QString timeWithSecondsText(const QTime& time, const QLocale& locale = QLocale());

// The time with hours and minutes only, in the locale's order and separators.
QString hoursMinutesText(const QTime& time, const QLocale& locale = QLocale());

} // namespace dirvek::ui
