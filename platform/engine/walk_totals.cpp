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
            total->size.add(file.sizes());
        }
    }
    return m_links.insertFirst(file.device, file.inode);
}

void WalkTotals::addFolder(int worker, const FolderCounts& counts, TrackedFolder* total)
{
    SizePair sums = counts.own;
    sums += counts.linked;
    m_workerSums[static_cast<std::size_t>(worker)].sums += sums;
    m_progress.size.add(sums);
    if (counts.files)
        m_progress.files.fetch_add(counts.files, std::memory_order_relaxed);
    m_progress.folders.fetch_add(1, std::memory_order_relaxed);
    if (counts.own == SizePair())
        return;
    for (; total; total = total->parent)
        total->size.add(counts.own);
}

SizePair WalkTotals::sum() const
{
    SizePair sums;
    for (const WorkerSum& sum : m_workerSums)
        sums += sum.sums;
    return sums;
}

} // namespace dirvek::platform
