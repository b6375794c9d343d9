// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/result.h"
#include "platform/engine/call_watch.h"
#include "platform/engine/left_out.h"
#include "platform/engine/link_set.h"
#include "platform/engine/measure_progress.h"
#include "platform/engine/tracked_folders.h"
#include "platform/engine/walk_record.h"
#include "platform/engine/walk_tree.h"
#include "platform/engine/work_pool.h"
#include "platform/posix/system_calls.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace dirvek::platform {

// One walk of the folders below an open folder, on a fixed set of threads.
// The walker reads folders relative to their parent's handle and keeps only
// running totals, never the tree. It must be owned by a std::shared_ptr: a
// worker stuck in a call that never returns keeps the walker alive after
// run() has given up on it.
class FolderWalker : public std::enable_shared_from_this<FolderWalker> {
public:
    // rootFd is an open handle of the measured folder, which stays the
    // caller's; rootPath is its path for messages. fdBudget is how many folder
    // handles the walk may keep open beyond one per worker and two for
    // reopening a folder by its path. rootFileSystemType is f_type from statfs.
    // With tree.depth > 0, every folder within that many levels is tracked in
    // tree.tracked, which must outlive run(): each tracked folder's total
    // is what a walk of that folder alone would give, its hard links counted
    // once within it. A call into the file system that has not returned for
    // stallTimeout (or for a moment once the walk is cancelled) is given up
    // on: its folder counts as unreadable with ETIMEDOUT, the other folders
    // of that file system are not entered, and the walk goes on without it.
    FolderWalker(int rootFd, dev_t rootDevice, long rootFileSystemType, std::string rootPath,
        MeasureControl& control, int threads, int fdBudget, const WalkTree& tree = {},
        std::chrono::milliseconds stallTimeout = std::chrono::milliseconds(5000));

    // Walks the whole tree (or until control.cancel) and returns what was found.
    // cancelled is set when the walk stopped early. Runs on as many of the
    // threads as could be started, and fails with EAGAIN when none could.
    // A worker meeting an exception (a failed allocation) stops the walk,
    // which then fails with that error. Fails with ETIMEDOUT when the measured
    // folder itself stopped answering. Returns only once every worker it
    // did not give up on has ended; the caller's control, tree and root
    // handle are then no longer touched. May throw std::bad_alloc before any
    // worker starts.
    Result<Measurement> run();

private:
    // A folder waiting to be read, or being read, or whose subfolders are waiting.
    struct Folder {
        std::shared_ptr<Folder> parent; // null for the measured folder
        std::string name; // the measured folder's own path
        const SystemCalls* calls = nullptr; // the walker's, to close a handle left open
        // The nearest tracked folder at or above this one; null when none is.
        TrackedFolder* total = nullptr;
        const LeftOutFolders::Node* leftOut = nullptr; // null when nothing below is left out
        dev_t device = 0; // valid once the folder is open
        bool shortReadMeansEnd = false; // valid once the folder is open
        int fd = -1;
        // Held folders keep fd open for their subfolders to open from, until
        // the reader and every subfolder have let go (pending reaches 0).
        // Past the handle budget a folder is not held: its subfolders are then
        // opened one name at a time from the measured folder, which is always open.
        bool held = false;
        bool holdDecided = false; // touched only by the folder's reader
        bool tracked = false; // total is this folder's own
        bool tracksChildren = false; // its subfolders get totals of their own
        std::atomic<int> pending { 1 };
        ~Folder();
    };
    using Task = std::shared_ptr<Folder>;

    // Each worker adds to its own, on a cache line of its own.
    struct alignas(64) Totals {
        SizeSum bytes;
    };

    // A file named in the entry buffer, waiting for its stat.
    struct FileEntry {
        std::uint64_t inode;
        const char* name;
    };

    // Memory a worker reuses from folder to folder.
    struct Scratch {
        std::unique_ptr<char[]> entries;
        std::vector<FileEntry> files;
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
        bool statFailed = false; // a file's size could not be read; reported once per folder
    };

    // Thrown in a worker whose call was given up on while it was under way.
    struct Abandoned { };

    bool startWorker(int worker, Error& refused);
    void watchWorkers();
    void giveUp(std::size_t worker);
    void workerEnded();
    bool onHungFileSystem(dev_t device);
    template <typename Call> auto watched(const Folder& folder, Call&& call);

    // False when the walk gave up on this worker.
    bool work(int worker);
    void fail(const std::exception_ptr& exception, const Task& task) noexcept;
    void readFolder(int worker, const Task& folder, Scratch& scratch);
    bool openSubfolder(Folder& folder);
    FolderCounts readEntries(int worker, const Task& folder, Scratch& scratch);
    void statFiles(int worker, const Task& folder, std::vector<FileEntry>& files, FolderCounts& counts);
    void addCounts(int worker, const FolderCounts& counts);
    void addToTrackedTotals(TrackedFolder* total, const SizeSum& bytes);
    void countLinkInTrackedTotals(TrackedFolder* total, const struct stat& info);
    void closeFolder(Folder& folder);
    int openFolder(const Folder& folder);
    int openByPath(const Folder& folder);
    void release(Folder& folder);
    void queueSubfolder(int worker, const Task& parent, const char* name);
    bool holdHandle();
    // itselfUnread: the folder could not be opened or its entries read, as
    // against its files' sizes being unknown.
    void reportUnreadable(const Folder& folder, int error, const char* operation, bool itselfUnread);
    void maybeShowCurrent(const Folder& folder);
    std::string pathOf(const Folder& folder) const;
    bool cancelled() const { return m_control.cancel.load(std::memory_order_relaxed); }

    const SystemCalls m_calls;
    const int m_rootFd;
    MeasureControl& m_control;
    const int m_threads;
    const WalkTree m_tree;
    WorkPool<Task> m_pool;
    LinkSet m_links;
    Task m_root;
    std::vector<Totals> m_totals;

    std::atomic<int> m_fdBudget;
    std::atomic<int> m_heldFds { 0 };
    std::atomic<bool> m_handlesExhausted { false };

    // The workers and the watch on each one's calls. A worker given up on is
    // detached and replaced by a new one on its index; its watch is kept in
    // m_abandonedWatches, since the stuck thread still holds it.
    const std::chrono::milliseconds m_stallTimeout;
    std::mutex m_crewMutex;
    std::condition_variable m_crewChanged;
    int m_activeWorkers = 0; // started and not given up on, nor ended
    std::vector<std::thread> m_workers;
    std::vector<std::unique_ptr<CallWatch>> m_watches;
    std::vector<std::unique_ptr<CallWatch>> m_abandonedWatches;
    bool m_rootAbandoned = false;
    // File systems that stopped answering: their folders are not entered.
    std::atomic<bool> m_anyHung { false };
    std::mutex m_hungMutex;
    std::vector<dev_t> m_hungDevices;

    UnreadableFolders m_unreadable;
    CurrentFolderPacer m_showPacer;

    // The folders of workers given up on, kept until the walker goes.
    std::vector<Task> m_abandonedTasks;

    // The first exception a worker met; read once every worker has ended.
    std::atomic<bool> m_failed { false };
    Error m_failure;
};

} // namespace dirvek::platform
