// SPDX-License-Identifier: MIT
#include "tools/report/report_locale.h"

#include "platform/win32/wide_text.h"
#include "tools/report/report_options.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace dirvek {

std::optional<NumberFormat> systemNumberFormat(std::string_view name)
{
    // "de_DE.UTF-8@euro" is Windows' "de-DE"; Windows names pass as they are.
    std::string windowsName(name.substr(0, name.find_first_of(".@")));
    std::replace(windowsName.begin(), windowsName.end(), '_', '-');
    // "" would ask for the system's own locale, and Windows knows no C locale.
    if (windowsName.empty() || windowsName == "C" || windowsName == "POSIX")
        return std::nullopt;
    const std::wstring locale = platform::toWide(windowsName);
    // The user's own changes to a locale's grouping count for the user's
    // locale, as they do in every other program.
    wchar_t separator[16] = {};
    wchar_t grouping[16] = {};
    if (::GetLocaleInfoEx(locale.c_str(), LOCALE_STHOUSAND, separator, std::size(separator)) == 0
        || ::GetLocaleInfoEx(locale.c_str(), LOCALE_SGROUPING, grouping, std::size(grouping)) == 0)
        return std::nullopt;
    return numberFormatFromLocaleData(
        platform::toUtf8(separator), lconvGroupingFromWindows(platform::toUtf8(grouping)));
}

std::string defaultNumbersLocale()
{
    const char* all = std::getenv("LC_ALL");
    const char* numeric = std::getenv("LC_NUMERIC");
    const char* lang = std::getenv("LANG");
    for (const char* value : { all, numeric, lang }) {
        if (value != nullptr && *value != '\0')
            return numbersLocale(all, numeric, lang);
    }
    wchar_t user[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(user, LOCALE_NAME_MAX_LENGTH) == 0)
        return "C";
    return platform::toUtf8(user);
}

} // namespace dirvek
