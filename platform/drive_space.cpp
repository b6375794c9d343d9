// SPDX-License-Identifier: MIT
#include "platform/volumes.h"

#include "platform/space_query.h"
#include "platform/system_error.h"
#include "platform/thread_start.h"

#include <cerrno>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace dirvek::platform {
namespace {

    // Drives that did not answer once are not waited on again in this run.
    std::mutex g_silentMutex;
    std::set<std::string> g_silentDrives;

    using SpaceQueryFunction = std::function<int(const std::string&, SpaceFigures&)>;

    std::mutex g_queryMutex;
    SpaceQueryFunction g_query = querySystemSpace;

    struct SpaceAnswer {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<Error> error;
        SpaceFigures figures;
    };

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
        // kernel; the query runs on a thread of its own so that we can stop waiting.
        auto answer = std::make_shared<SpaceAnswer>();
        startThread([answer, root = drive.root, ask = currentQuery()] {
            SpaceFigures figures;
            std::optional<Error> error;
            try {
                if (const int number = ask(root, figures); number != 0)
                    error = spaceQueryError(number, root);
            } catch (...) {
                error = exceptionError(std::current_exception(), "reading the space of", root);
            }
            std::lock_guard lock(answer->mutex);
            answer->figures = figures;
            answer->error = std::move(error);
            answer->finished = true;
            answer->done.notify_one();
        }).detach();

        std::unique_lock lock(answer->mutex);
        if (!answer->done.wait_for(lock, timeout, [&] { return answer->finished; })) {
            std::lock_guard silentLock(g_silentMutex);
            g_silentDrives.insert(drive.root);
            return silentError(drive);
        }
        if (answer->error)
            return *answer->error;
        return DriveSpace { answer->figures.total, answer->figures.used, answer->figures.free };
    }

} // namespace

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
