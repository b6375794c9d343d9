// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

namespace dirvek {

// What one measurement of a folder found.
struct Measurement {
    std::uint64_t bytes = 0;
    bool cancelled = false; // the user stopped it; bytes then mean nothing
    // Folders below the measured one that could not be read: their contents
    // are missing from bytes.
    std::uint64_t unreadableFolders = 0;
    std::string firstUnreadable;
    Error firstUnreadableError;
};

} // namespace dirvek
