// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dirvek::platform {

struct MountEntry {
    std::string device;
    std::string mountPoint; // escapes such as \040 decoded
    std::string fsType;
};

// Parses the text of /proc/self/mounts (or /etc/mtab). Lines that are not of
// the form "device mountpoint type ..." are skipped.
std::vector<MountEntry> parseMountTable(const std::string& text);

// What the drive list needs to know of a mount beyond the table itself.
struct MountFacts {
    // True when the mount's device is a block device the kernel marks removable.
    std::function<bool(const MountEntry&)> isRemovable;
    // The file system's capacity in bytes; 0 when it cannot be told.
    std::function<std::uint64_t(const MountEntry&)> capacity;
    // False when the mount point is known not to be a folder: container
    // runtimes bind-mount single files (/etc/hosts, /etc/resolv.conf). Never
    // asked for a mount that may hang, since the answer could take minutes.
    std::function<bool(const MountEntry&)> isFolder;
};

// The drives a user would recognise as storage, sorted by mount point: kernel
// pseudo file systems, squashfs images, the system's own tmpfs mounts under
// /run, /dev, /sys and /proc, and mount points that are not folders are left
// out, and a mount point listed twice is kept once, with the file system
// mounted last (the one visible). Facts left empty are not used: every mount
// then counts as a folder, none as removable, and none has a capacity.
// mayHang is set for the network file systems known here and for every FUSE
// mount (types "fuse", "fuse.*" and "fuseblk").
std::vector<Drive> drivesFromMounts(const std::vector<MountEntry>& mounts, const MountFacts& facts);

} // namespace dirvek::platform
