// SPDX-License-Identifier: MIT
#include "platform/volumes.h"

#include "platform/space_query.h"
#include "platform/system_error.h"
#include "platform/time_limited.h"

#include <cerrno>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace dirvek::platform {
namespace {

    // Drives that did not answer once are not waited on again in this run.
    std::mutex g_silentMutex;
    std::set<std::string> g_silentDrives;

    using SpaceQueryFunction = std::function<int(const std::string&, SpaceFigures&)>;

    std::mutex g_queryMutex;
    SpaceQueryFunction g_query = querySystemSpace;

    SpaceQueryFunction currentQuery()
    {
        std::lock_guard lock(g_queryMutex);
        return g_query;
    }

    Error silentError(const Drive& drive)
    {
        return systemError(ETIMEDOUT, "drive did not answer:", drive.root);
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
        // Asking a network drive that has gone away can block for minutes in the
        // kernel; the query runs on a thread of its own so that we can stop
        // waiting, and not at all when no thread starts.
        std::optional<Result<DriveSpace>> answer = runWithTimeLimit<Result<DriveSpace>>(
            [root = drive.root, ask = currentQuery()] {
                return withErrorsCaught("reading the space of", root, [&]() -> Result<DriveSpace> {
                    SpaceFigures figures;
                    if (const int number = ask(root, figures); number != 0)
                        return spaceQueryError(number, root);
                    return DriveSpace { figures.total, figures.used, figures.free };
                });
            },
            timeout, {}, {}, WithoutThread::fail);
        if (!answer) {
            std::lock_guard silentLock(g_silentMutex);
            g_silentDrives.insert(drive.root);
            return silentError(drive);
        }
        return std::move(*answer);
    }

} // namespace

Result<DriveSpace> driveSpace(const Drive& drive, std::chrono::milliseconds timeout)
{
    // A thread that could not start or memory that ran out says nothing of
    // the drive: it is not remembered as silent.
    return withErrorsCaught("reading the space of", drive.root, [&] { return askForSpace(drive, timeout); });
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
        return Done {};
    if (const Result<DriveSpace> space = driveSpace(drive, timeout); !space)
        return space.error();
    return Done {};
}

void setSpaceQueryForTesting(std::function<int(const std::string& root, SpaceFigures& figures)> query)
{
    {
        std::lock_guard lock(g_queryMutex);
        g_query = query ? std::move(query) : querySystemSpace;
    }
    std::lock_guard lock(g_silentMutex);
    g_silentDrives.clear();
}

} // namespace dirvek::platform
