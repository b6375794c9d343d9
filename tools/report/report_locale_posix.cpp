// SPDX-License-Identifier: MIT
#include "tools/report/report_locale.h"

#include "tools/report/report_options.h"

#include <algorithm>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace dirvek {

// Reads the thousands separator and grouping from the system's own data for the locale name;
// nullopt when the name is empty, no such locale can be made, or the separator cannot be taken as
// it stands.
std::optional<NumberFormat> systemNumberFormat(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    // LC_CTYPE is loaded along with LC_NUMERIC so that CODESET reports this locale's character
    // set, which decides below whether a non-ASCII separator is taken.
    const locale_t locale = ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, std::string(name).c_str(), nullptr);
    if (locale == nullptr)
        return std::nullopt;
    // Each answer is copied into a std::string before freelocale(), since nl_langinfo_l() may hand
    // back memory that belongs to the locale.
    const std::string separator = ::nl_langinfo_l(THOUSEP, locale);
    const std::string grouping = ::nl_langinfo_l(GROUPING, locale);
    const std::string codeset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    const bool ascii = std::all_of(
        separator.begin(), separator.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // A separator holding bytes of 0x80 or more is only taken from a UTF-8 locale, where those
    // bytes are already UTF-8.
    if (!ascii && codeset != "UTF-8")
        return std::nullopt;
    return numberFormatFromLocaleData(separator, grouping);
}

std::string defaultNumbersLocale()
{
    return numbersLocale(std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG"));
}

} // namespace dirvek
