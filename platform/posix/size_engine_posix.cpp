// SPDX-License-Identifier: MIT
#include "platform/size_engine.h"

#include "platform/engine/left_out.h"
#include "platform/engine/tracked_folders.h"
#include "platform/posix/engine_handle_limits.h"
#include "platform/posix/engine_pseudo_fs.h"
#include "platform/posix/engine_walker.h"
#include "platform/posix/mount_table.h"
#include "platform/posix/system_calls.h"
#include "platform/system_error.h"
#include "platform/text_file.h"
#include "platform/time_limited.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace dirvek::platform {

namespace {

    // Measured with bench/compare.sh: a cold disk keeps improving up to about this
    // many requests in flight, and on a warm cache more threads only add switching.
    constexpr int defaultThreads = 12;

    // Deeper levels would track nearly every folder of a tree, and memory would
    // grow with the tree rather than with the levels asked for.
    constexpr int maxTreeDepth = 3;

    // The measured folder, opened on a thread of its own: the file system may
    // not answer, and neither the caller nor a Cancel may wait on it for ever.
    struct OpenedRoot {
        int fd = -1;
        int error = 0;
        std::exception_ptr exception; // what the open threw (a failed allocation)
        struct stat info { };
        struct statfs fileSystem { };
        bool fileSystemKnown = false;
    };

    Result<OpenedRoot> openRoot(
        const std::string& path, MeasureControl& control, const EngineOptions& options)
    {
        const SystemCalls calls = systemCalls();
        std::optional<OpenedRoot> opened = runWithTimeLimit<OpenedRoot>(
            [path, calls] {
                OpenedRoot root;
                try {
                    root.fd = calls.openAt(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    if (root.fd < 0 || calls.statHandle(root.fd, &root.info) != 0) {
                        root.error = errno;
                        return root;
                    }
                    root.fileSystemKnown = calls.statFileSystem(root.fd, &root.fileSystem) == 0;
                } catch (...) {
                    root.exception = std::current_exception();
                }
                return root;
            },
            options.stallTimeout, [&control] { return control.cancel.load(); },
            [calls](OpenedRoot& root) {
                if (root.fd >= 0)
                    calls.closeHandle(root.fd);
            });
        if (!opened)
            return systemError(control.cancel.load() ? ECANCELED : ETIMEDOUT, "opening folder", path);
        if (opened->error != 0 || opened->exception) {
            if (opened->fd >= 0)
                calls.closeHandle(opened->fd);
            if (opened->exception)
                std::rethrow_exception(opened->exception);
            return systemError(opened->error, "opening folder", path);
        }
        return *opened;
    }

    // The folder an open handle stands for, with every link resolved, read from
    // the kernel rather than from the file system; empty when unknown.
    std::string realPathOf(int fd)
    {
        char target[PATH_MAX + 1];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target, PATH_MAX);
        return length > 0 && target[0] == '/' ? std::string(target, static_cast<std::size_t>(length))
                                              : std::string();
    }

    // Every mount point in the system's table: a walk that stays on its own
    // drive does not enter them. Empty when the table cannot be read.
    std::vector<std::string> mountPoints()
    {
        std::vector<std::string> points;
        const Result<std::string> table = readWholeFile("/proc/self/mounts");
        if (!table)
            return points;
        for (MountEntry& entry : parseMountTable(table.value()))
            points.push_back(std::move(entry.mountPoint));
        return points;
    }

    Result<Measurement> measure(const std::string& path, MeasureControl* control,
        const EngineOptions& options, int depth, TrackedFolders* tracked,
        const std::vector<std::string>& leftOut)
    {
        MeasureControl ownControl;
        MeasureControl& used = control ? *control : ownControl;
        const SystemCalls& calls = systemCalls();

        Result<OpenedRoot> opened = openRoot(path, used, options);
        if (!opened) {
            if (opened.error().code == ECANCELED) {
                Measurement cancelled;
                cancelled.cancelled = true;
                return cancelled;
            }
            return opened.error();
        }
        const ScopedHandle root(calls, opened->fd);
        if (opened->fileSystemKnown && isKernelPseudoFileSystem(opened->fileSystem.f_type))
            return Measurement {};

        std::vector<std::string> notEntered = leftOut;
        if (!options.crossMounts) {
            std::vector<std::string> points = mountPoints();
            notEntered.insert(notEntered.end(), std::make_move_iterator(points.begin()),
                std::make_move_iterator(points.end()));
        }
        const LeftOutFolders leftOutFolders(
            path, notEntered.empty() ? std::string() : realPathOf(root.fd()), notEntered);
        const WalkTree tree { depth, tracked, leftOutFolders.root() };

        const HandleLimits limits = handleLimits(options.threads > 0 ? options.threads : defaultThreads);
        const auto walker = std::make_shared<FolderWalker>(root.fd(), opened->info.st_dev,
            opened->fileSystemKnown ? opened->fileSystem.f_type : 0, path, used, limits.threads,
            limits.heldFolders, tree, options.stallTimeout);
        return walker->run();
    }

    Result<TreeMeasurement> measureTree(const std::string& path, int depth, MeasureControl* control,
        const EngineOptions& options, const std::vector<std::string>& leftOut)
    {
        TrackedFolders tracked;
        Result<Measurement> whole
            = measure(path, control, options, std::clamp(depth, 1, maxTreeDepth), &tracked, leftOut);
        if (!whole)
            return whole.error();
        return TreeMeasurement { std::move(whole.value()), tracked.list(path) };
    }

} // namespace

Result<Measurement> measureFolder(
    const std::string& path, MeasureControl* control, const EngineOptions& options)
{
    try {
        return measure(path, control, options, 0, nullptr, {});
    } catch (...) {
        return exceptionError(std::current_exception(), "measuring folder", path);
    }
}

Result<TreeMeasurement> measureFolderTree(const std::string& path, int depth, MeasureControl* control,
    const EngineOptions& options, const std::vector<std::string>& leftOut)
{
    try {
        return measureTree(path, depth, control, options, leftOut);
    } catch (...) {
        return exceptionError(std::current_exception(), "measuring folder", path);
    }
}

} // namespace dirvek::platform
