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

// The number format of the locale name in the system's locale data; nullopt
// when the system has no such locale, when name is "" (which would mean the
// environment's), or when its separator is not ASCII and its character set
// not UTF-8, since everything dirvek-report writes is UTF-8.
std::optional<NumberFormat> systemNumberFormat(std::string_view name);

// The locale name whose grouping numbers take when --locale names none:
// numbersLocale() of LC_ALL, LC_NUMERIC and LANG.
std::string defaultNumbersLocale();

// systemNumberFormat(name), or numberFormatFromTable(name) where the system
// has none.
NumberFormat numberFormatForLocale(std::string_view name);

} // namespace dirvek
