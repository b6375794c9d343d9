// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/number_format.h"

#include <optional>
#include <string_view>

namespace dirvek {

// The digit grouping dirvek-report writes numbers with, taken from the
// system's locale data as the desktop takes it from Qt's, so that both group
// alike where both know the locale.

// The number format that a locale's thousands separator and grouping (the
// bytes of C's lconv: each a group size, the rightmost group first; a 0 or
// the end repeats the last size, CHAR_MAX stops grouping there) give, as the
// desktop writes it: no separator and no grouping when either is empty or
// the first size is CHAR_MAX; the sizes without the repeats at their end,
// and a 0 after the last size when grouping stops there. "," with "\3\3" is
// {",", {3}}, "," with "\3\2" {",", {3, 2}}, "." with "\3\177" {".", {3, 0}}.
NumberFormat numberFormatFromLocaleData(std::string_view thousandsSeparator, std::string_view grouping);

// Windows' grouping of digits (LOCALE_SGROUPING: group sizes separated by
// ";", the rightmost group first; a final 0 repeats the size before it, and
// without one grouping stops after the last size) in C's lconv bytes, for
// numberFormatFromLocaleData(): "3;0" is "\3", "3;2;0" "\3\2", "3"
// "\3\177" (one group, then none), "0" and "" are "" (no grouping), and so
// is any text that is not such a list.
std::string lconvGroupingFromWindows(std::string_view grouping);

// The number format of the locale name in the system's locale data; nullopt
// when the system has no such locale, or when name is "" (which would mean
// the environment's).
// - POSIX systems: the locale as newlocale() finds it; nullopt too when its
//   separator is not ASCII and its character set not UTF-8, since everything
//   dirvek-report writes is UTF-8.
// - Windows: GetLocaleInfoEx()'s LOCALE_STHOUSAND and LOCALE_SGROUPING of
//   the locale, name given as on POSIX systems ("de_DE.UTF-8@euro" asks for
//   "de-DE") or as Windows names it ("de-DE"); "C" and "POSIX" are none.
std::optional<NumberFormat> systemNumberFormat(std::string_view name);

// The locale name whose grouping numbers take when --locale names none:
// numbersLocale() of LC_ALL, LC_NUMERIC and LANG. On Windows, where these
// are seldom set, the user's locale (GetUserDefaultLocaleName(), as the
// desktop takes its grouping from the user's settings) when none of the
// three is set and not empty.
std::string defaultNumbersLocale();

// systemNumberFormat(name), or numberFormatFromTable(name) where the system
// has none.
NumberFormat numberFormatForLocale(std::string_view name);

} // namespace dirvek
