// SPDX-License-Identifier: MIT
#include "platform/engine/tracked_folders.h"

#include "platform/folder_list.h"
#include "platform/folder_order.h"

#include <algorithm>
#include <utility>

namespace dirvek::platform {

namespace {

    // Builds the depth-first list recursively from the children of each folder id, writing each
    // folder's total before those below it.
    struct Lister {
        std::vector<std::vector<const TrackedFolder*>>
            children; // by the parent's id, 0 for the measured folder
        std::vector<FolderTotal> out;

        void visit(std::uint64_t id, const std::string& path)
        {
            for (const TrackedFolder* folder : children[id]) {
                // A vanished folder is skipped along with everything below it, since it is never
                // visited.
                if (folder->state == TrackedFolder::State::vanished)
                    continue;
                FolderTotal total;
                total.path = childPath(path, folder->name);
                total.depth = folder->depth;
                total.opened = folder->state == TrackedFolder::State::read;
                // A folder that was not opened keeps its default size and its zero count of
                // unreadable folders, and nothing below it is visited.
                if (total.opened) {
                    total.size = folder->size.load();
                    total.unreadableFolders = folder->unreadableFolders.load(std::memory_order_relaxed);
                }
                out.push_back(std::move(total));
                if (folder->state == TrackedFolder::State::read)
                    visit(folder->id, out.back().path);
            }
        }
    };

} // namespace

TrackedFolder::TrackedFolder(TrackedFolder* parent, std::string name, int depth, std::uint64_t id)
    : parent(parent)
    , name(std::move(name))
    , depth(depth)
    , id(id)
{
}

TrackedFolder* TrackedFolders::add(TrackedFolder* parent, const char* name)
{
    // The depth is read before locking, because the parent's depth is const once the parent
    // exists.
    const int depth = parent ? parent->depth + 1 : 1;
    std::lock_guard lock(m_mutex);
    // Ids are the count before the new folder plus one, so the first folder gets 1 and the next 2,
    // which leaves 0 for the measured folder. A deque's emplace_back leaves the addresses of
    // earlier folders where they were.
    return &m_folders.emplace_back(parent, name, depth, m_folders.size() + 1);
}

std::vector<FolderTotal> TrackedFolders::list(const std::string& rootPath) const
{
    Lister lister;
    // One slot per id, with slot 0 for the folders directly below the measured folder.
    lister.children.resize(m_folders.size() + 1);
    for (const TrackedFolder& folder : m_folders)
        lister.children[folder.parent ? folder.parent->id : 0].push_back(&folder);
    // The walk tracks folders in whatever order the workers meet them.
    const auto byName
        = [](const TrackedFolder* a, const TrackedFolder* b) { return folderNameLess(a->name, b->name); };
    for (auto& siblings : lister.children)
        std::sort(siblings.begin(), siblings.end(), byName);
    lister.out.reserve(m_folders.size());
    lister.visit(0, rootPath);
    return std::move(lister.out);
}

} // namespace dirvek::platform
