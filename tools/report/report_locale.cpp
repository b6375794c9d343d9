// SPDX-License-Identifier: MIT
#include "tools/report/report_locale.h"

#include "tools/report/report_options.h"

#include <algorithm>
#include <climits>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace dirvek {

NumberFormat numberFormatFromLocaleData(std::string_view thousandsSeparator, std::string_view grouping)
{
    NumberFormat format { "", {} };
    if (thousandsSeparator.empty() || grouping.empty() || grouping.front() == CHAR_MAX)
        return format;
    format.groupSeparator = std::string(thousandsSeparator);
    for (const char size : grouping) {
        // A size past any number's digits groups nothing, as stopping does.
        if (size == CHAR_MAX || size < 0) {
            format.grouping.push_back(0);
            break;
        }
        if (size == 0)
            break;
        format.grouping.push_back(size);
    }
    std::vector<int>& sizes = format.grouping;
    while (sizes.size() > 1 && sizes.back() == sizes[sizes.size() - 2])
        sizes.pop_back();
    return format;
}

std::optional<NumberFormat> systemNumberFormat(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    const locale_t locale = ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, std::string(name).c_str(), nullptr);
    if (locale == nullptr)
        return std::nullopt;
    const std::string separator = ::nl_langinfo_l(THOUSEP, locale);
    const std::string grouping = ::nl_langinfo_l(GROUPING, locale);
    const std::string codeset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    const bool ascii = std::all_of(
        separator.begin(), separator.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && codeset != "UTF-8")
        return std::nullopt;
    return numberFormatFromLocaleData(separator, grouping);
}

NumberFormat numberFormatForLocale(std::string_view name)
{
    if (const std::optional<NumberFormat> system = systemNumberFormat(name))
        return *system;
    return numberFormatFromTable(name);
}

} // namespace dirvek
