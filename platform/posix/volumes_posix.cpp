// SPDX-License-Identifier: MIT
#include "platform/volumes.h"

#include "platform/posix/mount_table.h"
#include "platform/posix/system_calls.h"
#include "platform/system_error.h"
#include "platform/thread_start.h"

#include <cerrno>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dirvek::platform {
namespace {

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool sysfsFlagSet(const std::string& path)
{
    std::ifstream in(path);
    int value = 0;
    return (in >> value) && value != 0;
}

bool isRemovableDevice(const MountEntry& mount)
{
    struct stat info {};
    if (mount.device.empty() || mount.device.front() != '/' || ::stat(mount.device.c_str(), &info) != 0
        || !S_ISBLK(info.st_mode))
        return false;
    const std::string node = "/sys/dev/block/" + std::to_string(major(info.st_rdev)) + ":"
                             + std::to_string(minor(info.st_rdev));
    // A partition carries no flag of its own; its disk, one folder up, does.
    return sysfsFlagSet(node + "/removable") || sysfsFlagSet(node + "/../removable");
}

// Drives that did not answer once are not waited on again in this run.
std::mutex g_silentMutex;
std::set<std::string> g_silentDrives;

struct SpaceQuery {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int errorNumber = 0;
    SpaceFigures figures;
};

int querySystem(const std::string& root, SpaceFigures& figures)
{
    struct statvfs info {};
    if (::statvfs(root.c_str(), &info) != 0)
        return errno;
    const std::uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    figures.total = static_cast<std::uint64_t>(info.f_blocks) * unit;
    figures.free = static_cast<std::uint64_t>(info.f_bavail) * unit;
    figures.used = static_cast<std::uint64_t>(info.f_blocks - info.f_bfree) * unit;
    return 0;
}

Error silentError(const Drive& drive)
{
    return systemError(ETIMEDOUT, "drive did not answer:", drive.root);
}

std::mutex g_queryMutex;
std::function<int(const std::string&, SpaceFigures&)> g_query = querySystem;

std::function<int(const std::string&, SpaceFigures&)> currentQuery()
{
    std::lock_guard lock(g_queryMutex);
    return g_query;
}

bool isSilent(const Drive& drive)
{
    std::lock_guard lock(g_silentMutex);
    return g_silentDrives.count(drive.root) > 0;
}

Result<DriveSpace> askForSpace(const Drive& drive, std::chrono::milliseconds timeout)
{
    if (isSilent(drive))
        return silentError(drive);
    // statvfs on a network drive that has gone away can block for minutes in
    // the kernel; it runs on a thread of its own so that we can stop waiting.
    auto query = std::make_shared<SpaceQuery>();
    startThread([query, root = drive.root, ask = currentQuery()] {
        SpaceFigures figures;
        int errorNumber = 0;
        try {
            errorNumber = ask(root, figures);
        } catch (...) {
            errorNumber = exceptionError(std::current_exception(), {}, {}).code;
        }
        std::lock_guard lock(query->mutex);
        query->figures = figures;
        query->errorNumber = errorNumber;
        query->finished = true;
        query->done.notify_one();
    }).detach();

    std::unique_lock lock(query->mutex);
    if (!query->done.wait_for(lock, timeout, [&] { return query->finished; })) {
        std::lock_guard silentLock(g_silentMutex);
        g_silentDrives.insert(drive.root);
        return silentError(drive);
    }
    if (query->errorNumber != 0)
        return systemError(query->errorNumber, "reading the space of", drive.root);
    return DriveSpace{query->figures.total, query->figures.used, query->figures.free};
}

} // namespace

Result<std::vector<Drive>> listDrives()
{
    try {
        MountFacts facts;
        facts.isRemovable = isRemovableDevice;
        facts.capacity = [](const MountEntry& mount) -> std::uint64_t {
            const Result<DriveSpace> space = driveSpace(Drive{mount.mountPoint, mount.mountPoint, 0});
            return space ? space->total : 0;
        };
        facts.isFolder = [&calls = systemCalls()](const MountEntry& mount) {
            struct stat info {};
            // A mount point that cannot be looked at is kept: the user then
            // learns why when opening it.
            return calls.statAt(AT_FDCWD, mount.mountPoint.c_str(), &info, 0) != 0 || S_ISDIR(info.st_mode);
        };
        std::string table = readWholeFile("/proc/self/mounts");
        if (table.empty())
            table = readWholeFile("/etc/mtab");
        return drivesFromMounts(parseMountTable(table), facts);
    } catch (...) {
        return exceptionError(std::current_exception(), "listing the drives", {});
    }
}

Result<DriveSpace> driveSpace(const Drive& drive, std::chrono::milliseconds timeout)
{
    try {
        return askForSpace(drive, timeout);
    } catch (...) {
        // A thread that could not start or memory that ran out says nothing
        // of the drive: it is not remembered as silent.
        return exceptionError(std::current_exception(), "reading the space of", drive.root);
    }
}

Result<Done> checkAnswering(const Drive& drive, std::chrono::milliseconds timeout)
{
    try {
        if (isSilent(drive))
            return silentError(drive);
    } catch (...) {
        return exceptionError(std::current_exception(), "reading the space of", drive.root);
    }
    if (!drive.mayHang)
        return Done{};
    if (const Result<DriveSpace> space = driveSpace(drive, timeout); !space)
        return space.error();
    return Done{};
}

void setSpaceQueryForTesting(std::function<int(const std::string&, SpaceFigures&)> query)
{
    {
        std::lock_guard lock(g_queryMutex);
        g_query = query ? std::move(query) : querySystem;
    }
    std::lock_guard lock(g_silentMutex);
    g_silentDrives.clear();
}

std::string currentDirectory()
{
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.c_str();
}

} // namespace dirvek::platform
