// SPDX-License-Identifier: MIT
#include "tools/report/report_locale.h"

#include "tools/report/report_options.h"

#include <algorithm>
#include <climits>
#include <string>

namespace dirvek {

NumberFormat numberFormatFromLocaleData(std::string_view thousandsSeparator, std::string_view grouping)
{
    // Starts with no separator and no grouping, and stays so on the early return when either input
    // is empty or the first size is CHAR_MAX.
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
        // A 0 byte repeats the last size, which the kept sizes already imply.
        if (size == 0)
            break;
        format.grouping.push_back(size);
    }
    std::vector<int>& sizes = format.grouping;
    // Drops equal sizes at the end, since the last one repeats anyway: "\3\3" becomes {3}.
    while (sizes.size() > 1 && sizes.back() == sizes[sizes.size() - 2])
        sizes.pop_back();
    return format;
}

std::string lconvGroupingFromWindows(std::string_view grouping)
{
    std::string sizes;
    bool repeats = false;
    while (!grouping.empty()) {
        // find() gives npos when no ";" is left, so min() clamps end to the rest's length.
        const std::size_t end = std::min(grouping.find(';'), grouping.size());
        const std::string_view size = grouping.substr(0, end);
        if (size.size() != 1 || size[0] < '0' || size[0] > '9' || repeats)
            return "";
        // A "0" is only accepted last: any size after it fails the repeats check, and the result
        // is "".
        if (size[0] == '0')
            repeats = true;
        else
            sizes.push_back(static_cast<char>(size[0] - '0'));
        grouping.remove_prefix(end == grouping.size() ? end : end + 1);
    }
    if (sizes.empty())
        return "";
    // Without a final 0, grouping stops after the last size: "3" becomes "\3\177".
    if (!repeats)
        sizes.push_back(CHAR_MAX);
    return sizes;
}

NumberFormat numberFormatForLocale(std::string_view name)
{
    // The system's data comes first; the table serves only locales the system lacks.
    if (const std::optional<NumberFormat> system = systemNumberFormat(name))
        return *system;
    return numberFormatFromTable(name);
}

} // namespace dirvek
