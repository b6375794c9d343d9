// SPDX-License-Identifier: MIT
#include "platform/size_engine.h"

#include "platform/engine/left_out.h"
#include "platform/engine/tracked_folders.h"
#include "platform/posix/engine_handle_limits.h"
#include "platform/posix/engine_pseudo_fs.h"
#include "platform/posix/engine_walker.h"
#include "platform/posix/system_calls.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace dirvek::platform {

namespace {

// Measured with bench/compare.sh: a cold disk keeps improving up to about this
// many requests in flight, and on a warm cache more threads only add switching.
constexpr int defaultThreads = 12;

// Deeper levels would track nearly every folder of a tree, and memory would
// grow with the tree rather than with the levels asked for.
constexpr int maxTreeDepth = 3;

Result<Measurement> measure(const std::string& path, MeasureControl* control, const EngineOptions& options,
                            const WalkTree& tree)
{
    MeasureControl ownControl;
    MeasureControl& used = control ? *control : ownControl;
    const SystemCalls& calls = systemCalls();

    const ScopedHandle root(calls, calls.openAt(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd() < 0)
        return systemError(errno, "opening folder", path);
    struct stat info {};
    if (calls.statHandle(root.fd(), &info) != 0)
        return systemError(errno, "opening folder", path);
    struct statfs fileSystem {};
    const bool known = calls.statFileSystem(root.fd(), &fileSystem) == 0;
    if (known && isKernelPseudoFileSystem(fileSystem.f_type))
        return Measurement{};

    const HandleLimits limits = handleLimits(options.threads > 0 ? options.threads : defaultThreads);
    FolderWalker walker(root.fd(), info.st_dev, known ? fileSystem.f_type : 0, path, used, limits.threads,
                        limits.heldFolders, tree);
    return walker.run();
}

// The root with its links resolved, for left-out paths spelled from there
// (a mount table names drives by their real paths); empty when unknown.
std::string realPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

Result<TreeMeasurement> measureTree(const std::string& path, int depth, MeasureControl* control,
                                    const EngineOptions& options, const std::vector<std::string>& leftOut)
{
    TrackedFolders tracked;
    const LeftOutFolders leftOutFolders(path, leftOut.empty() ? std::string() : realPath(path), leftOut);
    const WalkTree tree{std::clamp(depth, 1, maxTreeDepth), &tracked, leftOutFolders.root()};
    Result<Measurement> whole = measure(path, control, options, tree);
    if (!whole)
        return whole.error();
    return TreeMeasurement{std::move(whole.value()), tracked.list(path)};
}

} // namespace

Result<Measurement> measureFolder(const std::string& path, MeasureControl* control,
                                  const EngineOptions& options)
{
    try {
        return measure(path, control, options, {});
    } catch (...) {
        return exceptionError(std::current_exception(), "measuring folder", path);
    }
}

Result<TreeMeasurement> measureFolderTree(const std::string& path, int depth, MeasureControl* control,
                                          const EngineOptions& options,
                                          const std::vector<std::string>& leftOut)
{
    try {
        return measureTree(path, depth, control, options, leftOut);
    } catch (...) {
        return exceptionError(std::current_exception(), "measuring folder", path);
    }
}

} // namespace dirvek::platform
