// SPDX-License-Identifier: MIT
#include "core/number_format.h"

#include <cmath>
#include <cstdio>

namespace dirvek {
namespace {

// A separator follows each digit that still has a nonzero multiple of groupSize digits to its
// right. For example, "1234567" with size 3 gets one after the 1st and 4th digits, giving
// "1,234,567".
std::string grouped(const std::string& digits, const NumberFormat& format)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[i];
        const std::size_t left = n - i - 1;
        if (format.groupSize > 0 && left > 0 && left % static_cast<std::size_t>(format.groupSize) == 0)
            out += format.groupSeparator;
    }
    return out;
}

} // namespace

std::string formatCount(std::uint64_t value, const NumberFormat& format)
{
    return grouped(std::to_string(value), format);
}

std::string formatWhole(double value, const NumberFormat& format)
{
    // std::round sends halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The sign is then
    // taken off and put back as the locale's minusSign.
    const double rounded = std::round(value);
    const bool negative = rounded < 0;
    // %.0f keeps every digit of values beyond 2^63 where an integer cast would not.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(rounded));
    return (negative ? format.minusSign : std::string()) + grouped(buffer, format);
}

} // namespace dirvek
