// SPDX-License-Identifier: MIT
#include "platform/posix/engine_handle_limits.h"

#include <algorithm>
#include <dirent.h>
#include <sys/resource.h>

namespace dirvek::platform {

namespace {

    // Handles the program around the walk may open while it runs (a log file, a dialog).
    constexpr long reservedForProgram = 16;

    // A worker reads one folder at a time, and reopening a folder by its path
    // needs two more handles for a moment.
    constexpr long handlesPerWorker = 3;

    // Holding more than this saves nothing: held handles only spare reopening by path.
    constexpr long maxHeldFolders = 4096;

    long openHandleCount()
    {
        DIR* dir = ::opendir("/proc/self/fd");
        if (!dir)
            return 64; // no /proc: assume a modest program
        long count = 0;
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
        return count; // "." and ".." stand in for the handle of the listing itself
    }

} // namespace

HandleLimits handleLimits(int wantedThreads)
{
    rlimit limit {};
    long soft = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0)
        soft = limit.rlim_cur == RLIM_INFINITY
            ? 1L << 20
            : static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1L << 20));
    const long spare = std::max(0L, soft - openHandleCount() - reservedForProgram);

    HandleLimits limits;
    limits.threads
        = static_cast<int>(std::clamp<long>(spare / handlesPerWorker / 2, 1, std::max(1, wantedThreads)));
    limits.heldFolders = static_cast<int>(
        std::clamp<long>((spare - limits.threads * handlesPerWorker) / 2, 0, maxHeldFolders));
    return limits;
}

} // namespace dirvek::platform
