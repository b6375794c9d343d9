// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"
#include "platform/engine/call_watch.h"
#include "platform/engine/largest_files.h"
#include "platform/engine/left_out.h"
#include "platform/engine/measure_progress.h"
#include "platform/engine/tracked_folders.h"
#include "platform/engine/walk_crew.h"
#include "platform/engine/walk_record.h"
#include "platform/engine/walk_totals.h"
#include "platform/engine/walk_tree.h"
#include "platform/engine/work_pool.h"
#include "platform/system_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dirvek::platform {

// The walk of the folders below a measured folder, one for every system,
// over a back end that opens a folder, reads its entries, stats the files
// that need it and spells paths. A back end is a class with:
//   Char, ErrorCode  the characters of the names it reads, its error numbers
//                    (ErrorCode {} for none)
//   Root             what the caller opened, from which the back end is made
//                    (with the walk's cancel flag)
//   FolderState      what it keeps of one folder, such as a handle
//   ReadBuffer       memory a worker reuses from folder to folder
//   FileEntry        a file named by a read: { const Char* name; ... }
//   void startRoot(WalkFolder&)             the measured folder, already open
//   void subfolderQueued(WalkFolder& parent) a subfolder of parent is queued
//   FolderOpened open(WalkFolder&)          a folder below the measured one
//   void skip(WalkFolder&)                  one that will not be opened
//   EntriesRead read(WalkFolder&, WalkEntries&) the next entries of a folder
//   FileStat stat(const WalkFolder&, const FileEntry&) what a file is
//                    (or a link, a FIFO, ... that takes space of its own)
//   void close(WalkFolder&)                 the folder has been read
//   std::string pathOf(const WalkFolder&)   a folder's path for the user
//   narrowName(const Char*)                 a name in UTF-8 (const char* or std::string)
//   static constexpr char separator         what parts names in pathOf()
//   static bool vanished(ErrorCode)         gone since its parent was read
//   static Error describe(ErrorCode, operation, path)
// Each call that may block is made through watched(&folder, ...), so that a
// file system that stops answering never holds the walk.

// A folder of a walk: waiting to be read, being read, or holding its
// subfolders' way in.
template <typename Backend> struct WalkFolder {
    std::shared_ptr<WalkFolder> parent; // null for the measured folder
    // The measured folder's path as the back end opens it, or the folder's name.
    std::basic_string<typename Backend::Char> name;
    // The nearest tracked folder at or above this one; null when none is.
    TrackedFolder* total = nullptr;
    const LeftOutFolders::Node* leftOut = nullptr; // null when nothing below is left out
    std::uint64_t device = 0; // the file system it lies on; 0 until the back end knows it
    // The space the folder itself takes on the disk, where the system tells
    // it (0 where it does not): set by the back end when it opens the folder,
    // or finds it closed to the walk.
    std::uint64_t ownSpace = 0;
    bool tracked = false; // total is this folder's own
    bool tracksChildren = false; // its subfolders get totals of their own
    Exclusions::PathState excluded = {}; // where the walk stands in the path patterns
    typename Backend::FolderState state;
};

// What one read of a folder named; valid until the next read.
template <typename Backend> struct WalkEntries {
    typename Backend::ReadBuffer buffer;
    std::vector<const typename Backend::Char*> folders;
    std::vector<typename Backend::FileEntry> files;
};

template <typename ErrorCode> struct FolderOpened {
    enum class Outcome {
        open,
        vanished, // gone or replaced since its parent was read: passed over
        unreadable, // error, during operation
        notEntered, // a file system the walk leaves out
    };
    Outcome outcome = Outcome::open;
    ErrorCode error {};
    const char* operation = "";
};

template <typename ErrorCode> struct EntriesRead {
    bool end = false; // the folder has no more entries
    // The read failed, after the entries it gave; the folder has no more then.
    ErrorCode error {};
};

template <typename ErrorCode> struct FileStat {
    enum class Kind {
        file, // a regular file: facts tell its size
        folder, // found to be a folder: it is walked too
        // No file, but it takes space on the disk as du counts it (a symbolic
        // link, a FIFO, a device): facts.allocated counts, and only there.
        space,
        other, // not counted
        failed, // error tells why
    };
    Kind kind = Kind::other;
    FileFacts facts;
    ErrorCode error {};
};

