// SPDX-License-Identifier: MIT
#include "platform/engine/walk_totals.h"

namespace dirvek::platform {

WalkTotals::WalkTotals(MeasureProgress& progress, int workers)
    : m_progress(progress)
    , m_workerSums(static_cast<std::size_t>(workers))
{
}

bool WalkTotals::countLinkFirstTime(const FileFacts& file, TrackedFolder* total)
{
    // Each total keeps its own count of the file: which one a link falls in
    // must not depend on which worker met it first.
    for (; total; total = total->parent) {
        if (m_links.insertFirst(file.device, file.inode, total->id)) {
            total->bytes.add(file.size);
            total->allocated.add(file.allocated);
        }
    }
    return m_links.insertFirst(file.device, file.inode);
}

void WalkTotals::addFolder(int worker, const FolderCounts& counts, TrackedFolder* total)
{
    SizeSums sums = counts.own;
    sums += counts.linked;
    m_workerSums[static_cast<std::size_t>(worker)].sums += sums;
    m_progress.bytes.add(sums.bytes);
    m_progress.allocated.add(sums.allocated);
    if (counts.files)
        m_progress.files.fetch_add(counts.files, std::memory_order_relaxed);
    m_progress.folders.fetch_add(1, std::memory_order_relaxed);
    if (counts.own.empty())
        return;
    for (; total; total = total->parent) {
        total->bytes.add(counts.own.bytes);
        total->allocated.add(counts.own.allocated);
    }
}

SizeSums WalkTotals::sum() const
{
    SizeSums sums;
    for (const WorkerSum& sum : m_workerSums)
        sums += sum.sums;
    return sums;
}

} // namespace dirvek::platform
