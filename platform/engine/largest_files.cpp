// SPDX-License-Identifier: MIT
#include "platform/engine/largest_files.h"

#include <algorithm>

namespace dirvek::platform {

LargestFiles::LargestFiles(std::size_t count, SizeMeasure by, int workers)
    : m_count(count)
    , m_by(by)
    , m_heaps(count > 0 ? static_cast<std::size_t>(workers) : 0)
{
}

bool LargestFiles::smaller(const LargeFile& a, const LargeFile& b) const
{
    const std::uint64_t aSize = a.size.of(m_by).value;
    const std::uint64_t bSize = b.size.of(m_by).value;
    // Of equal sizes the path later in byte order counts as the smaller, so
    // the earlier one stays: the same files whatever the workers' shares.
    return aSize != bSize ? aSize < bSize : a.path > b.path;
}

void LargestFiles::take(int worker, LargeFile file)
{
    std::vector<LargeFile>& files = m_heaps[static_cast<std::size_t>(worker)].files;
    // A heap with the smallest kept on top: the one to give way.
    const auto greater = [this](const LargeFile& a, const LargeFile& b) { return smaller(b, a); };
    if (files.size() < m_count) {
        files.push_back(std::move(file));
        std::push_heap(files.begin(), files.end(), greater);
        return;
    }
    if (!smaller(files.front(), file))
        return;
    std::pop_heap(files.begin(), files.end(), greater);
    files.back() = std::move(file);
    std::push_heap(files.begin(), files.end(), greater);
}

std::vector<LargeFile> LargestFiles::merged() const
{
    std::vector<LargeFile> all;
    for (const Heap& heap : m_heaps)
        all.insert(all.end(), heap.files.begin(), heap.files.end());
    const auto larger = [this](const LargeFile& a, const LargeFile& b) { return smaller(b, a); };
    const std::size_t kept = std::min(m_count, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept), all.end(), larger);
    all.resize(kept);
    return all;
}

} // namespace dirvek::platform
