// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace dirvek {

// The kinds a drive can be, numbered as users of the classic drive types know them.
enum class DriveType : int {
    Unknown = 0,
    Removable = 1,
    Fixed = 2,
    Network = 3,
    CdRom = 4,
    RamDisk = 5,
};

// One drive as the drive list shows it. On POSIX systems the name and the root
// are both the mount point ("/home"); on Windows the name is "c:", the
// letter in lower case as the drive list shows it, and the root "C:\".
struct Drive {
    std::string name;
    std::string root;
    int type = 0; // a DriveType value; other values come from odd drivers
    // Network and FUSE file systems: a call on a folder there may wait on a
    // server or a process that no longer answers, so the drive is asked
    // first, with a time limit.
    bool mayHang = false;
};

// Sizes of a drive in bytes. On Linux used and free need not add up to the
// total: blocks reserved for the system count as neither.
struct DriveSpace {
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    std::uint64_t free = 0;
};

} // namespace dirvek
