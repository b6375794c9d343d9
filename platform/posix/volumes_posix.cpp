// SPDX-License-Identifier: MIT
#include "platform/volumes.h"

#include "platform/posix/mount_table.h"
#include "platform/posix/system_calls.h"
#include "platform/space_query.h"
#include "platform/system_error.h"

#include <cerrno>
#include <exception>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dirvek::platform {
namespace {

    // Reading through rdbuf() takes the file to its end whatever size the system reports for it; a
    // file that cannot be opened gives an empty string, which listDrives() takes as the sign to
    // try the next table.
    std::string readWholeFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A missing file or text that is not a number counts as unset, as does 0.
    bool sysfsFlagSet(const std::string& path)
    {
        std::ifstream in(path);
        int value = 0;
        return (in >> value) && value != 0;
    }

    bool isRemovableDevice(const MountEntry& mount)
    {
        struct stat info { };
        // Only an absolute device path that names a block device can be removable; a source such
        // as "tmpfs" or "proc" fails the '/' test before any stat() call.
        if (mount.device.empty() || mount.device.front() != '/' || ::stat(mount.device.c_str(), &info) != 0
            || !S_ISBLK(info.st_mode))
            return false;
        // The device number is turned into its sysfs folder: major 8, minor 1 gives
        // "/sys/dev/block/8:1".
        const std::string node = "/sys/dev/block/" + std::to_string(major(info.st_rdev)) + ":"
            + std::to_string(minor(info.st_rdev));
        // A partition carries no flag of its own; its disk, one folder up, does.
        return sysfsFlagSet(node + "/removable") || sysfsFlagSet(node + "/../removable");
    }

} // namespace

int querySystemSpace(const std::string& root, SpaceFigures& figures)
{
    struct statvfs info { };
    if (::statvfs(root.c_str(), &info) != 0)
        return errno;
    // Block counts are in units of f_frsize; when a system leaves it 0, f_bsize is the unit.
    const std::uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    figures.total = static_cast<std::uint64_t>(info.f_blocks) * unit;
    // Free is what an unprivileged user may still take (f_bavail), while used counts from f_bfree,
    // so reserved blocks make used plus free less than total: blocks 1000, bfree 300, bavail 250
    // give total 1000, used 700, free 250.
    figures.free = static_cast<std::uint64_t>(info.f_bavail) * unit;
    figures.used = static_cast<std::uint64_t>(info.f_blocks - info.f_bfree) * unit;
    return 0;
}

Error spaceQueryError(int errorNumber, const std::string& root)
{
    return systemError(errorNumber, "reading the space of", root);
}

Result<std::vector<Drive>> listDrives()
{
    try {
        MountFacts facts;
        facts.isRemovable = isRemovableDevice;
        // The space goes through driveSpace(), which waits on the drive with a time limit, so a
        // mount that does not answer cannot hold the listing.
        facts.space = [](const MountEntry& mount) {
            return driveSpace(Drive { mount.mountPoint, mount.mountPoint, 0 });
        };
        // The system calls are bound once when the lambda is made; errno is read right after a
        // failed statAt(), before any other call can change it.
        facts.lookAt = [&calls = systemCalls()](const MountEntry& mount) {
            struct stat info { };
            if (calls.statAt(AT_FDCWD, mount.mountPoint.c_str(), &info, 0) == 0)
                return S_ISDIR(info.st_mode) ? MountPointLook::Folder : MountPointLook::NotAFolder;
            if (errno == EACCES || errno == EPERM)
                return MountPointLook::ClosedToUser;
            if (errno == ENOENT)
                return MountPointLook::Gone;
            // Kept: the user then learns why when opening it.
            return MountPointLook::Folder;
        };
        // /proc/self/mounts is read first; when it gives nothing, /etc/mtab is used instead.
        std::string table = readWholeFile("/proc/self/mounts");
        if (table.empty())
            table = readWholeFile("/etc/mtab");
        return drivesFromMounts(parseMountTable(table), facts);
    } catch (...) {
        // Any exception, such as a failed allocation while parsing, becomes an Error here instead
        // of leaving the function.
        return exceptionError(std::current_exception(), "listing the drives", {});
    }
}

std::string currentDirectory()
{
    // The buffer starts at 4096 bytes and doubles on each ERANGE (4096, 8192, 16384, ...) until
    // the path fits.
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Any other failure, such as a current directory that was removed, gives "/".
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    // c_str() cuts the string at the terminating NUL, dropping the unused tail of the buffer.
    return buffer.c_str();
}

} // namespace dirvek::platform