// One walk of the folders below an open folder, on a fixed set of threads.
// Only running totals are kept, never the tree. Must be made with
// std::make_shared (see WalkCrew).
template <typename Backend> class FolderWalker : public WalkCrew {
public:
    using Char = typename Backend::Char;
    using ErrorCode = typename Backend::ErrorCode;
    using Folder = WalkFolder<Backend>;

    // root is what the caller opened of the measured folder. With
    // tree.depth > 0, every folder within that many levels is tracked in
    // tree.tracked, which must outlive run(): each tracked folder's total is
    // what a walk of that folder alone would give, its hard links counted
    // once within it. A call into the file system that has not returned for
    // stallTimeout (or for a moment once the walk is cancelled) is given up
    // on: its folder counts as unreadable with ETIMEDOUT, the other folders
    // of that file system are not entered, and the walk goes on without it.
    FolderWalker(typename Backend::Root root, MeasureControl& control, int threads, const WalkTree& tree,
        std::chrono::milliseconds stallTimeout);

    // Walks the whole tree (or until control.cancel) and returns what was
    // found; cancelled is set when the walk stopped early. Runs on as many of
    // the threads as could be started, and fails with EAGAIN when none could.
    // A worker meeting an exception (a failed allocation) stops the walk,
    // which then fails with that error. Fails with ETIMEDOUT when the measured
    // folder itself stopped answering. Returns only once every worker it did
    // not give up on has ended; the caller's control, tree and root are then
    // no longer touched. May throw std::bad_alloc before any worker starts.
    Result<Measurement> run();

private:
    using Task = std::shared_ptr<Folder>;
    using Entries = WalkEntries<Backend>;

    bool work(int worker) override;
    void gaveUpOn(const void* subject) override;
    void stopWork() override { m_pool.stop(); }

    void fail(const std::exception_ptr& exception, const Task& task) noexcept;
    void readFolder(int worker, const Task& task, Entries& entries);
    bool openSubfolder(Folder& folder);
    FolderCounts readEntries(int worker, const Task& task, Entries& entries);
    void queueSubfolder(int worker, const Task& parent, const Char* name);
    void queueSubfolder(int worker, const Task& parent, const Char* name, const char* utf8Name);
    bool onHungFileSystem(std::uint64_t device);
    // itselfUnread: the folder could not be opened or its entries read, as
    // against its files' sizes being unknown. describe(path) gives the error.
    template <typename Describe>
    void reportUnreadable(const Folder& folder, bool itselfUnread, Describe describe);
    void reportUnreadable(const Folder& folder, bool itselfUnread, ErrorCode error, const char* operation);
    void maybeShowCurrent(const Folder& folder);
    void offerLargest(int worker, const Folder& folder, const Char* name, const FileFacts& facts);

    static const char* text(const char* name) { return name; }
    static const char* text(const std::string& name) { return name.c_str(); }

    // First: the folders' states may need it until the last folder goes.
    Backend m_backend;
    MeasureControl& m_control;
    const WalkTree m_tree;
    WorkPool<Task> m_pool;
    WalkTotals m_totals;
    Task m_root;
    bool m_rootAbandoned = false; // written and read by the watching thread

    // File systems that stopped answering: their folders are not entered.
    std::atomic<bool> m_anyHung { false };
    std::mutex m_hungMutex;
    std::vector<std::uint64_t> m_hungDevices;

    UnreadableFolders m_unreadable;
    CurrentFolderPacer m_showPacer;
    LargestFiles m_largest;
};

namespace walk {

    // A read may name thousands of files, each a disk read when the cache is
    // cold: the cancel flag is looked at every so many of them.
    constexpr std::size_t cancelCheckEvery = 256;

} // namespace walk

template <typename Backend>
FolderWalker<Backend>::FolderWalker(typename Backend::Root root, MeasureControl& control, int threads,
    const WalkTree& tree, std::chrono::milliseconds stallTimeout)
    : WalkCrew(control.cancel, threads, stallTimeout)
    , m_backend(std::move(root), control.cancel)
    , m_control(control)
    , m_tree(tree)
    , m_pool(threads)
    , m_totals(control.progress, threads)
    , m_root(std::make_shared<Folder>())
    , m_largest(tree.largestFiles, tree.largestBy, threads)
{
    m_root->leftOut = tree.leftOut;
    m_root->tracksChildren = tree.depth > 0 && tree.tracked;
    m_backend.startRoot(*m_root);
    if (tree.exclusions)
        m_root->excluded = tree.exclusions->stateAt(m_backend.pathOf(*m_root));
}

template <typename Backend> Result<Measurement> FolderWalker<Backend>::run()
{
    m_pool.push(0, m_root);
    if (const Result<Done> ran = runWorkers(m_backend.pathOf(*m_root)); !ran)
        return ran.error();
    if (failed())
        return failure();
    // Given up on for a cancel, the measured folder is not one that failed.
    if (m_rootAbandoned && !cancelled())
        return systemError(ETIMEDOUT, "reading folder", m_backend.pathOf(*m_root));

    const SizePair sums = m_totals.sum();
    Measurement result;
    result.size = sums;
    result.cancelled = cancelled();
    m_unreadable.report(result);
    result.largestFiles = m_largest.merged();
    return result;
}

