// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>

namespace dirvek {

// A size, in bytes or in whole units, or a sum of sizes, that never wraps.
// Sparse files can take a folder's sum past what 64 bits hold (three files of
// 2^63 - 1 bytes do): an addition past 2^64 - 1 leaves value at 2^64 - 1 and
// sets moreThan, and every line that shows such a size says "more than".
// moreThan stays set through every later addition, so a sum that holds such
// a size is itself known only to be more than its value.
struct SizeSum {
    static constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

    std::uint64_t value = 0;
    bool moreThan = false; // the true size is larger than value

    constexpr SizeSum() = default;
    // Implicit: a plain size is a sum known exactly.
    constexpr SizeSum(std::uint64_t exact, bool larger = false)
        : value(exact)
        , moreThan(larger)
    {
    }

    constexpr SizeSum& operator+=(const SizeSum& other)
    {
        if (other.value > kMax - value) {
            value = kMax;
            moreThan = true;
        } else {
            value += other.value;
        }
        moreThan = moreThan || other.moreThan;
        return *this;
    }

    friend constexpr SizeSum operator+(SizeSum sum, const SizeSum& other) { return sum += other; }

    bool operator==(const SizeSum&) const = default;
};

} // namespace dirvek
