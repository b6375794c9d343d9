// SPDX-License-Identifier: MIT
#include "platform/engine/walk_start.h"

#include "platform/engine/folder_walker.h"
#include "platform/engine/left_out.h"
#include "platform/posix/engine_handle_limits.h"
#include "platform/posix/engine_pseudo_fs.h"
#include "platform/posix/engine_short_reads.h"
#include "platform/posix/folder_entries.h"
#include "platform/posix/mount_table.h"
#include "platform/posix/system_calls.h"
#include "platform/system_error.h"
#include "platform/text_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>

namespace dirvek::platform {

namespace {

    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

    // Large enough that most folders come in one getdents call, small enough for
    // sixteen workers to keep one each.
    constexpr std::size_t entryBufferSize = 64 * 1024;

    // With handles short, a folder is retried for about a second before it is
    // reported unreadable.
    constexpr int maxOpenAttempts = 1000;

    // st_blocks counts 512-byte units whatever the file system's block size.
    std::uint64_t allocatedBytes(const struct stat& info)
    {
        const auto blocks = static_cast<std::uint64_t>(info.st_blocks);
        return blocks > SizeSum::kMax / 512 ? SizeSum::kMax : blocks * 512;
    }

    // The walk's back end on POSIX systems: each folder is opened relative to
    // its parent's handle, its entries read with getdents64 and its files
    // stat'ed relative to its own, all through the system-call table.
    class PosixFolders {
    public:
        using Char = char;
        using ErrorCode = int;

        struct Root {
            int fd = -1; // the measured folder, open; stays the caller's
            dev_t device = 0;
            std::uint64_t ownSpace = 0; // its own blocks
            long fileSystemType = 0; // f_type from statfs; 0 when unknown
            std::string path; // as the caller gave it
            // How many folder handles the walk may keep open beyond one per
            // worker and two for reopening a folder by its path.
            int heldFolders = 0;
        };

        struct FolderState {
            int fd = -1;
            // Set with fd: a folder left queued by a stopped walk may still
            // hold its handle when it goes.
            int (*closeHandle)(int) = nullptr;
            bool shortReadMeansEnd = false; // valid once the folder is open
            // Held folders keep fd open for their subfolders to open from,
            // until the reader and every subfolder have let go (pending
            // reaches 0). Past the handle budget a folder is not held: its
            // subfolders are then opened one name at a time from the measured
            // folder, which is always open.
            bool held = false;
            bool holdDecided = false; // touched only by the folder's reader
            std::atomic<int> pending { 1 };

            FolderState() = default;
            FolderState(const FolderState&) = delete;
            FolderState& operator=(const FolderState&) = delete;
            ~FolderState()
            {
                if (fd >= 0 && closeHandle)
                    closeHandle(fd);
            }
        };

        struct ReadBuffer {
            std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(entryBufferSize);
        };

        // A file named in the entry buffer, waiting for its stat.
        struct FileEntry {
            std::uint64_t inode;
            const char* name;
        };

        using Folder = WalkFolder<PosixFolders>;
        using Opened = FolderOpened<int>;
        static constexpr char separator = '/';

        PosixFolders(Root root, const std::atomic<bool>& cancel)
            : m_calls(systemCalls())
            , m_root(std::move(root))
            , m_cancel(cancel)
            , m_fdBudget(m_root.heldFolders)
        {
        }

        void startRoot(Folder& root)
        {
            root.name = m_root.path;
            root.device = m_root.device;
            root.ownSpace = m_root.ownSpace;
            root.state.fd = m_root.fd;
            root.state.shortReadMeansEnd = shortFolderReadMeansEnd(m_root.fileSystemType);
            root.state.held = true;
            // One more than the reader's share, so the caller's handle is never closed here.
            root.state.pending.store(2);
        }

        void subfolderQueued(Folder& parent)
        {
            // Decided at the first subfolder and fixed from then on, since
            // subfolders may be opened by other workers while this folder is
            // still being read.
            if (!parent.state.holdDecided) {
                parent.state.holdDecided = true;
                if (parent.parent)
                    parent.state.held = holdHandle();
            }
            if (parent.state.held)
                parent.state.pending.fetch_add(1, std::memory_order_relaxed);
        }

        Opened open(Folder& folder)
        {
            const int fd = openFolder(folder);
            const int openError = errno;
            const bool gone = fd < 0 && vanished(openError);
            if (fd < 0 && !gone)
                folder.ownSpace = closedFolderSpace(folder);
            skip(folder);
            if (fd < 0)
                return { gone ? Opened::Outcome::vanished : Opened::Outcome::unreadable, openError,
                    "opening folder" };
            folder.state.fd = fd;
            folder.state.closeHandle = m_calls.closeHandle;
            struct stat info { };
            if (watched(&folder, [&] { return m_calls.statHandle(fd, &info); }) != 0) {
                const int error = errno;
                close(folder);
                return { Opened::Outcome::unreadable, error, "reading folder" };
            }
            folder.device = info.st_dev;
            folder.state.shortReadMeansEnd = folder.parent->state.shortReadMeansEnd;
            // Only a mount point can change the file system, and only there is the
            // extra fstatfs worth its cost.
            if (folder.device != folder.parent->device) {
                struct statfs fileSystem { };
                const bool known
                    = watched(&folder, [&] { return m_calls.statFileSystem(fd, &fileSystem); }) == 0;
                if (known && isKernelPseudoFileSystem(fileSystem.f_type)) {
                    close(folder);
                    return { Opened::Outcome::notEntered, 0, "" };
                }
                folder.state.shortReadMeansEnd = known && shortFolderReadMeansEnd(fileSystem.f_type);
            }
            folder.ownSpace = allocatedBytes(info);
            return {};
        }