template <typename Backend> bool FolderWalker<Backend>::work(int worker)
{
    Task task;
    try {
        Entries entries;
        while (m_pool.next(worker, task)) {
            if (cancelled()) {
                m_pool.stop();
                break;
            }
            readFolder(worker, task, entries);
            task.reset();
            m_pool.finish();
        }
    } catch (const CallAbandoned&) {
        // The walk went on without this worker, and its caller may be gone:
        // only what the walker itself owns may be touched from here on.
        keepAbandoned(std::move(task));
        return false;
    } catch (...) {
        // Nothing may leave a thread's body. Handles the unfinished folders
        // hold are closed as the folders are dropped with the pool.
        fail(std::current_exception(), task);
        m_pool.stop();
    }
    return true;
}

template <typename Backend> void FolderWalker<Backend>::gaveUpOn(const void* subject)
{
    const auto& folder = *static_cast<const Folder*>(subject);
    // The folder's own file system when it was open, else its parent's,
    // where the open was under way. Another file system that stopped
    // answering is not entered again: each of its folders would hold up a
    // worker for the whole time limit. On the measured folder's own, one
    // slow folder says less, and only that folder is given up.
    const std::uint64_t device = folder.device != 0 ? folder.device
        : folder.parent                             ? folder.parent->device
                                                    : folder.device;
    if (device != m_root->device) {
        {
            std::lock_guard lock(m_hungMutex);
            m_hungDevices.push_back(device);
        }
        m_anyHung.store(true);
    }
    if (!folder.parent)
        m_rootAbandoned = true;
    else if (!cancelled())
        reportUnreadable(folder, true,
            [](const std::string& path) { return systemError(ETIMEDOUT, "reading folder", path); });
    // The task the stuck worker took will never be finished by it.
    m_pool.finish();
}

template <typename Backend>
void FolderWalker<Backend>::fail(const std::exception_ptr& exception, const Task& task) noexcept
{
    std::string path;
    try {
        path = m_backend.pathOf(task ? *task : *m_root);
    } catch (...) {
        // Out of memory for the path too: the error still says why.
    }
    WalkCrew::fail(exception, task ? "reading folder" : "measuring folder", path);
}

template <typename Backend>
void FolderWalker<Backend>::readFolder(int worker, const Task& task, Entries& entries)
{
    Folder& folder = *task;
    FolderCounts counts;
    if (folder.parent && !openSubfolder(folder)) {
        // A folder closed to the walk still takes its own blocks, as du counts them.
        if (folder.ownSpace != 0) {
            counts.own.onDisk += folder.ownSpace;
            m_totals.addFolder(worker, counts, folder.total);
        }
        return;
    }
    maybeShowCurrent(folder);
    counts = readEntries(worker, task, entries);
    counts.own.onDisk += folder.ownSpace;
    m_backend.close(folder);
    m_totals.addFolder(worker, counts, folder.total);
}

template <typename Backend> bool FolderWalker<Backend>::openSubfolder(Folder& folder)
{
    if (onHungFileSystem(folder.parent->device)) {
        m_backend.skip(folder);
        reportUnreadable(folder, true,
            [](const std::string& path) { return systemError(ETIMEDOUT, "reading folder", path); });
        return false;
    }
    using Outcome = typename FolderOpened<ErrorCode>::Outcome;
    const FolderOpened<ErrorCode> opened = m_backend.open(folder);
    switch (opened.outcome) {
    case Outcome::open:
        return true;
    case Outcome::vanished:
        if (folder.tracked)
            folder.total->state = TrackedFolder::State::vanished;
        return false;
    case Outcome::unreadable:
        reportUnreadable(folder, true, opened.error, opened.operation);
        return false;
    case Outcome::notEntered:
        return false;
    }
    return false;
}

