// SPDX-License-Identifier: MIT
#pragma once

#include "platform/engine/link_set.h"
#include "platform/engine/measure_progress.h"
#include "platform/engine/shared_size_sum.h"
#include "platform/engine/tracked_folders.h"

#include <cstdint>
#include <vector>

namespace dirvek::platform {

// What a walk needs to know of a regular file to count it, whichever system
// told it.
struct FileFacts {
    std::uint64_t size = 0; // apparent size in bytes
    std::uint64_t allocated = 0; // bytes the file system allocated to it
    bool severalLinks = false; // device and inode are then set
    std::uint64_t device = 0; // keys the file over the whole walk with inode
    std::uint64_t inode = 0;
    std::int64_t modified = 0; // seconds since 1970, UTC

    // What it adds to a walk's sums: its length and the space allocated to it.
    SizePair sizes() const { return { size, allocated }; }
};

// What one folder adds to the totals, counted by the worker that reads it.
// Linked sums are kept apart rather than taken from a sum of both, which a
// sum past 64 bits would make wrong.
struct FolderCounts {
    SizePair own; // files of one link
    // Files of several links met for the first time in the walk: the
    // tracked totals have had them one by one, each once within each total.
    SizePair linked;
    std::uint64_t files = 0;
};

// The sums of one walk: the measured folder's total, kept per worker, the
// progress the caller reads, the tracked folders' totals and the files of
// several links already counted. Every file is counted here and nowhere else.
class WalkTotals {
public:
    // progress must outlive every call below; workers are numbered 0 to workers - 1.
    WalkTotals(MeasureProgress& progress, int workers);

    // Counts file, met in a folder whose nearest tracked folder (at or above
    // it) is total, null when none is. A file of several links counts once
    // in the walk and once within each tracked total, whichever worker meets
    // it first. Safe to call from every worker at once.
    // true when it was counted, false for a link already met.
    bool countFile(const FileFacts& file, TrackedFolder* total, FolderCounts& counts)
    {
        if (!countSpace(file, total, counts))
            return false;
        ++counts.files;
        return true;
    }

    // Counts what file says of an entry that is not counted as a file (a
    // symbolic link, a FIFO: its size is 0 and only its allocation counts),
    // or of a file, with its links as countFile() counts them; true when it
    // was counted, false for a link already met.
    bool countSpace(const FileFacts& file, TrackedFolder* total, FolderCounts& counts)
    {
        if (file.severalLinks) {
            if (!countLinkFirstTime(file, total))
                return false;
            counts.linked += file.sizes();
        } else {
            counts.own += file.sizes();
        }
        return true;
    }

    // Once worker has read a folder: adds its counts to the walk's total, the
    // progress and the tracked totals at and above total. Linked bytes
    // reached the tracked totals file by file.
    void addFolder(int worker, const FolderCounts& counts, TrackedFolder* total);

    // Once the walk has ended: the measured folder's totals.
    SizePair sum() const;

private:
    // Offers the file to each tracked total and adds it to those that have
    // not had it; true when the walk itself had not had it.
    bool countLinkFirstTime(const FileFacts& file, TrackedFolder* total);

    // Each worker adds to its own, on a cache line of its own.
    struct alignas(64) WorkerSum {
        SizePair sums;
    };

    MeasureProgress& m_progress;
    LinkSet m_links;
    std::vector<WorkerSum> m_workerSums;
};

} // namespace dirvek::platform