        void skip(Folder& folder)
        {
            if (folder.parent->state.held)
                release(*folder.parent);
        }

        EntriesRead<int> read(Folder& folder, WalkEntries<PosixFolders>& entries)
        {
            entries.folders.clear();
            entries.files.clear();
            char* const buffer = entries.buffer.bytes.get();
            const long length = watched(
                &folder, [&] { return m_calls.readEntries(folder.state.fd, buffer, entryBufferSize); });
            if (length == 0)
                return { true, 0 };
            if (length < 0)
                return { true, errno };
            forEachFolderEntry(buffer, length, [&](const FolderEntry& entry) {
                // d_type saves a stat for folders; files need one for their size, and
                // links, FIFOs and the like for the blocks they may take.
                if (entry.type == DT_DIR)
                    entries.folders.push_back(entry.name);
                else
                    entries.files.push_back({ entry.inode, entry.name });
            });
            // In inode order the stats walk the inode table forwards: fewer seeks
            // on a rotating disk with a cold cache (on the virtual disk of
            // docs/benchmarks.md it made no measurable difference either way).
            std::sort(entries.files.begin(), entries.files.end(),
                [](const FileEntry& a, const FileEntry& b) { return a.inode < b.inode; });
            // Spares the call that would return 0: one call in thirteen on the
            // /usr copies of docs/benchmarks.md, 3 to 5% of the warm-cache time.
            const bool lastRead = folder.state.shortReadMeansEnd
                && length <= static_cast<long>(entryBufferSize - maxFolderEntryLength);
            return { lastRead, 0 };
        }

        FileStat<int> stat(const Folder& folder, const FileEntry& file)
        {
            using Kind = FileStat<int>::Kind;
            struct stat info; // not zeroed: once per file it showed in the profile
            if (watched(&folder,
                    [&] { return m_calls.statAt(folder.state.fd, file.name, &info, AT_SYMLINK_NOFOLLOW); })
                != 0)
                return { Kind::failed, {}, errno };
            if (S_ISREG(info.st_mode))
                return { Kind::file,
                    { static_cast<std::uint64_t>(info.st_size), allocatedBytes(info), info.st_nlink > 1,
                        info.st_dev, info.st_ino, static_cast<std::int64_t>(info.st_mtim.tv_sec) },
                    0 };
            if (S_ISDIR(info.st_mode))
                return { Kind::folder, {}, 0 };
            // A link that holds its target in a block of its own (a long one,
            // on most file systems) takes that block, as du counts it.
            return { Kind::space, { 0, allocatedBytes(info), info.st_nlink > 1, info.st_dev, info.st_ino },
                0 };
        }

        void close(Folder& folder)
        {
            if (folder.state.held) {
                release(folder);
            } else {
                m_calls.closeHandle(folder.state.fd);
                folder.state.fd = -1;
            }
        }

        std::string pathOf(const Folder& folder) const { return joinedPath<std::string>(folder, separator); }
        static const char* narrowName(const char* name) { return name; }

        static bool vanished(int error)
        {
            // ENOTDIR and ELOOP: the folder was replaced by a file or a symbolic link
            // since its parent was read.
            return error == ENOENT || error == ENOTDIR || error == ELOOP;
        }

        static Error describe(int error, std::string_view operation, std::string_view path)
        {
            return systemError(error, operation, path);
        }

