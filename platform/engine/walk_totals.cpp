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
        if (m_links.insertFirst(file.device, file.inode, total->id))
            total->bytes.add(file.size);
    }
    return m_links.insertFirst(file.device, file.inode);
}

void WalkTotals::addFolder(int worker, const FolderCounts& counts, TrackedFolder* total)
{
    const SizeSum bytes = counts.bytes + counts.linkedBytes;
    m_workerSums[static_cast<std::size_t>(worker)].bytes += bytes;
    m_progress.bytes.add(bytes);
    if (counts.files)
        m_progress.files.fetch_add(counts.files, std::memory_order_relaxed);
    m_progress.folders.fetch_add(1, std::memory_order_relaxed);
    if (counts.bytes == SizeSum())
        return;
    for (; total; total = total->parent)
        total->bytes.add(counts.bytes);
}

SizeSum WalkTotals::sum() const
{
    SizeSum bytes;
    for (const WorkerSum& sum : m_workerSums)
        bytes += sum.bytes;
    return bytes;
}

} // namespace dirvek::platform
