// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"
#include "core/units/size_pair.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dirvek {

// One of the largest files below a measured folder.
struct LargeFile {
    std::string path;
    SizePair size; // its length and the space it takes on the disk
    std::int64_t modified = 0; // when it was last written, in seconds since 1970 (UTC)

    bool operator==(const LargeFile&) const = default;
};

// What one measurement of a folder found.
struct Measurement {
    // The length of the files below (a file of several hard links once), and
    // the space the folder takes on the disk, as du counts it: the blocks of
    // those files and of the folders and links themselves, where the system
    // tells them (less than the length for sparse files, more for many small
    // ones). A sum past 2^64 - 1 bytes (sparse files can make one) is more
    // than its value.
    SizePair size;
    bool cancelled = false; // the user stopped it; the size then means nothing
    // Folders below the measured one that could not be read: their contents
    // are missing from the size.
    std::uint64_t unreadableFolders = 0;
    std::string firstUnreadable;
    Error firstUnreadableError;
    // The largest files below, when asked for: largest first, a file of
    // several hard links once.
    std::vector<LargeFile> largestFiles = {};
};

// One folder below the measured one, in a measurement that also totals the
// folders down to a given depth.
struct FolderTotal {
    std::string path;
    int depth = 1; // 1: directly in the measured folder, 2: one below, ...
    // False when the folder itself could not be opened or read: its size is
    // then 0, and the folder counts among its parent's unreadable folders.
    bool opened = true;
    // What a measurement of this folder alone would give at that moment, as
    // in Measurement: hard links count once within this folder's own total.
    SizePair size;
    std::uint64_t unreadableFolders = 0; // below this folder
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
