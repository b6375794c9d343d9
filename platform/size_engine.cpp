// SPDX-License-Identifier: MIT
#include "platform/size_engine.h"

#include "platform/engine/tracked_folders.h"
#include "platform/engine/walk_start.h"
#include "platform/system_error.h"

#include <algorithm>

namespace dirvek::platform {

Result<Measurement> measureFolder(
    const std::string& path, MeasureControl* control, const EngineOptions& options)
{
    // Any exception thrown during the walk becomes an Error worded with "measuring folder" and
    // path.
    return withErrorsCaught("measuring folder", path, [&]() -> Result<Measurement> {
        // With no control from the caller, this one stands in, so walkFolder() always gets a
        // control that lives until the walk returns.
        MeasureControl ownControl;
        return walkFolder(path, control ? *control : ownControl, options, {});
    });
}

Result<TreeMeasurement> measureFolderTree(const std::string& path, int depth, MeasureControl* control,
    const EngineOptions& options, const std::vector<std::string>& leftOut)
{
    return withErrorsCaught("measuring folder", path, [&]() -> Result<TreeMeasurement> {
        MeasureControl ownControl;
        TrackedFolders tracked;
        // The depth is raised to at least 1: 0 or -3 both measure one level below path.
        const WalkRequest request { std::max(depth, 1), &tracked, &leftOut };
        Result<Measurement> whole = walkFolder(path, control ? *control : ownControl, options, request);
        // On failure the error goes out as it is, and the tracked totals are not read.
        if (!whole)
            return whole.error();
        // The totals are read from tracked only once the walk has returned.
        return TreeMeasurement { std::move(whole.value()), tracked.list(path) };
    });
}

} // namespace dirvek::platform
