// SPDX-License-Identifier: MIT
#pragma once

#include "core/number_format.h"

#include <QDateTime>
#include <QLocale>

namespace dirvek::ui {

// The digit grouping of the user's locale, for the core's number formatting.
NumberFormat numberFormat(const QLocale& locale = QLocale());

// The date in the locale's short format.
QString shortDateText(const QDate& date, const QLocale& locale = QLocale());

// The time with hours, minutes and seconds in the locale's order and
// separators; the locale's short time format alone leaves the seconds out.
QString timeWithSecondsText(const QTime& time, const QLocale& locale = QLocale());

// The time with hours and minutes only, in the locale's order and separators.
QString hoursMinutesText(const QTime& time, const QLocale& locale = QLocale());

} // namespace dirvek::ui
