// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "core/result.h"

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
    // The file system's space, as driveSpace() reads it; asked once per
    // mount. A mount whose space this user may not read (EACCES, EPERM) is
    // not the user's to look at: it lies below a folder closed to them, as a
    // container engine's overlays under /var/lib/docker (0710) or another
    // user's mounts under /run/user/UID (0700), and is left out. Any other
    // failure (a drive that did not answer, one whose FUSE process is gone)
    // keeps the mount: it has no capacity then.
    std::function<Result<DriveSpace>(const MountEntry&)> space;
    // False when the mount point is known not to be a folder: container
    // runtimes bind-mount single files (/etc/hosts, /etc/resolv.conf). Never
    // asked for a mount that may hang, since the answer could take minutes.
    std::function<bool(const MountEntry&)> isFolder;
};

// The drives a user would recognise as storage, sorted by mount point: kernel
// pseudo file systems, squashfs images, the system's own tmpfs mounts under
// /run, /dev, /sys and /proc, and mount points that are not folders are left
// out, and a mount point listed twice is kept once, with the file system
// mounted last (the one visible). Mounts whose space this user may not read
// are left out too (see MountFacts::space). Facts left empty are not used:
// every mount then counts as a folder, none as removable, and none has a
// capacity.
// mayHang is set for the network file systems known here and for every FUSE
// mount (types "fuse", "fuse.*" and "fuseblk").
std::vector<Drive> drivesFromMounts(const std::vector<MountEntry>& mounts, const MountFacts& facts);

} // namespace dirvek::platform
