// SPDX-License-Identifier: MIT
#include "core/units/number_format.h"

#include <algorithm>

namespace dirvek {
namespace {

    std::string grouped(const std::string& digits, const NumberFormat& format)
    {
        // Mark where each group starts, counting digits from the right.
        std::vector<bool> groupStart(digits.size() + 1, false);
        // fromRight is the count of digits right of the next separator; for 8 digits with grouping
        // {3, 2} the marks fall at 3, 5 and 7, giving 1,23,45,678.
        std::size_t fromRight = 0;
        for (std::size_t i = 0; !format.grouping.empty(); ++i) {
            const int size = format.grouping[std::min(i, format.grouping.size() - 1)];
            // A size of 0 or less ends the marking, leaving all digits further left in one group.
            if (size <= 0)
                break;
            fromRight += static_cast<std::size_t>(size);
            // A mark at or past the digit count would put a separator before the first digit, so
            // the repeating last size stops here.
            if (fromRight >= digits.size())
                break;
            groupStart[fromRight] = true;
        }

        std::string out;
        out.reserve(digits.size() * (1 + format.groupSeparator.size()));
        const std::size_t n = digits.size();
        for (std::size_t i = 0; i < n; ++i) {
            out += digits[i];
            // left counts the digits still to come; a separator follows this digit when a group
            // starts there.
            const std::size_t left = n - i - 1;
            if (groupStart[left])
                out += format.groupSeparator;
        }
        return out;
    }

} // namespace

std::string formatCount(std::uint64_t value, const NumberFormat& format)
{
    return grouped(std::to_string(value), format);
}

} // namespace dirvek
