// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/units/size_measure.h"
#include "platform/engine/walk_totals.h"

#include <cstddef>
#include <vector>

namespace dirvek::platform {

// The largest files of one walk: each worker keeps at most count of them in
// a heap of its own, so that memory grows with count and the workers, never
// with the files, and no worker waits for another; merged once the walk has
// ended. Files of equal size are ordered by path, so that which of them are
// kept does not depend on which worker met them.
class LargestFiles {
public:
    LargestFiles(std::size_t count, SizeMeasure by, int workers);

    bool wanted() const { return m_count > 0; }

    // Whether a file of this size could be among worker's largest now; only
    // then need its path be made.
    bool mayTake(int worker, const FileFacts& facts) const
    {
        const Heap& heap = m_heaps[static_cast<std::size_t>(worker)];
        return heap.files.size() < m_count
            || facts.sizes().of(m_by).value >= heap.files.front().size.of(m_by).value;
    }

    // Offers the file to worker's heap; call only after mayTake().
    void take(int worker, LargeFile file);

    // Once the walk has ended: the largest count of all, largest first.
    std::vector<LargeFile> merged() const;

private:
    // The heap's order: the file that goes first at its top.
    bool smaller(const LargeFile& a, const LargeFile& b) const;

    struct alignas(64) Heap {
        std::vector<LargeFile> files;
    };

    const std::size_t m_count;
    const SizeMeasure m_by;
    std::vector<Heap> m_heaps;
};

} // namespace dirvek::platform
