// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace dirvek {

// The locale facts that number formatting needs. The UI reads them from the
// user's locale; the core never looks at a locale itself.
struct NumberFormat {
    std::string groupSeparator = ",";
    std::string minusSign = "-";
    int groupSize = 3; // 0 or less: no grouping
};

// value rounded to a whole number (halves away from zero) with the locale's
// digit grouping, no decimal places: 1536000 -> "1,536,000", 1.46 -> "1".
std::string formatWhole(double value, const NumberFormat& format);

// A whole number with the locale's digit grouping, exact to the last digit
// however large: 18446744073709551615 -> "18,446,744,073,709,551,615".
std::string formatCount(std::uint64_t value, const NumberFormat& format);

} // namespace dirvek
