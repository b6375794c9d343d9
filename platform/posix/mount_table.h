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

// What a look at a mount point finds.
enum class MountPointLook {
    // A folder, or a mount point that could not be looked at for a reason of
    // its own (the user learns why when opening it).
    Folder,
    // Not a folder: container runtimes bind-mount single files (/etc/hosts,
    // /etc/resolv.conf).
    NotAFolder,
    // This user may not reach it (EACCES, EPERM): it lies below a folder
    // closed to them, as a container engine's overlays under /var/lib/docker
    // (0710) or another user's mounts under /run/user/UID (0700).
    ClosedToUser,
    // No longer there (ENOENT): unmounted, and its folder removed, since the
    // table was read.
    Gone,
};

// What the drive list needs to know of a mount beyond the table itself.
struct MountFacts {
    // True when the mount's device is a block device the kernel marks removable.
    std::function<bool(const MountEntry&)> isRemovable;
    // The file system's space, as driveSpace() reads it, within its time
    // limit. Asked at most once per mount: of a mount that may hang (the one
    // look at it that cannot hold the list up), and of one whose type rests
    // on its capacity. A failure with EACCES or EPERM means the mount is
    // closed to this user; any other (a drive that did not answer, one whose
    // FUSE process is gone) gives it no capacity.
    std::function<Result<DriveSpace>(const MountEntry&)> space;
    // A look at the mount point itself (a stat, which costs no thread). Never
    // asked for a mount that may hang, since the answer could take minutes.
    std::function<MountPointLook(const MountEntry&)> lookAt;
};

// The drives a user would recognise as storage, sorted by mount point: kernel
// pseudo file systems, squashfs images, the system's own tmpfs mounts under
// /run, /dev, /sys and /proc, and mount points that are not folders are left
// out, and a mount point listed twice is kept once, with the file system
// mounted last (the one visible). Mounts closed to this user are left out
// too: they are not the user's to look at, and a container engine makes
// hundreds of them. Facts left empty are not used: every mount then counts as
// a folder open to the user, none as removable, and none has a capacity.
// mayHang is set for the network file systems known here and for every FUSE
// mount (types "fuse", "fuse.*" and "fuseblk").
std::vector<Drive> drivesFromMounts(const std::vector<MountEntry>& mounts, const MountFacts& facts);

} // namespace dirvek::platform
