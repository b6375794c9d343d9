// SPDX-License-Identifier: MIT
#include "platform/win32/engine_walker_win32.h"

#include "platform/folder_list.h"
#include "platform/system_error.h"
#include "platform/thread_start.h"
#include "platform/win32/file_links_win32.h"
#include "platform/win32/folder_search.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

namespace dirvek::platform {

namespace {

    // Within one folder the cancel flag is read once every this many entries, on top of the read
    // before each folder in work().
    constexpr std::size_t cancelCheckEvery = 256;

    // These errors mean the folder is gone rather than closed to the user, so readFolder() reports
    // nothing for them and only marks a tracked folder as vanished.
    bool vanished(unsigned long error)
    {
        // ERROR_DIRECTORY: the folder was replaced by a file since its parent was read.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY;
    }

    bool isFolder(const WIN32_FIND_DATAW& entry)
    {
        return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool isReparsePoint(const WIN32_FIND_DATAW& entry)
    {
        return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }

} // namespace

// Only the root folder is built here; it is queued in run(). m_totals gets one slot per thread,
// indexed by worker number, so threads must be positive.
FolderWalker::FolderWalker(std::wstring rootSystemPath, std::string rootPath, bool countLinks,
    MeasureControl& control, int threads, const WalkTree& tree)
    : m_rootPath(std::move(rootPath))
    , m_countLinks(countLinks)
    , m_control(control)
    , m_threads(threads)
    , m_tree(tree)
    , m_pool(threads)
    , m_root(std::make_shared<Folder>())
    , m_totals(static_cast<std::size_t>(threads))
{
    m_root->name = std::move(rootSystemPath);
    m_root->leftOut = tree.leftOut;
    // The root hands totals to its subfolders only when a depth above zero is asked for and a
    // tracked store is given.
    m_root->tracksChildren = tree.depth > 0 && tree.tracked;
}

Result<Measurement> FolderWalker::run()
{
    // The root is queued under worker 0 before any thread runs.
    m_pool.push(0, m_root);
    // Workers steal from each other, so those that start share out every
    // folder when the system refuses the rest.
    const Result<Done> ran = runOnThreads(
        m_threads, [this](int worker) { work(worker); }, m_rootPath);
    // runOnThreads fails only when no worker could be started; that error is returned as it is.
    if (!ran)
        return ran.error();
    // A worker's exception outranks whatever was counted, and the partial totals are dropped.
    if (m_failed.load())
        return m_failure;

    // The per-worker sums are added only here, after every worker has ended, so they need no lock.
    SizeSum bytes;
    for (const Totals& totals : m_totals)
        bytes += totals.bytes;
    Measurement result;
    result.bytes = bytes.value;
    result.moreThanBytes = bytes.moreThan;
    // Read after the walk, so a cancel that came after the last folder still marks the result as
    // cancelled.
    result.cancelled = cancelled();
    m_unreadable.report(result);
    return result;
}

// Each worker takes folders from the pool until next() gives none. A cancel seen before a folder
// stops the pool for every worker. task is reset after each folder, so an exception outside
// readFolder() is blamed on the whole measurement, not on a folder already done.
void FolderWalker::work(int worker)
{
    Task task;
    try {
        while (m_pool.next(worker, task)) {
            if (cancelled()) {
                m_pool.stop();
                break;
            }
            readFolder(worker, task);
            task.reset();
            m_pool.finish();
        }
    } catch (...) {
        // Nothing may leave a thread's body.
        fail(std::current_exception(), task);
        m_pool.stop();
    }
}

void FolderWalker::fail(const std::exception_ptr& exception, const Task& task) noexcept
{
    // exchange returns true for every caller after the first, so only the first failure is kept.
    if (m_failed.exchange(true))
        return;
    std::string path;
    try {
        // If building the path throws, path stays empty and the error is still made.
        path = task ? pathOf(*task) : m_rootPath;
    } catch (...) {
        // Out of memory for the path too: the error still says why.
    }
    m_failure = exceptionError(exception, task ? "reading folder" : "measuring folder", path);
}

// Subfolders that are not reparse points are queued for any worker, and files are counted into
// counts. The folder's sum then goes once into this worker's totals and the progress, and up the
// chain of tracked totals. A folder that cannot be opened adds nothing, not even to the folder
// count.
void FolderWalker::readFolder(int worker, const Task& task)
{
    const Folder& folder = *task;
    maybeShowCurrent(folder);
    const std::wstring folderPath = systemPathOf(folder);
    FolderSearch search(folderPath);
    if (search.error() != 0) {
        if (!vanished(search.error()))
            reportUnreadable(folder, search.error(), "opening folder");
        else if (folder.tracked)
            folder.total->state = TrackedFolder::State::vanished;
        return;
    }
    FolderCounts counts;
    std::size_t seen = 0;
    while (search.next()) {
        // A folder of many thousand files comes in many batches, each a
        // disk read when the cache is cold.
        if (++seen % cancelCheckEvery == 0 && cancelled())
            break;
        const WIN32_FIND_DATAW& entry = search.entry();
        if (isFolder(entry)) {
            if (!isReparsePoint(entry))
                queueSubfolder(worker, task, entry.cFileName);
        } else {
            countFile(task, folderPath, entry, counts);
        }
    }
    // A read that failed partway keeps what was already counted, and the folder is still reported.
    if (search.error() != 0 && !vanished(search.error()))
        reportUnreadable(folder, search.error(), "reading folder");
    // Reached after a cancel too, so the totals hold every entry that was read.
    addCounts(worker, counts);
    // total is the nearest tracked folder at or above this one, so an untracked folder adds to
    // that ancestor's total and to each total above it.
    if (folder.total)
        addToTrackedTotals(folder.total, counts.bytes);
}

void FolderWalker::countFile(
    const Task& task, const std::wstring& folderPath, const WIN32_FIND_DATAW& entry, FolderCounts& counts)
{
    // A symbolic link (or any other name-surrogate reparse point) is a name
    // for another file, which is counted where it lives, if below at all.
    // Other reparse points (deduplicated or cloud files) hold data of their own.
    if (isReparsePoint(entry) && IsReparseTagNameSurrogate(entry.dwReserved0))
        return;
    // The entry's length from its two halves: high 1 and low 5 give 4294967301.
    const std::uint64_t size = static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32 | entry.nFileSizeLow;
    // A file is opened for its link count only when it takes room and is not a reparse point;
    // every other file counts by its entry's length.
    if (m_countLinks && size > 0 && !isReparsePoint(entry)) {
        std::wstring path = folderPath;
        // The folder path may already end in a backslash, so one is added only when it is missing.
        if (path.back() != L'\\')
            path += L'\\';
        path += entry.cFileName;
        if (const std::optional<LinkedFile> linked = linkedFile(path)) {
            const Folder& folder = *task;
            // Each total keeps its own count of the file: which one a link
            // falls in must not depend on which worker met it first.
            if (folder.total)
                countLinkInTrackedTotals(folder.total, linked->volume, linked->index, linked->size);
            // Without a total id, insertFirst is true only the first time the walk meets this
            // volume and index; later links add neither bytes nor a file.
            if (!m_links.insertFirst(linked->volume, linked->index))
                return;
            // The file's own length is used, not the folder entry's.
            counts.linkedBytes += linked->size;
            ++counts.files;
            return;
        }
    }
    counts.bytes += size;
    ++counts.files;
}

void FolderWalker::queueSubfolder(int worker, const Task& parent, const wchar_t* name)
{
    // Names are compared only on the way down to a left-out folder.
    const LeftOutFolders::Node* leftOut = nullptr;
    std::string utf8Name;
    if (parent->leftOut || parent->tracksChildren)
        utf8Name = toUtf8(name);
    // A child that is itself left out is skipped whole. A child on the way to one carries its node
    // down. Any other child gets null, so names below it are no longer converted.
    if (parent->leftOut) {
        leftOut = parent->leftOut->child(utf8Name.c_str());
        if (leftOut && leftOut->leftOut)
            return;
    }
    // The child holds its parent, which keeps the chain alive for pathOf() and systemPathOf().
    auto child = std::make_shared<Folder>();
    child->parent = parent;
    child->name = name;
    child->leftOut = leftOut;
    child->total = parent->total;
    // Within the tracked depth each subfolder gets a total of its own under its parent's. With
    // m_tree.depth 2, a child whose total has depth 2 tracks no subfolders.
    if (parent->tracksChildren) {
        child->total = m_tree.tracked->add(parent->total, utf8Name.c_str());
        child->tracked = true;
        child->tracksChildren = child->total->depth < m_tree.depth;
    }
    // Pushed under this worker; other workers reach it by stealing.
    m_pool.push(worker, std::move(child));
}

void FolderWalker::addCounts(int worker, const FolderCounts& counts)
{
    const SizeSum bytes = counts.bytes + counts.linkedBytes;
    // This worker's slot is written by this worker alone, so it needs no lock; the progress
    // counters are shared atomics.
    m_totals[static_cast<std::size_t>(worker)].bytes += bytes;
    MeasureProgress& progress = m_control.progress;
    progress.bytes.add(bytes);
    if (counts.files)
        progress.files.fetch_add(counts.files, std::memory_order_relaxed);
    progress.folders.fetch_add(1, std::memory_order_relaxed);
}

void FolderWalker::addToTrackedTotals(TrackedFolder* total, const SizeSum& bytes)
{
    // An empty sum is skipped, saving the walk up the chain.
    if (bytes == SizeSum())
        return;
    for (; total; total = total->parent)
        total->bytes.add(bytes);
}

void FolderWalker::countLinkInTrackedTotals(
    TrackedFolder* total, std::uint64_t volume, std::uint64_t index, std::uint64_t size)
{
    for (; total; total = total->parent) {
        // Keyed by the total's id, each total up the chain gets the file's size once, whichever of
        // its folders met the link first.
        if (m_links.insertFirst(volume, index, total->id))
            total->bytes.add(size);
    }
}

void FolderWalker::reportUnreadable(const Folder& folder, unsigned long error, const char* operation)
{
    // The path and the error text are built only when count() accepts the folder.
    if (!m_unreadable.count(folder.total, folder.tracked))
        return;
    std::string path = pathOf(folder);
    Error described = windowsError(error, operation, path);
    m_unreadable.keepFirst(std::move(path), std::move(described));
}

void FolderWalker::maybeShowCurrent(const Folder& folder)
{
    // The path is built only when the pacer is due, since pathOf() walks the whole chain and
    // converts each name.
    if (m_showPacer.due())
        m_control.progress.setCurrentFolder(pathOf(folder));
}

std::wstring FolderWalker::systemPathOf(const Folder& folder) const
{
    return joinedPath<std::wstring>(folder, L'\\');
}

std::string FolderWalker::pathOf(const Folder& folder) const
{
    std::vector<const Folder*> chain;
    // Collects each folder from this one up to the root, which is left out as the only one without
    // a parent.
    for (const Folder* step = &folder; step->parent; step = step->parent.get())
        chain.push_back(step);
    std::string path = m_rootPath;
    // Names are appended top-down: b below a below the root gives childPath(childPath(root, "a"),
    // "b").
    for (auto step = chain.rbegin(); step != chain.rend(); ++step)
        path = childPath(path, toUtf8((*step)->name));
    return path;
}

} // namespace dirvek::platform
