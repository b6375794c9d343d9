// SPDX-License-Identifier: MIT
#include "platform/size_engine.h"

#include "platform/posix/engine_handle_limits.h"
#include "platform/posix/engine_pseudo_fs.h"
#include "platform/posix/engine_walker.h"
#include "platform/posix/system_calls.h"
#include "platform/system_error.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace dirvek::platform {

namespace {

// Measured with bench/compare.sh: a cold disk keeps improving up to about this
// many requests in flight, and on a warm cache more threads only add switching.
constexpr int defaultThreads = 12;

Result<Measurement> measure(const std::string& path, MeasureControl* control, const EngineOptions& options)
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
                        limits.heldFolders);
    return walker.run();
}

} // namespace

Result<Measurement> measureFolder(const std::string& path, MeasureControl* control,
                                  const EngineOptions& options)
{
    try {
        return measure(path, control, options);
    } catch (...) {
        return exceptionError(std::current_exception(), "measuring folder", path);
    }
}

} // namespace dirvek::platform
