// SPDX-License-Identifier: MIT
#include "platform/size_engine.h"

#include "platform/engine/left_out.h"
#include "platform/engine/tracked_folders.h"
#include "platform/system_error.h"
#include "platform/win32/engine_walker_win32.h"
#include "platform/win32/file_links_win32.h"
#include "platform/win32/folder_search.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <algorithm>
#include <exception>

namespace dirvek::platform {

namespace {

    // As on POSIX systems: a cold disk keeps answering faster up to about this
    // many requests in flight.
    constexpr int defaultThreads = 12;

    // Deeper levels would track nearly every folder of a tree, and memory would
    // grow with the tree rather than with the levels asked for.
    constexpr int maxTreeDepth = 3;

    Result<Measurement> measure(const std::string& path, const std::wstring& systemRoot,
        MeasureControl* control, const EngineOptions& options, const WalkTree& tree)
    {
        MeasureControl ownControl;
        MeasureControl& used = control ? *control : ownControl;
        {
            // The measured folder itself must open; a folder below that does not
            // is counted as unreadable instead.
            const FolderSearch root(systemRoot);
            if (root.error() != 0)
                return windowsError(root.error(), "opening folder", path);
        }
        // Reparse points are never entered, so the walk stays on the volume it
        // starts on and one answer holds for all of it.
        FolderWalker walker(systemRoot, path, volumeHasHardLinks(systemRoot), used,
            options.threads > 0 ? options.threads : defaultThreads, tree);
        return walker.run();
    }

    // '\' and '/' both separate names on Windows; the left-out folders compare
    // names between '/'. Names themselves can hold neither.
    std::string withSlashes(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    Result<TreeMeasurement> measureTree(const std::string& path, const std::wstring& systemRoot, int depth,
        MeasureControl* control, const EngineOptions& options, const std::vector<std::string>& leftOut)
    {
        TrackedFolders tracked;
        std::vector<std::string> leftOutPaths;
        leftOutPaths.reserve(leftOut.size());
        for (const std::string& folder : leftOut)
            leftOutPaths.push_back(withSlashes(folder));
        // The root made absolute too, for left-out folders spelled from there.
        const LeftOutFolders leftOutFolders(
            withSlashes(path), withSlashes(toUtf8(withoutPrefix(systemRoot))), leftOutPaths);
        const WalkTree tree { std::clamp(depth, 1, maxTreeDepth), &tracked, leftOutFolders.root() };
        Result<Measurement> whole = measure(path, systemRoot, control, options, tree);
        if (!whole)
            return whole.error();
        return TreeMeasurement { std::move(whole.value()), tracked.list(path) };
    }

} // namespace

Result<Measurement> measureFolder(
    const std::string& path, MeasureControl* control, const EngineOptions& options)
{
    try {
        const std::wstring systemRoot = systemPath(path);
        if (systemRoot.empty())
            return lastWindowsError("opening folder", path);
        return measure(path, systemRoot, control, options, {});
    } catch (...) {
        return exceptionError(std::current_exception(), "measuring folder", path);
    }
}

Result<TreeMeasurement> measureFolderTree(const std::string& path, int depth, MeasureControl* control,
    const EngineOptions& options, const std::vector<std::string>& leftOut)
{
    try {
        const std::wstring systemRoot = systemPath(path);
        if (systemRoot.empty())
            return lastWindowsError("opening folder", path);
        return measureTree(path, systemRoot, depth, control, options, leftOut);
    } catch (...) {
        return exceptionError(std::current_exception(), "measuring folder", path);
    }
}

} // namespace dirvek::platform