template <typename Backend>
FolderCounts FolderWalker<Backend>::readEntries(int worker, const Task& task, Entries& entries)
{
    const Folder& folder = *task;
    FolderCounts counts;
    bool statFailed = false;
    std::size_t seen = 0;
    for (bool end = false; !end && !cancelled();) {
        const EntriesRead<ErrorCode> read = m_backend.read(*task, entries);
        end = read.end || read.error != ErrorCode {};
        for (const Char* name : entries.folders)
            queueSubfolder(worker, task, name);
        // Counted in a local of this loop, which stays in registers across
        // the calls below; added through a reference per file they cost 5%
        // more instructions.
        FolderCounts files;
        for (const typename Backend::FileEntry& file : entries.files) {
            if (++seen % walk::cancelCheckEvery == 0 && cancelled())
                break;
            if (m_tree.exclusions) {
                const auto name = m_backend.narrowName(file.name);
                if (m_tree.exclusions->excludes(folder.excluded, text(name)))
                    continue;
            }
            using Kind = typename FileStat<ErrorCode>::Kind;
            const FileStat<ErrorCode> stat = m_backend.stat(folder, file);
            if (stat.kind == Kind::file) {
                if (m_totals.countFile(stat.facts, folder.total, files) && m_largest.wanted()
                    && m_largest.mayTake(worker, stat.facts))
                    offerLargest(worker, folder, file.name, stat.facts);
            } else if (stat.kind == Kind::space) {
                m_totals.countSpace(stat.facts, folder.total, files);
            } else if (stat.kind == Kind::folder) {
                queueSubfolder(worker, task, file.name);
            } else if (stat.kind == Kind::failed && !statFailed && !Backend::vanished(stat.error)) {
                // A folder with read but no search permission lists its names
                // but gives no sizes: its contents are missing, say so once.
                statFailed = true;
                reportUnreadable(folder, false, stat.error, "reading folder");
            }
        }
        counts.own += files.own;
        counts.linked += files.linked;
        counts.files += files.files;
        if (read.error != ErrorCode {} && !Backend::vanished(read.error))
            reportUnreadable(folder, true, read.error, "reading folder");
    }
    return counts;
}

template <typename Backend>
void FolderWalker<Backend>::queueSubfolder(int worker, const Task& parent, const Char* name)
{
    if (!parent->leftOut && !parent->tracksChildren && !m_tree.exclusions)
        return queueSubfolder(worker, parent, name, nullptr);
    // Names are made UTF-8 only on the way down to a left-out folder, for
    // the folders that get totals, and where patterns leave some out.
    const auto utf8Name = m_backend.narrowName(name);
    queueSubfolder(worker, parent, name, text(utf8Name));
}

template <typename Backend>
void FolderWalker<Backend>::queueSubfolder(
    int worker, const Task& parent, const Char* name, const char* utf8Name)
{
    const LeftOutFolders::Node* leftOut = nullptr;
    if (parent->leftOut) {
        leftOut = parent->leftOut->child(utf8Name);
        if (leftOut && leftOut->leftOut)
            return;
    }
    Exclusions::PathState excluded;
    if (m_tree.exclusions && m_tree.exclusions->excludes(parent->excluded, utf8Name, &excluded))
        return;
    auto child = std::make_shared<Folder>();
    child->excluded = std::move(excluded);
    child->parent = parent;
    child->name = name;
    child->leftOut = leftOut;
    child->total = parent->total;
    if (parent->tracksChildren) {
        child->total = m_tree.tracked->add(parent->total, utf8Name);
        child->tracked = true;
        child->tracksChildren = child->total->depth < m_tree.depth;
    }
    m_backend.subfolderQueued(*parent);
    m_pool.push(worker, std::move(child));
}

template <typename Backend> bool FolderWalker<Backend>::onHungFileSystem(std::uint64_t device)
{
    if (!m_anyHung.load(std::memory_order_relaxed))
        return false;
    std::lock_guard lock(m_hungMutex);
    return std::find(m_hungDevices.begin(), m_hungDevices.end(), device) != m_hungDevices.end();
}

template <typename Backend>
template <typename Describe>
void FolderWalker<Backend>::reportUnreadable(const Folder& folder, bool itselfUnread, Describe describe)
{
    if (!m_unreadable.count(folder.total, folder.tracked && itselfUnread))
        return;
    std::string path = m_backend.pathOf(folder);
    Error described = describe(path);
    m_unreadable.keepFirst(std::move(path), std::move(described));
}

template <typename Backend>
void FolderWalker<Backend>::reportUnreadable(
    const Folder& folder, bool itselfUnread, ErrorCode error, const char* operation)
{
    reportUnreadable(folder, itselfUnread,
        [&](const std::string& path) { return Backend::describe(error, operation, path); });
}

template <typename Backend>
void FolderWalker<Backend>::offerLargest(
    int worker, const Folder& folder, const Char* name, const FileFacts& facts)
{
    std::string path = m_backend.pathOf(folder);
    if (!path.ends_with(Backend::separator))
        path += Backend::separator;
    const auto utf8Name = m_backend.narrowName(name);
    path += text(utf8Name);
    m_largest.take(worker, LargeFile { std::move(path), facts.sizes(), facts.modified });
}

template <typename Backend> void FolderWalker<Backend>::maybeShowCurrent(const Folder& folder)
{
    if (m_showPacer.due())
        m_control.progress.setCurrentFolder(m_backend.pathOf(folder));
}

} // namespace dirvek::platform
