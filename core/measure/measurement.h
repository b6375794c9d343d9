// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"
#include "core/units/size_measure.h"
#include "core/units/size_sum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dirvek {

// One of the largest files below a measured folder.
struct LargeFile {
    std::string path;
    std::uint64_t length = 0;
    std::uint64_t onDisk = 0; // the space it takes on the disk
    std::int64_t modified = 0; // when it was last written, in seconds since 1970 (UTC)

    std::uint64_t size(SizeMeasure measure) const { return measure == SizeMeasure::OnDisk ? onDisk : length; }
    bool operator==(const LargeFile&) const = default;
};

// What one measurement of a folder found.
struct Measurement {
    std::uint64_t bytes = 0;
    bool cancelled = false; // the user stopped it; bytes then mean nothing
    // Folders below the measured one that could not be read: their contents
    // are missing from bytes.
    std::uint64_t unreadableFolders = 0;
    std::string firstUnreadable;
    Error firstUnreadableError;
    // The files below passed 2^64 - 1 bytes (sparse files can): bytes is
    // then 2^64 - 1 and the size is more than that.
    bool moreThanBytes = false;
    // The space the folder takes on the disk, as du counts it: the blocks
    // of those files (hard links once, as for bytes) and of the folders and
    // links themselves, where the system tells them. Less than bytes for
    // sparse files, more for many small ones.
    std::uint64_t allocatedBytes = 0;
    bool moreThanAllocated = false;
    // The largest files below, when asked for: largest first, a file of
    // several hard links once.
    std::vector<LargeFile> largestFiles = {};

    SizeSum size() const { return { bytes, moreThanBytes }; }
    SizeSum size(SizeMeasure measure) const
    {
        return measure == SizeMeasure::OnDisk ? SizeSum { allocatedBytes, moreThanAllocated } : size();
    }
};

// One folder below the measured one, in a measurement that also totals the
// folders down to a given depth.
struct FolderTotal {
    std::string path;
    int depth = 1; // 1: directly in the measured folder, 2: one below, ...
    // False when the folder itself could not be opened or read: bytes is then
    // 0, and the folder counts among its parent's unreadable folders.
    bool opened = true;
    // What a measurement of this folder alone would give at that moment:
    // hard links count once within this folder's own total.
    std::uint64_t bytes = 0;
    std::uint64_t unreadableFolders = 0; // below this folder
    bool moreThanBytes = false; // as in Measurement
    std::uint64_t allocatedBytes = 0; // as in Measurement
    bool moreThanAllocated = false;

    SizeSum size() const { return { bytes, moreThanBytes }; }
    SizeSum size(SizeMeasure measure) const
    {
        return measure == SizeMeasure::OnDisk ? SizeSum { allocatedBytes, moreThanAllocated } : size();
    }
};

// A measurement of a folder with the totals of every folder below it down
// to a depth.
struct TreeMeasurement {
    Measurement whole; // the measured folder itself
    // Depth first: each folder followed by the folders below it, the
    // subfolders of one folder in the folder list's order.
    std::vector<FolderTotal> folders;
};

} // namespace dirvek