    private:
        // The blocks of a folder that could not be opened, from its parent's
        // listing where the parent is still held open: du counts them too.
        std::uint64_t closedFolderSpace(const Folder& folder)
        {
            const Folder& parent = *folder.parent;
            if (!parent.state.held || parent.state.fd < 0)
                return 0;
            struct stat info { };
            if (watched(&folder,
                    [&] {
                        return m_calls.statAt(
                            parent.state.fd, folder.name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
                    })
                != 0)
                return 0;
            return S_ISDIR(info.st_mode) ? allocatedBytes(info) : 0;
        }

        bool holdHandle()
        {
            if (m_heldFds.fetch_add(1) < m_fdBudget.load())
                return true;
            m_heldFds.fetch_sub(1);
            return false;
        }

        void release(Folder& folder)
        {
            if (folder.state.pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                m_calls.closeHandle(folder.state.fd);
                folder.state.fd = -1;
                m_heldFds.fetch_sub(1);
            }
        }

        int openFolder(const Folder& folder)
        {
            const Folder& parent = *folder.parent;
            // Once handles stayed short for a whole second, the walk stops waiting that
            // long for each folder: it would otherwise crawl through the rest.
            const int attempts = m_handlesExhausted.load(std::memory_order_relaxed) ? 2 : maxOpenAttempts;
            for (int attempt = 1;; ++attempt) {
                const int fd = parent.state.held
                    ? watched(&folder,
                        [&] { return m_calls.openAt(parent.state.fd, folder.name.c_str(), folderFlags); })
                    : openByPath(folder);
                if (fd >= 0 || (errno != EMFILE && errno != ENFILE)
                    || m_cancel.load(std::memory_order_relaxed))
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

        int openByPath(const Folder& folder)
        {
            // One folder at a time from the measured one: a single openat would follow
            // symbolic links on the way and fail on paths longer than PATH_MAX.
            std::vector<const Folder*> chain;
            for (const Folder* step = &folder; step->parent; step = step->parent.get())
                chain.push_back(step);
            int fd = m_root.fd;
            for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
                const int next = watched(
                    &folder, [&] { return m_calls.openAt(fd, (*step)->name.c_str(), folderFlags); });
                const int error = errno;
                if (fd != m_root.fd)
                    m_calls.closeHandle(fd);
                if (next < 0) {
                    errno = error;
                    return -1;
                }
                fd = next;
            }
            return fd;
        }

        const SystemCalls m_calls;
        const Root m_root;
        const std::atomic<bool>& m_cancel;
        std::atomic<int> m_fdBudget;
        std::atomic<int> m_heldFds { 0 };
        std::atomic<bool> m_handlesExhausted { false };
    };

    // The measured folder, opened before the walk.
    struct OpenedRoot {
        int fd = -1;
        struct stat info { };
        struct statfs fileSystem { };
        bool fileSystemKnown = false;
    };

    Result<OpenedRoot> openRoot(
        const std::string& path, MeasureControl& control, const EngineOptions& options)
    {
        const SystemCalls calls = systemCalls();
        return openMeasuredFolder<OpenedRoot>(
            path, control, options,
            [path, calls]() -> Result<OpenedRoot> {
                OpenedRoot root;
                root.fd = calls.openAt(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (root.fd < 0)
                    return systemError(errno, "opening folder", path);
                try {
                    if (calls.statHandle(root.fd, &root.info) != 0) {
                        const int error = errno;
                        calls.closeHandle(root.fd);
                        return systemError(error, "opening folder", path);
                    }
                    root.fileSystemKnown = calls.statFileSystem(root.fd, &root.fileSystem) == 0;
                } catch (...) {
                    calls.closeHandle(root.fd);
                    throw;
                }
                return root;
            },
            [calls](OpenedRoot& root) { calls.closeHandle(root.fd); });
    }

    // The folder an open handle stands for, with every link resolved, read from
    // the kernel rather than from the file system; empty when unknown.
    std::string realPathOf(int fd)
    {
        char target[PATH_MAX + 1];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target, PATH_MAX);
        return length > 0 && target[0] == '/' ? std::string(target, static_cast<std::size_t>(length))
                                              : std::string();
    }

    // Every mount point in the system's table: a walk that stays on its own
    // drive does not enter them. Empty when the table cannot be read.
    std::vector<std::string> mountPoints()
    {
        std::vector<std::string> points;
        const Result<std::string> table = readWholeFile("/proc/self/mounts");
        if (!table)
            return points;
        for (MountEntry& entry : parseMountTable(table.value()))
            points.push_back(std::move(entry.mountPoint));
        return points;
    }

} // namespace

Result<Measurement> walkFolder(const std::string& path, MeasureControl& control, const EngineOptions& options,
    const WalkRequest& request)
{
    const Result<OpenedRoot> opened = openRoot(path, control, options);
    if (!opened)
        return notOpened(opened.error());
    const SystemCalls& calls = systemCalls();
    const ScopedHandle root(calls, opened->fd);
    if (opened->fileSystemKnown && isKernelPseudoFileSystem(opened->fileSystem.f_type))
        return Measurement {};

    std::vector<std::string> notEntered;
    if (request.leftOut)
        notEntered = *request.leftOut;
    if (!options.crossMounts) {
        std::vector<std::string> points = mountPoints();
        notEntered.insert(
            notEntered.end(), std::make_move_iterator(points.begin()), std::make_move_iterator(points.end()));
    }
    const LeftOutFolders leftOutFolders(
        path, notEntered.empty() ? std::string() : realPathOf(root.fd()), notEntered);
    const WalkTree tree { request.depth, request.tracked, leftOutFolders.root(),
        options.exclusions && !options.exclusions->empty() ? options.exclusions.get() : nullptr,
        options.largestFiles, options.largestBy };

    const HandleLimits limits = handleLimits(wantedThreads(options));
    PosixFolders::Root walkRoot { root.fd(), opened->info.st_dev, allocatedBytes(opened->info),
        opened->fileSystemKnown ? static_cast<long>(opened->fileSystem.f_type) : 0, path,
        limits.heldFolders };
    const auto walker = std::make_shared<FolderWalker<PosixFolders>>(
        std::move(walkRoot), control, limits.threads, tree, options.stallTimeout);
    return walker->run();
}

} // namespace dirvek::platform
