// SPDX-License-Identifier: MIT
#pragma once

// How the benches time their work: wall-clock milliseconds of one run, and
// the median of several (which one slow run on a shared machine does not move).

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace dirvek::bench {

inline double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// 0 for no values.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace dirvek::bench
