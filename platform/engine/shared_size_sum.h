// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_pair.h"
#include "core/units/size_sum.h"

#include <atomic>
#include <cstdint>

namespace dirvek::platform {

// A SizeSum that every worker adds to at once and anyone reads at any time.
// It never wraps: past 2^64 - 1 it stays there and says it is more.
class SharedSizeSum {
public:
    void add(const SizeSum& size)
    {
        if (size.moreThan)
            m_moreThan.store(true, std::memory_order_relaxed);
        if (size.value == 0)
            return;
        // A compare-and-swap rather than fetch_add, which would wrap; the
        // walkers add a folder's files at once, and only files of several
        // links one by one.
        std::uint64_t old = m_value.load(std::memory_order_relaxed);
        std::uint64_t sum = 0;
        do {
            sum = (SizeSum(old) + size.value).value;
        } while (!m_value.compare_exchange_weak(old, sum, std::memory_order_relaxed));
        if (size.value > SizeSum::kMax - old)
            m_moreThan.store(true, std::memory_order_relaxed);
    }

    SizeSum load() const
    {
        return { m_value.load(std::memory_order_relaxed), m_moreThan.load(std::memory_order_relaxed) };
    }

private:
    std::atomic<std::uint64_t> m_value { 0 };
    std::atomic<bool> m_moreThan { false };
};

// A SizePair that every worker adds to at once. Its two sums are read one
// after the other: while workers add, a reader may find one a folder ahead.
struct SharedSizePair {
    SharedSizeSum length;
    SharedSizeSum onDisk;

    void add(const SizePair& size)
    {
        length.add(size.length);
        onDisk.add(size.onDisk);
    }
    SizePair load() const { return { length.load(), onDisk.load() }; }
};

} // namespace dirvek::platform
