// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/result.h"
#include "platform/engine/measure_progress.h"
#include "platform/engine/tracked_folders.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace dirvek::platform {

// The folders a walk could not open or read, kept the same way by the
// walker of every back end. Safe to use from every worker at once.
class UnreadableFolders {
public:
    // Counts one folder in the walk and in every tracked total at and above
    // total, the nearest tracked folder. When markItself, total is the
    // folder's own and it could not be opened or listed at all: it is marked
    // not opened instead of counted, as a walk of it alone would have failed.
    // True for the first folder of the walk, which the caller then names
    // with keepFirst().
    bool count(TrackedFolder* total, bool markItself);
    void keepFirst(std::string path, Error error);

    // Once the walk has ended: the count and the first folder, into result.
    void report(Measurement& result);

private:
    std::atomic<std::uint64_t> m_count { 0 };
    std::atomic<bool> m_haveFirst { false };
    std::mutex m_mutex;
    std::string m_first;
    Error m_firstError;
};

// Lets the folder being read reach the progress now and then, not at every
// folder, so that workers seldom meet on the progress's lock.
class CurrentFolderPacer {
public:
    // Whether it is time to show another folder; true for one caller at a time.
    bool due();

private:
    static constexpr std::chrono::milliseconds kEvery { 5 };
    std::atomic<std::int64_t> m_lastShownNs { 0 };
};

// The path of a folder of a walk from its names, the measured folder's own
// path first: each Folder has a name and a parent pointer (null at the top).
template <typename String, typename Folder>
String joinedPath(const Folder& folder, typename String::value_type separator)
{
    std::vector<const String*> names;
    std::size_t length = 0;
    for (const Folder* step = &folder; step; step = step->parent.get()) {
        names.push_back(&step->name);
        length += step->name.size() + 1;
    }
    String path;
    path.reserve(length);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty() && path.back() != separator)
            path += separator;
        path += **name;
    }
    return path;
}

} // namespace dirvek::platform
