// SPDX-License-Identifier: MIT
#include "platform/size_engine.h"

#include "platform/posix/engine_handle_limits.h"
#include "platform/posix/engine_pseudo_fs.h"
#include "platform/posix/engine_walker.h"
#include "platform/posix/system_calls.h"
#include "platform/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace dirvek::platform {

namespace {

// Measured with bench/compare.sh: a cold disk keeps improving up to about this
// many requests in flight, and on a warm cache more threads only add switching.
constexpr int defaultThreads = 12;

} // namespace

Result<Measurement> measureFolder(const std::string& path, MeasureControl* control, const EngineOptions& options)
{
    MeasureControl ownControl;
    MeasureControl& used = control ? *control : ownControl;
    const SystemCalls& calls = systemCalls();

    const int fd = calls.openAt(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError(errno, "opening folder", path);
    struct stat info {};
    if (calls.statHandle(fd, &info) != 0) {
        const int error = errno;
        calls.closeHandle(fd);
        return systemError(error, "opening folder", path);
    }
    struct statfs fileSystem {};
    const bool known = calls.statFileSystem(fd, &fileSystem) == 0;
    if (known && isKernelPseudoFileSystem(fileSystem.f_type)) {
        calls.closeHandle(fd);
        return Measurement{};
    }

    const HandleLimits limits = handleLimits(options.threads > 0 ? options.threads : defaultThreads);
    Measurement result;
    {
        FolderWalker walker(fd, info.st_dev, known ? fileSystem.f_type : 0, path, used, limits.threads,
                            limits.heldFolders);
        result = walker.run();
    }
    calls.closeHandle(fd);
    return result;
}

} // namespace dirvek::platform
