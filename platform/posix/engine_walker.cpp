// SPDX-License-Identifier: MIT
#include "platform/posix/engine_walker.h"

#include "platform/posix/engine_pseudo_fs.h"
#include "platform/posix/engine_short_reads.h"
#include "platform/posix/folder_entries.h"
#include "platform/system_error.h"
#include "platform/thread_start.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <thread>

namespace dirvek::platform {

namespace {

    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

    // Large enough that most folders come in one getdents call, small enough for
    // sixteen workers to keep one each.
    constexpr std::size_t entryBufferSize = 64 * 1024;

    // With handles short, a folder is retried for about a second before it is
    // reported unreadable.
    constexpr int maxOpenAttempts = 1000;

    constexpr std::size_t cancelCheckEvery = 256;

    // How often the walk looks for calls that stopped answering, and how long
    // a call may go on once the walk is cancelled: Cancel must give control back
    // within a second even when a worker is stuck in the kernel.
    constexpr std::chrono::milliseconds watchTick { 100 };
    constexpr std::chrono::milliseconds cancelGrace { 300 };

    // The watch of the worker running on this thread.
    thread_local CallWatch* t_watch = nullptr;

    bool vanished(int error)
    {
        // ENOTDIR and ELOOP: the folder was replaced by a file or a symbolic link
        // since its parent was read.
        return error == ENOENT || error == ENOTDIR || error == ELOOP;
    }

} // namespace

FolderWalker::Folder::~Folder()
{
    // Only folders left queued by a stopped walk still hold a handle here.
    if (fd >= 0 && parent)
        calls->closeHandle(fd);
}

FolderWalker::FolderWalker(int rootFd, dev_t rootDevice, long rootFileSystemType, std::string rootPath,
    MeasureControl& control, int threads, int fdBudget, const WalkTree& tree,
    std::chrono::milliseconds stallTimeout)
    : m_calls(systemCalls())
    , m_rootFd(rootFd)
    , m_control(control)
    , m_threads(threads)
    , m_tree(tree)
    , m_pool(threads)
    , m_root(std::make_shared<Folder>())
    , m_totals(static_cast<std::size_t>(threads))
    , m_fdBudget(fdBudget)
    , m_stallTimeout(stallTimeout)
{
    m_root->name = std::move(rootPath);
    m_root->calls = &m_calls;
    m_root->device = rootDevice;
    m_root->shortReadMeansEnd = shortFolderReadMeansEnd(rootFileSystemType);
    m_root->fd = rootFd;
    m_root->held = true;
    m_root->leftOut = tree.leftOut;
    m_root->tracksChildren = tree.depth > 0 && tree.tracked;
    // One more than the reader's share, so the caller's handle is never closed here.
    m_root->pending.store(2);
}

Result<Measurement> FolderWalker::run()
{
    m_pool.push(0, m_root);
    m_workers.resize(static_cast<std::size_t>(m_threads));
    for (int i = 0; i < m_threads; ++i)
        m_watches.push_back(std::make_unique<CallWatch>());
    // Workers steal from each other, so those that start share out every
    // folder when the system refuses the rest.
    Error refused;
    int started = 0;
    for (; started < m_threads; ++started) {
        if (!startWorker(started, refused))
            break;
    }
    if (started == 0)
        return refused;
    watchWorkers();
    for (std::thread& worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
    // The measured folder's handle stays the caller's: with no parent, its
    // folder never closes it, and a stuck worker may still hold the folder.
    if (m_failed.load())
        return m_failure;
    // Given up on for a cancel, the measured folder is not one that failed.
    if (m_rootAbandoned && !cancelled())
        return systemError(ETIMEDOUT, "reading folder", m_root->name);

    SizeSum bytes;
    for (const Totals& totals : m_totals)
        bytes += totals.bytes;
    Measurement result;
    result.bytes = bytes.value;
    result.moreThanBytes = bytes.moreThan;
    result.cancelled = cancelled();
    m_unreadable.report(result);
    return result;
}

bool FolderWalker::startWorker(int worker, Error& refused)
{
    const auto index = static_cast<std::size_t>(worker);
    try {
        CallWatch* watch = m_watches[index].get();
        {
            std::lock_guard lock(m_crewMutex);
            ++m_activeWorkers;
        }
        try {
            m_workers[index] = startThread([self = shared_from_this(), worker, watch] {
                t_watch = watch;
                if (self->work(worker))
                    self->workerEnded();
            });
        } catch (...) {
            workerEnded();
            throw;
        }
        return true;
    } catch (...) {
        refused = exceptionError(std::current_exception(), "starting a thread to measure", m_root->name);
        return false;
    }
}

void FolderWalker::workerEnded()
{
    std::lock_guard lock(m_crewMutex);
    --m_activeWorkers;
    m_crewChanged.notify_all();
}

void FolderWalker::watchWorkers()
{
    struct Seen {
        std::uint64_t snapshot = 0;
        std::chrono::steady_clock::time_point since;
    };
    std::vector<Seen> seen(m_watches.size());
    std::unique_lock lock(m_crewMutex);
    while (m_activeWorkers > 0) {
        m_crewChanged.wait_for(lock, watchTick, [this] { return m_activeWorkers == 0; });
        if (m_activeWorkers == 0)
            break;
        const auto now = std::chrono::steady_clock::now();
        const auto limit = cancelled() ? cancelGrace : m_stallTimeout;
        for (std::size_t i = 0; i < m_watches.size(); ++i) {
            CallWatch& watch = *m_watches[i];
            const std::uint64_t snapshot = watch.look();
            if (!CallWatch::busy(snapshot) || snapshot != seen[i].snapshot) {
                seen[i] = { snapshot, now };
                continue;
            }
            if (now - seen[i].since < limit || !watch.abandon(snapshot))
                continue;
            lock.unlock();
            giveUp(i);
            lock.lock();
            seen[i] = {};
        }
    }
}

void FolderWalker::giveUp(std::size_t worker)
{
    const auto& folder = *static_cast<const Folder*>(m_watches[worker]->subject());
    {
        std::lock_guard lock(m_crewMutex);
        m_workers[worker].detach();
        m_abandonedWatches.push_back(std::move(m_watches[worker]));
        m_watches[worker] = std::make_unique<CallWatch>();
        --m_activeWorkers;
    }
    // The folder's own file system when it was open, else its parent's,
    // where the open was under way. Another file system that stopped
    // answering is not entered again: each of its folders would hold up a
    // worker for the whole time limit. On the measured folder's own, one
    // slow folder says less, and only that folder is given up.
    const dev_t device = folder.fd >= 0 && folder.device != 0 ? folder.device
        : folder.parent                                       ? folder.parent->device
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
        reportUnreadable(folder, ETIMEDOUT, "reading folder", true);
    // The task the stuck worker took will never be finished by it.
    m_pool.finish();
    if (cancelled())
        return;
    Error refused;
    if (!startWorker(static_cast<int>(worker), refused)) {
        std::lock_guard lock(m_crewMutex);
        if (m_activeWorkers == 0 && !m_failed.exchange(true)) {
            m_failure = refused;
            m_pool.stop();
        }
    }
}

bool FolderWalker::onHungFileSystem(dev_t device)
{
    if (!m_anyHung.load(std::memory_order_relaxed))
        return false;
    std::lock_guard lock(m_hungMutex);
    return std::find(m_hungDevices.begin(), m_hungDevices.end(), device) != m_hungDevices.end();
}

template <typename Call> auto FolderWalker::watched(const Folder& folder, Call&& call)
{
    t_watch->enter(&folder);
    const auto result = call();
    const int error = errno;
    if (!t_watch->leave())
        throw Abandoned {};
    errno = error;
    return result;
}

bool FolderWalker::work(int worker)
{
    Task task;
    try {
        Scratch scratch { std::make_unique_for_overwrite<char[]>(entryBufferSize), {} };
        while (m_pool.next(worker, task)) {
            if (cancelled()) {
                m_pool.stop();
                break;
            }
            readFolder(worker, task, scratch);
            task.reset();
            m_pool.finish();
        }
    } catch (const Abandoned&) {
        // The walk went on without this worker, and its caller may be gone:
        // only what the walker itself owns may be touched from here on. The
        // folder stays with the walker, since the walk may still be reporting it.
        std::lock_guard lock(m_crewMutex);
        m_abandonedTasks.push_back(std::move(task));
        return false;
    } catch (...) {
        // Nothing may leave a thread's body. Handles the unfinished folders
        // hold are closed as the folders are dropped with the pool.
        fail(std::current_exception(), task);
        m_pool.stop();
    }
    return true;
}

void FolderWalker::fail(const std::exception_ptr& exception, const Task& task) noexcept
{
    if (m_failed.exchange(true))
        return;
    std::string path;
    try {
        path = task ? pathOf(*task) : m_root->name;
    } catch (...) {
        // Out of memory for the path too: the error still says why.
    }
    m_failure = exceptionError(exception, task ? "reading folder" : "measuring folder", path);
}

void FolderWalker::readFolder(int worker, const Task& task, Scratch& scratch)
{
    Folder& folder = *task;
    if (folder.parent && !openSubfolder(folder))
        return;
    maybeShowCurrent(folder);
    const FolderCounts counts = readEntries(worker, task, scratch);
    closeFolder(folder);
    addCounts(worker, counts);
    if (folder.total)
        addToTrackedTotals(folder.total, counts.bytes);
}

bool FolderWalker::openSubfolder(Folder& folder)
{
    if (onHungFileSystem(folder.parent->device)) {
        if (folder.parent->held)
            release(*folder.parent);
        reportUnreadable(folder, ETIMEDOUT, "reading folder", true);
        return false;
    }
    const int fd = openFolder(folder);
    const int openError = errno;
    if (folder.parent->held)
        release(*folder.parent);
    if (fd < 0) {
        if (!vanished(openError))
            reportUnreadable(folder, openError, "opening folder", true);
        else if (folder.tracked)
            folder.total->state = TrackedFolder::State::vanished;
        return false;
    }
    folder.fd = fd;
    struct stat info { };
    if (watched(folder, [&] { return m_calls.statHandle(fd, &info); }) != 0) {
        reportUnreadable(folder, errno, "reading folder", true);
        closeFolder(folder);
        return false;
    }
    folder.device = info.st_dev;
    folder.shortReadMeansEnd = folder.parent->shortReadMeansEnd;
    // Only a mount point can change the file system, and only there is the
    // extra fstatfs worth its cost.
    if (folder.device != folder.parent->device) {
        struct statfs fileSystem { };
        const bool known = watched(folder, [&] { return m_calls.statFileSystem(fd, &fileSystem); }) == 0;
        if (known && isKernelPseudoFileSystem(fileSystem.f_type)) {
            closeFolder(folder);
            return false;
        }
        folder.shortReadMeansEnd = known && shortFolderReadMeansEnd(fileSystem.f_type);
    }
    return true;
}

FolderWalker::FolderCounts FolderWalker::readEntries(int worker, const Task& task, Scratch& scratch)
{
    const Folder& folder = *task;
    char* const buffer = scratch.entries.get();
    FolderCounts counts;
    bool lastRead = false;
    while (!lastRead && !cancelled()) {
        const long length
            = watched(folder, [&] { return m_calls.readEntries(folder.fd, buffer, entryBufferSize); });
        if (length == 0)
            break;
        if (length < 0) {
            if (!vanished(errno))
                reportUnreadable(folder, errno, "reading folder", true);
            break;
        }
        // Spares the call that would return 0: one call in thirteen on the
        // /usr copies of docs/benchmarks.md, 3 to 5% of the warm-cache time.
        lastRead
            = folder.shortReadMeansEnd && length <= static_cast<long>(entryBufferSize - maxFolderEntryLength);
        scratch.files.clear();
        forEachFolderEntry(buffer, length, [&](const FolderEntry& entry) {
            if (entry.type == DT_DIR)
                queueSubfolder(worker, task, entry.name);
            // d_type saves a stat for folders and links; files need one for their size.
            else if (entry.type == DT_REG || entry.type == DT_UNKNOWN)
                scratch.files.push_back({ entry.inode, entry.name });
        });
        statFiles(worker, task, scratch.files, counts);
    }
    return counts;
}

void FolderWalker::statFiles(
    int worker, const Task& task, std::vector<FileEntry>& files, FolderCounts& counts)
{
    const Folder& folder = *task;
    // In inode order the stats walk the inode table forwards: fewer seeks
    // on a rotating disk with a cold cache (on the virtual disk of
    // docs/benchmarks.md it made no measurable difference either way).
    std::sort(
        files.begin(), files.end(), [](const FileEntry& a, const FileEntry& b) { return a.inode < b.inode; });
    // Counted in locals, which stay in registers across the calls below;
    // added through the reference per file they cost 5% more instructions.
    SizeSum bytes;
    SizeSum linkedBytes;
    std::uint64_t fileCount = 0;
    bool statFailed = counts.statFailed;
    std::size_t statted = 0;
    for (const FileEntry& file : files) {
        // One read may name thousands of files, each a disk read when the
        // cache is cold: look at the cancel flag now and then in between.
        if (++statted % cancelCheckEvery == 0 && cancelled())
            break;
        struct stat info; // not zeroed: once per file it showed in the profile
        if (watched(folder, [&] { return m_calls.statAt(folder.fd, file.name, &info, AT_SYMLINK_NOFOLLOW); })
            != 0) {
            // A folder with read but no search permission lists its names
            // but gives no sizes: its contents are missing, say so once.
            if (!vanished(errno) && !statFailed) {
                statFailed = true;
                reportUnreadable(folder, errno, "reading folder", false);
            }
            continue;
        }
        if (S_ISREG(info.st_mode)) {
            const auto size = static_cast<std::uint64_t>(info.st_size);
            if (info.st_nlink > 1) {
                // Each total keeps its own count of the file: which one a
                // link falls in must not depend on which worker met it first.
                if (folder.total)
                    countLinkInTrackedTotals(folder.total, info);
                if (!m_links.insertFirst(info.st_dev, info.st_ino))
                    continue;
                linkedBytes += size;
            } else {
                bytes += size;
            }
            ++fileCount;
        } else if (S_ISDIR(info.st_mode)) {
            queueSubfolder(worker, task, file.name);
        }
    }
    counts.bytes += bytes;
    counts.linkedBytes += linkedBytes;
    counts.files += fileCount;
    counts.statFailed = statFailed;
}

void FolderWalker::addCounts(int worker, const FolderCounts& counts)
{
    const SizeSum bytes = counts.bytes + counts.linkedBytes;
    m_totals[static_cast<std::size_t>(worker)].bytes += bytes;
    MeasureProgress& progress = m_control.progress;
    progress.bytes.add(bytes);
    if (counts.files)
        progress.files.fetch_add(counts.files, std::memory_order_relaxed);
    progress.folders.fetch_add(1, std::memory_order_relaxed);
}

void FolderWalker::addToTrackedTotals(TrackedFolder* total, const SizeSum& bytes)
{
    if (bytes == SizeSum())
        return;
    for (; total; total = total->parent)
        total->bytes.add(bytes);
}

void FolderWalker::countLinkInTrackedTotals(TrackedFolder* total, const struct stat& info)
{
    for (; total; total = total->parent) {
        if (m_links.insertFirst(info.st_dev, info.st_ino, total->id))
            total->bytes.add(static_cast<std::uint64_t>(info.st_size));
    }
}

void FolderWalker::closeFolder(Folder& folder)
{
    if (folder.held) {
        release(folder);
    } else {
        m_calls.closeHandle(folder.fd);
        folder.fd = -1;
    }
}

void FolderWalker::queueSubfolder(int worker, const Task& parent, const char* name)
{
    // Names are compared only on the way down to a left-out folder.
    const LeftOutFolders::Node* leftOut = nullptr;
    if (parent->leftOut) {
        leftOut = parent->leftOut->child(name);
        if (leftOut && leftOut->leftOut)
            return;
    }
    // Decided at the first subfolder and fixed from then on, since subfolders
    // may be opened by other workers while this folder is still being read.
    if (!parent->holdDecided) {
        parent->holdDecided = true;
        if (parent->parent)
            parent->held = holdHandle();
    }
    auto child = std::make_shared<Folder>();
    child->parent = parent;
    child->name = name;
    child->calls = &m_calls;
    child->leftOut = leftOut;
    child->total = parent->total;
    if (parent->tracksChildren) {
        child->total = m_tree.tracked->add(parent->total, name);
        child->tracked = true;
        child->tracksChildren = child->total->depth < m_tree.depth;
    }
    if (parent->held)
        parent->pending.fetch_add(1, std::memory_order_relaxed);
    m_pool.push(worker, std::move(child));
}

bool FolderWalker::holdHandle()
{
    if (m_heldFds.fetch_add(1) < m_fdBudget.load())
        return true;
    m_heldFds.fetch_sub(1);
    return false;
}

void FolderWalker::release(Folder& folder)
{
    if (folder.pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_calls.closeHandle(folder.fd);
        folder.fd = -1;
        m_heldFds.fetch_sub(1);
    }
}

int FolderWalker::openFolder(const Folder& folder)
{
    const Folder& parent = *folder.parent;
    // Once handles stayed short for a whole second, the walk stops waiting that
    // long for each folder: it would otherwise crawl through the rest.
    const int attempts = m_handlesExhausted.load(std::memory_order_relaxed) ? 2 : maxOpenAttempts;
    for (int attempt = 1;; ++attempt) {
        const int fd = parent.held
            ? watched(folder, [&] { return m_calls.openAt(parent.fd, folder.name.c_str(), folderFlags); })
            : openByPath(folder);
        if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || cancelled())
            return fd;
        if (attempt == attempts) {
            m_handlesExhausted.store(true, std::memory_order_relaxed);
            return fd;
        }
        // Out of handles: hold fewer folders open from now on, and give the
        // other workers (or the program around this walk) time to close some.
        m_fdBudget.store(m_heldFds.load() / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int FolderWalker::openByPath(const Folder& folder)
{
    // One folder at a time from the measured one: a single openat would follow
    // symbolic links on the way and fail on paths longer than PATH_MAX.
    std::vector<const Folder*> chain;
    for (const Folder* step = &folder; step->parent; step = step->parent.get())
        chain.push_back(step);
    int fd = m_rootFd;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        const int next
            = watched(folder, [&] { return m_calls.openAt(fd, (*step)->name.c_str(), folderFlags); });
        const int error = errno;
        if (fd != m_rootFd)
            m_calls.closeHandle(fd);
        if (next < 0) {
            errno = error;
            return -1;
        }
        fd = next;
    }
    return fd;
}

void FolderWalker::reportUnreadable(const Folder& folder, int error, const char* operation, bool itselfUnread)
{
    if (!m_unreadable.count(folder.total, folder.tracked && itselfUnread))
        return;
    std::string path = pathOf(folder);
    Error described = systemError(error, operation, path);
    m_unreadable.keepFirst(std::move(path), std::move(described));
}

void FolderWalker::maybeShowCurrent(const Folder& folder)
{
    if (m_showPacer.due())
        m_control.progress.setCurrentFolder(pathOf(folder));
}

std::string FolderWalker::pathOf(const Folder& folder) const
{
    return joinedPath<std::string>(folder, '/');
}

} // namespace dirvek::platform
