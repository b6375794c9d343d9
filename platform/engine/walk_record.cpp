// SPDX-License-Identifier: MIT
#include "platform/engine/walk_record.h"

namespace dirvek::platform {

// With markItself, total itself is only marked notOpened and the count starts at its parent; for
// example, with folder A tracked under tracked B, markItself marks A and adds one to B, while
// without it both A and B get one.
bool UnreadableFolders::count(TrackedFolder* total, bool markItself)
{
    m_count.fetch_add(1, std::memory_order_relaxed);
    if (total && markItself) {
        total->state = TrackedFolder::State::notOpened;
        total = total->parent;
    }
    for (; total; total = total->parent)
        total->unreadableFolders.fetch_add(1, std::memory_order_relaxed);
    // exchange hands back the old flag, so only one caller in the whole walk, even among workers
    // counting at once, is told to call keepFirst().
    return !m_haveFirst.exchange(true);
}

void UnreadableFolders::keepFirst(std::string path, Error error)
{
    // The lock pairs with the one in report(), so path and error are read as one pair.
    std::lock_guard lock(m_mutex);
    m_first = std::move(path);
    m_firstError = std::move(error);
}

void UnreadableFolders::report(Measurement& result)
{
    result.unreadableFolders = m_count.load();
    std::lock_guard lock(m_mutex);
    result.firstUnreadable = m_first;
    result.firstUnreadableError = m_firstError;
}

bool CurrentFolderPacer::due()
{
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    std::int64_t last = m_lastShownNs.load(std::memory_order_relaxed);
    if (now - last < std::chrono::nanoseconds(kEvery).count())
        return false;
    // The swap fails when another worker stored a newer time after the load, so only one of the
    // workers that find the interval has passed gets true.
    return m_lastShownNs.compare_exchange_strong(last, now, std::memory_order_relaxed);
}

} // namespace dirvek::platform
