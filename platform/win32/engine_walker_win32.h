// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/result.h"
#include "platform/engine/link_set.h"
#include "platform/engine/measure_progress.h"
#include "platform/engine/walk_record.h"
#include "platform/engine/walk_tree.h"
#include "platform/engine/work_pool.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace dirvek::platform {

// One walk of the folders below a folder on Windows, on a fixed set of
// threads. Each folder is read by its full path with the \\?\ prefix (so
// depth is not limited by the 260-character rule), and only running totals
// are kept, never the tree. Junctions, symbolic links and every other folder
// that is a reparse point are not entered; file symbolic links are not counted.
class FolderWalker {
public:
    // rootSystemPath is the measured folder as systemPath() spells it;
    // rootPath is its path as the caller gave it, for progress and messages.
    // With countLinks, a file of several hard links counts once (see
    // file_links_win32.h for what that costs). With tree.depth > 0, every
    // folder within that many levels is tracked in tree.tracked, which must
    // outlive the walker: each tracked folder's total is what a walk of that
    // folder alone would give, its hard links counted once within it.
    FolderWalker(std::wstring rootSystemPath, std::string rootPath, bool countLinks, MeasureControl& control,
        int threads, const WalkTree& tree = {});

    // Walks the whole tree (or until control.cancel) and returns what was
    // found; cancelled is set when the walk stopped early. Runs on as many of
    // the threads as could be started, and fails with EAGAIN when none could.
    // A worker meeting an exception (a failed allocation) stops the walk,
    // which then fails with that error. May throw std::bad_alloc before any
    // worker starts.
    Result<Measurement> run();

private:
    struct Folder {
        std::shared_ptr<Folder> parent; // null for the measured folder
        std::wstring name; // the measured folder's system path
        // The nearest tracked folder at or above this one; null when none is.
        TrackedFolder* total = nullptr;
        const LeftOutFolders::Node* leftOut = nullptr; // null when nothing below is left out
        bool tracked = false; // total is this folder's own
        bool tracksChildren = false; // its subfolders get totals of their own
    };
    using Task = std::shared_ptr<Folder>;

    // Each worker adds to its own, on a cache line of its own.
    struct alignas(64) Totals {
        SizeSum bytes;
    };

    // What one folder adds to the totals.
    // Kept apart rather than linked bytes taken from a sum of both, which a
    // sum past 64 bits would make wrong.
    struct FolderCounts {
        SizeSum bytes; // files of one link
        // Files of several links met for the first time in the walk: the
        // tracked totals have had them one by one, each once within each total.
        SizeSum linkedBytes;
        std::uint64_t files = 0;
    };

    void work(int worker);
    void fail(const std::exception_ptr& exception, const Task& task) noexcept;
    void readFolder(int worker, const Task& task);
    void countFile(const Task& task, const std::wstring& folderPath, const WIN32_FIND_DATAW& entry,
        FolderCounts& counts);
    void queueSubfolder(int worker, const Task& parent, const wchar_t* name);
    void addCounts(int worker, const FolderCounts& counts);
    void addToTrackedTotals(TrackedFolder* total, const SizeSum& bytes);
    void countLinkInTrackedTotals(
        TrackedFolder* total, std::uint64_t volume, std::uint64_t index, std::uint64_t size);
    // The folder could not be opened or its entries read.
    void reportUnreadable(const Folder& folder, unsigned long error, const char* operation);
    void maybeShowCurrent(const Folder& folder);
    std::wstring systemPathOf(const Folder& folder) const;
    std::string pathOf(const Folder& folder) const;
    bool cancelled() const { return m_control.cancel.load(std::memory_order_relaxed); }

    const std::string m_rootPath;
    const bool m_countLinks;
    MeasureControl& m_control;
    const int m_threads;
    const WalkTree m_tree;
    WorkPool<Task> m_pool;
    LinkSet m_links;
    Task m_root;
    std::vector<Totals> m_totals;

    UnreadableFolders m_unreadable;
    CurrentFolderPacer m_showPacer;

    // The first exception a worker met; read once every worker has ended.
    std::atomic<bool> m_failed { false };
    Error m_failure;
};

} // namespace dirvek::platform
