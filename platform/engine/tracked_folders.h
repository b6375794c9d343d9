// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "platform/engine/shared_size_sum.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace dirvek::platform {

// One folder whose own total a tree measurement keeps, besides the measured
// folder's. Workers add to size and unreadableFolders at any time; state is
// written only by the worker that reads the folder.
struct TrackedFolder {
    enum class State {
        read, // opened (its total may still miss unreadable parts below)
        notOpened, // could not be opened or read: it counts as unreadable in the folders above
        vanished, // gone or replaced since its parent was read: left out of the list
    };

    TrackedFolder(TrackedFolder* parent, std::string name, int depth, std::uint64_t id);

    TrackedFolder* const parent; // null directly below the measured folder
    const std::string name;
    const int depth; // 1 directly below the measured folder
    const std::uint64_t id; // 1, 2, ...: the key of this total in the walk's link set
    SharedSizePair size;
    std::atomic<std::uint64_t> unreadableFolders { 0 };
    State state = State::read;
};

// The tracked folders of one tree measurement; they stay in place (and
// their addresses valid) until the object goes.
class TrackedFolders {
public:
    // Tracks folder name below parent (null: below the measured folder).
    // Safe to call from any worker. May throw std::bad_alloc.
    TrackedFolder* add(TrackedFolder* parent, const char* name);

    // Once the walk has ended: every tracked folder depth first, each
    // followed by the folders below it, the subfolders of one folder in the
    // order of listSubfolders(); paths start with rootPath. Vanished folders
    // are left out, and so are the folders below one that was not opened
    // (they could not be listed), which itself has bytes and unreadableFolders 0.
    std::vector<FolderTotal> list(const std::string& rootPath) const;

private:
    std::mutex m_mutex;
    std::deque<TrackedFolder> m_folders;
};

} // namespace dirvek::platform
