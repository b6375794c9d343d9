// SPDX-License-Identifier: MIT
#include "platform/posix/mount_table.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace dirvek::platform {
namespace {

    // The mount table escapes blanks, tabs, newlines and backslashes as \ooo.
    std::string decodeOctalEscapes(const std::string& field)
    {
        std::string out;
        for (std::size_t i = 0; i < field.size(); ++i) {
            // A backslash with three octal digits after it becomes a single byte, so "\040" gives
            // 32, a blank, and i skips past the digits; any other backslash is copied as it
            // stands.
            if (field[i] == '\\' && i + 3 < field.size()) {
                const std::string digits = field.substr(i + 1, 3);
                if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) {
                        return c >= '0' && c <= '7';
                    })) {
                    out += static_cast<char>(std::stoi(digits, nullptr, 8));
                    i += 3;
                    continue;
                }
            }
            out += field[i];
        }
        return out;
    }

    const std::set<std::string>& pseudoFileSystems()
    {
        // Built once, on the first call; mounts of these types never become drives.
        static const std::set<std::string> names {
            "proc",
            "sysfs",
            "cgroup",
            "cgroup2",
            "devpts",
            "devtmpfs",
            "debugfs",
            "tracefs",
            "securityfs",
            "pstore",
            "bpf",
            "configfs",
            "mqueue",
            "hugetlbfs",
            "autofs",
            "binfmt_misc",
            "efivarfs",
            "fusectl",
            "nsfs",
            "rpc_pipefs",
            "selinuxfs",
            "rootfs",
            "fuse.gvfsd-fuse",
            "fuse.portal",
            "squashfs",
            "sockfs",
            "pipefs",
            "anon_inodefs",
        };
        return names;
    }

    const std::set<std::string>& networkFileSystems()
    {
        static const std::set<std::string> names {
            "nfs",
            "nfs4",
            "cifs",
            "smb3",
            "smbfs",
            "ncpfs",
            "afs",
            "coda",
            "ceph",
            "glusterfs",
            "fuse.sshfs",
            "fuse.glusterfs",
            "fuse.davfs",
            "davfs",
            "fuse.rclone",
            "fuse.s3fs",
            "9p",
            "lustre",
        };
        return names;
    }

    // A call there may wait on a server or on the process behind a FUSE mount.
    bool mayHang(const std::string& fsType)
    {
        // rfind with position 0 tests for a prefix, so "fuse.sshfs" matches both through the
        // network list and as a FUSE type.
        return networkFileSystems().count(fsType) || fsType == "fuse" || fsType == "fuseblk"
            || fsType.rfind("fuse.", 0) == 0;
    }

    bool isUnder(const std::string& path, const std::string& folder)
    {
        // The slash keeps "/runner" from counting as under "/run".
        return path == folder || path.rfind(folder + "/", 0) == 0;
    }

    bool isSystemTmpfs(const MountEntry& mount)
    {
        if (mount.fsType != "tmpfs")
            return false;
        // A tmpfs anywhere else, such as /tmp, stays in the list.
        for (const char* folder : { "/run", "/dev", "/sys", "/proc" }) {
            if (isUnder(mount.mountPoint, folder))
                return true;
        }
        return false;
    }

    // The error of a space query that says the mount is not this user's to
    // look at, as opposed to a drive that failed.
    bool closedToUser(const Result<DriveSpace>& space)
    {
        // A successful query, or a failure for any other reason, leaves the mount open to the
        // user.
        return !space && (space.error().code == EACCES || space.error().code == EPERM);
    }

    DriveType typeOf(
        const MountEntry& mount, const MountFacts& facts, const std::function<std::uint64_t()>& capacity)
    {
        // The checks run in order and capacity comes last, because capacity() may issue the space
        // query, so a tmpfs or network mount never costs one here.
        if (mount.fsType == "tmpfs" || mount.fsType == "ramfs")
            return DriveType::RamDisk;
        if (networkFileSystems().count(mount.fsType))
            return DriveType::Network;
        if (mount.fsType == "iso9660" || mount.fsType == "udf")
            return DriveType::CdRom;
        if (facts.isRemovable && facts.isRemovable(mount))
            return DriveType::Removable;
        // A capacity of 0, whether from a failed query or from no space fact at all, leaves the
        // type Unknown.
        if (capacity() > 0)
            return DriveType::Fixed;
        return DriveType::Unknown;
    }

} // namespace

std::vector<MountEntry> parseMountTable(const std::string& text)
{
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    // Only the first three whitespace-separated fields are read and the rest are ignored; escapes
    // are decoded after the split, so a decoded blank cannot break a field apart.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        MountEntry entry;
        if (!(fields >> entry.device >> entry.mountPoint >> entry.fsType))
            continue;
        entry.device = decodeOctalEscapes(entry.device);
        entry.mountPoint = decodeOctalEscapes(entry.mountPoint);
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

std::vector<Drive> drivesFromMounts(const std::vector<MountEntry>& mounts, const MountFacts& facts)
{
    // Assigning under the same key overwrites the entry, so of two "/mnt" lines the later one
    // stays; iterating the map then gives the mount points sorted.
    std::map<std::string, MountEntry> visible; // sorted by mount point; later mounts hide earlier ones
    for (const MountEntry& mount : mounts) {
        if (!mount.mountPoint.empty() && mount.mountPoint.front() == '/')
            visible[mount.mountPoint] = mount;
    }
    std::vector<Drive> drives;
    for (const auto& [mountPoint, mount] : visible) {
        if (pseudoFileSystems().count(mount.fsType) || isSystemTmpfs(mount))
            continue;
        const bool hangs = mayHang(mount.fsType);
        // Filled on first use, so the check below and typeOf share at most one space query per
        // mount.
        std::optional<Result<DriveSpace>> space;
        const auto spaceOf = [&]() -> const Result<DriveSpace>& {
            if (!space)
                space = facts.space(mount);
            return *space;
        };
        // One cheap look decides whether the mount is the user's: fifty
        // mounts closed to them must not cost fifty threads at every start.
        if (hangs) {
            // A mount that may hang is judged only by the time-limited space query, and is kept
            // when no space fact is given.
            if (facts.space && closedToUser(spaceOf()))
                continue;
        } else if (facts.lookAt && facts.lookAt(mount) != MountPointLook::Folder) {
            // A mount that can be looked at is dropped for any result but Folder, and is kept when
            // no lookAt is given.
            continue;
        }
        const int type = static_cast<int>(typeOf(mount, facts,
            [&]() -> std::uint64_t { return facts.space && spaceOf() ? spaceOf()->total : 0; }));
        // The mount point fills both of the first two fields, with the hang flag last.
        drives.push_back(Drive { mountPoint, mountPoint, type, hangs });
    }
    return drives;
}

} // namespace dirvek::platform
