// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dirvek {

// The locale facts that number formatting needs. The UI reads them from the
// user's locale; the core never looks at a locale itself.
struct NumberFormat {
    std::string groupSeparator = ",";
    // The sizes of the digit groups, the rightmost group first and each group
    // further left after it; the last size repeats for every group beyond the
    // list. {3} writes 12,345,678 and {3, 2} (Indian English) 1,23,45,678.
    // Empty: no grouping. A size of 0 or less leaves every digit left of the
    // groups before it ungrouped.
    std::vector<int> grouping { 3 };
};

// A whole number with the locale's digit grouping, exact to the last digit
// however large: 18446744073709551615 -> "18,446,744,073,709,551,615". Every
// grouped number the program writes (sizes, totals, counts) comes from here.
std::string formatCount(std::uint64_t value, const NumberFormat& format);

} // namespace dirvek
