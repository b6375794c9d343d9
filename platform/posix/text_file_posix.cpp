// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include "core/text/text_encoding.h"
#include "platform/system_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dirvek::platform {

namespace {

    class FileHandle {
    public:
        explicit FileHandle(int fd)
            : m_fd(fd)
        {
        }
        FileHandle(FileHandle&& other) noexcept
            : m_fd(std::exchange(other.m_fd, -1))
        {
        }
        ~FileHandle()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        FileHandle(const FileHandle&) = delete;
        FileHandle& operator=(const FileHandle&) = delete;

        int fd() const { return m_fd; }
        // close() can report a write the kernel delayed (NFS does), so its result counts.
        int close()
        {
            const int result = ::close(m_fd);
            m_fd = -1;
            return result;
        }

    private:
        int m_fd;
    };

    struct ReadableFile {
        FileHandle file;
        struct stat status;
    };

    // Opens path for reading, with flags besides O_RDONLY, and reads its
    // status; fails, worded as reading path, when either fails or when path
    // is a folder.
    Result<ReadableFile> openForReading(const std::string& path, int flags)
    {
        FileHandle file(::open(path.c_str(), O_RDONLY | flags));
        if (file.fd() < 0)
            return systemError(errno, "reading", path);
        struct stat status { };
        if (::fstat(file.fd(), &status) != 0)
            return systemError(errno, "reading", path);
        if (S_ISDIR(status.st_mode))
            return systemError(EISDIR, "reading", path);
        return ReadableFile { std::move(file), status };
    }

    // The file a link leads to is the one the user means to replace; renaming
    // over the link itself would turn it into a plain file.
    std::string targetOf(const std::string& path)
    {
        struct stat status { };
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        // A dangling link has no target to keep; the link itself is replaced.
        return resolved ? std::string(resolved.get()) : path;
    }

    std::string folderOf(const std::string& path)
    {
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    // What every temporary of target starts with: ".NAME.", then the process
    // id, a counter and ".tmp".
    std::string temporaryStem(const std::string& target)
    {
        const std::size_t slash = target.find_last_of('/');
        std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        // The temporary name adds about 30 characters; a long name would pass NAME_MAX.
        if (name.size() + 32 > NAME_MAX)
            name = "dirvek";
        return "." + name + ".";
    }

    // The process id of a temporary of ours named stem + "PID.N.tmp"; 0 for
    // any other name.
    pid_t writerOf(std::string_view name, std::string_view stem)
    {
        constexpr std::string_view suffix = ".tmp";
        if (!name.starts_with(stem) || !name.ends_with(suffix))
            return 0;
        name = name.substr(stem.size(), name.size() - stem.size() - suffix.size());
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
            return 0;
        const std::string_view pid = name.substr(0, dot);
        const std::string_view counter = name.substr(dot + 1);
        const auto digitsOnly = [](std::string_view text) {
            return text.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (!digitsOnly(pid) || !digitsOnly(counter) || pid.size() > 9)
            return 0;
        return static_cast<pid_t>(std::stol(std::string(pid)));
    }

    // A save that was killed leaves its temporary behind; the next save to
    // the same file removes those whose process is gone. A live process's
    // temporary (another save running now, or one of this process's threads)
    // is left alone, and so is every name that is not one of ours.
    void removeStaleTemporaries(const std::string& folderPath, const std::string& stem)
    {
        DIR* folder = ::opendir(folderPath.c_str());
        if (!folder)
            return;
        const pid_t self = ::getpid();
        while (const dirent* entry = ::readdir(folder)) {
            const pid_t writer = writerOf(entry->d_name, stem);
            if (writer <= 0 || writer == self || ::kill(writer, 0) == 0 || errno != ESRCH)
                continue;
            struct stat status { };
            if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
                ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
        ::closedir(folder);
    }

    // Opened with O_EXCL under a name no other writer picks (process id and a
    // counter), rather than mkstemp, so that its mode is ours to give. Only the
    // writer may read it until it is complete and has its final owner and mode.
    int createTemporary(const std::string& folder, const std::string& stem, std::string& temporary)
    {
        static std::atomic<unsigned> counter { 0 };
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = folder + "/" + stem + std::to_string(::getpid()) + "."
                + std::to_string(counter.fetch_add(1)) + ".tmp";
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
    }

    // The mode a new file gets: 0666 less the umask. Read from the kernel's
    // report, since umask() can only be read by setting it, which would race
    // with other threads creating files; and read at each save, since a
    // forked child may have set another.
    mode_t newFileMode()
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("Umask:"))
                return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
        }
        static std::mutex guard;
        const std::lock_guard lock(guard);
        const mode_t mask = ::umask(077);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }

    bool writeAll(int fd, std::string_view content)
    {
        while (!content.empty()) {
            const ssize_t written = ::write(fd, content.data(), content.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            content.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // A pipe whose reader has gone must fail the write (EPIPE), not end the
    // program with SIGPIPE.
    bool writeAllWithoutSigpipe(int fd, std::string_view content)
    {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
        sigset_t old;
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
        const bool written = writeAll(fd, content);
        const int error = errno;
        if (!written && error == EPIPE && !alreadyPending) {
            const timespec none { 0, 0 };
            while (::sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) { }
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        errno = error;
        return written;
    }

    Error refusal(int errorNumber, std::string_view what, const std::string& path)
    {
        Error error = systemError(errorNumber, "writing", path);
        error.description = std::string(what) + ": " + error.description;
        return error;
    }

    // What is not a regular file and is never written: a folder, a socket, a
    // disk (a summary written over its start would destroy what it holds).
    std::optional<Error> refusedTarget(const std::string& path, const struct stat& status)
    {
        if (S_ISDIR(status.st_mode))
            return systemError(EISDIR, "writing", path);
        if (S_ISSOCK(status.st_mode))
            return refusal(ENXIO, "A socket cannot be written as a file", path);
        if (S_ISBLK(status.st_mode))
            return refusal(EPERM, "A disk is not written over with a file", path);
        return std::nullopt;
    }

    // A device, a FIFO or a terminal is the reader the user chose: the content
    // goes into it. Renaming a file over it would put a plain file in its place.
    Result<Done> writeIntoSpecial(
        const std::string& path, const struct stat& status, std::string_view content)
    {
        if (std::optional<Error> refused = refusedTarget(path, status))
            return std::move(*refused);
        FileHandle file(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (file.fd() < 0)
            return systemError(errno, "writing", path);
        if (!writeAllWithoutSigpipe(file.fd(), content))
            return systemError(errno, "writing", path);
        if (file.close() != 0)
            return systemError(errno, "writing", path);
        return Done {};
    }

    // The file itself is rewritten, so that it keeps its owner, group and mode
    // where a new file could not be given them. Room for the new content is
    // taken first, so that a full disk fails before any old byte is lost; from
    // the first write on, a crash or a failing disk can leave the file part
    // new and part old.
    Result<Done> rewriteInPlace(const std::string& target, const std::string& path, std::string_view content)
    {
        FileHandle file(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (file.fd() < 0)
            return systemError(errno, "writing", path);
        struct stat old { };
        if (::fstat(file.fd(), &old) != 0)
            return systemError(errno, "writing", path);
        if (!S_ISREG(old.st_mode))
            return writeIntoSpecial(path, old, content);
        const auto size = static_cast<off_t>(content.size());
        if (size > old.st_size) {
            const int error = ::posix_fallocate(file.fd(), 0, size);
            if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
                // Gives the space back where it can; the write has failed either way.
                [[maybe_unused]] const int undone = ::ftruncate(file.fd(), old.st_size);
                return systemError(error, "writing", path);
            }
        }
        if (!writeAll(file.fd(), content) || ::ftruncate(file.fd(), size) != 0)
            return systemError(errno, "writing", path);
        if (::fsync(file.fd()) != 0)
            return systemError(errno, "flushing to disk", path);
        if (file.close() != 0)
            return systemError(errno, "writing", path);
        return Done {};
    }

    // What replace() would refuse of a target that is not a regular file,
    // without opening it: a FIFO would wait for its reader.
    Result<Done> checkSpecial(const std::string& path, const struct stat& status)
    {
        if (std::optional<Error> refused = refusedTarget(path, status))
            return std::move(*refused);
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return systemError(errno, "writing", path);
        return Done {};
    }

    // newMode: the permissions a new file gets; 0666 less the umask when none.
    Result<Done> replace(
        const std::string& path, std::string_view content, std::optional<mode_t> newMode = {})
    {
        struct stat old { };
        const bool existed = ::stat(path.c_str(), &old) == 0;
        if (existed && !S_ISREG(old.st_mode))
            return writeIntoSpecial(path, old, content);

        const std::string target = targetOf(path);
        // The folder's permission would let a rename replace a file that the
        // user may not write; the file's own permission decides.
        if (existed && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return systemError(errno, "writing", path);

        const std::string folderPath = folderOf(target);
        const std::string stem = temporaryStem(target);
        removeStaleTemporaries(folderPath, stem);
        std::string temporary;
        FileHandle file(createTemporary(folderPath, stem, temporary));
        if (file.fd() < 0)
            return systemError(errno, "creating a file beside", path);

        const auto fail = [&](std::string_view operation) {
            const int error = errno;
            if (file.fd() >= 0)
                file.close();
            ::unlink(temporary.c_str());
            return systemError(error, operation, path);
        };
        if (existed) {
            struct stat made { };
            if (::fstat(file.fd(), &made) != 0)
                return fail("writing");
            if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid)
                && ::fchown(file.fd(), old.st_uid, old.st_gid) != 0) {
                // Only the owner's own rewrite keeps who owns and reads the file.
                file.close();
                ::unlink(temporary.c_str());
                return rewriteInPlace(target, path, content);
            }
        }
        if (!writeAll(file.fd(), content))
            return fail("writing");
        // Set after the owner: a change of owner clears the set-id bits.
        if (::fchmod(file.fd(), existed ? old.st_mode & 07777 : newMode.value_or(newFileMode())) != 0)
            return fail("keeping the permissions of");
        if (::fsync(file.fd()) != 0)
            return fail("flushing to disk");
        if (file.close() != 0)
            return fail("writing");
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            return fail("replacing");

        // The rename itself lasts through a power cut only once the folder is
        // flushed too; the file is already whole, so a failure here loses nothing.
        FileHandle folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.fd() >= 0)
            ::fsync(folder.fd());
        return Done {};
    }

    // Reads file to its end: into content's room first (sized from the
    // file's status), then through a small buffer appended at its end (a file
    // that grew, or one whose size the system does not tell), so that the
    // usual file is read without a copy. Fails with EFBIG once more than
    // largest bytes came.
    Result<std::string> readToEnd(
        const FileHandle& file, std::string content, std::uint64_t largest, const std::string& path)
    {
        std::size_t size = 0;
        char more[64 * 1024];
        for (;;) {
            const bool intoContent = size < content.size();
            const ssize_t got = intoContent ? ::read(file.fd(), content.data() + size, content.size() - size)
                                            : ::read(file.fd(), more, sizeof more);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return systemError(errno, "reading", path);
            }
            if (got == 0)
                break;
            if (!intoContent)
                content.append(more, static_cast<std::size_t>(got));
            size += static_cast<std::size_t>(got);
            if (size > largest)
                return systemError(EFBIG, "reading", path);
        }
        content.resize(size);
        return content;
    }

} // namespace

Result<std::string> readWholeFile(const std::string& path)
{
    try {
        Result<ReadableFile> opened = openForReading(path, O_CLOEXEC);
        if (!opened)
            return opened.error();
        const struct stat& status = opened.value().status;
        std::string content;
        if (S_ISREG(status.st_mode) && status.st_size > 0)
            content.resize(static_cast<std::size_t>(status.st_size));
        return readToEnd(
            opened.value().file, std::move(content), std::numeric_limits<std::uint64_t>::max(), path);
    } catch (...) {
        return exceptionError(std::current_exception(), "reading", path);
    }
}

Result<std::string> readTextFile(const std::string& path, std::uint64_t largest)
{
    try {
        // Without O_NONBLOCK a FIFO with no writer would hold open() until one comes.
        Result<ReadableFile> opened = openForReading(path, O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (!opened)
            return opened.error();
        const struct stat& status = opened.value().status;
        if (!S_ISREG(status.st_mode))
            return systemError(ENODEV, "reading", path);
        if (static_cast<std::uint64_t>(status.st_size) > largest)
            return systemError(EFBIG, "reading", path);
        Result<std::string> content = readToEnd(
            opened.value().file, std::string(static_cast<std::size_t>(status.st_size), '\0'), largest, path);
        if (content && detectTextEncoding(*content) == TextEncoding::Legacy)
            return windows1252ToUtf8(*content);
        return content;
    } catch (...) {
        return exceptionError(std::current_exception(), "reading", path);
    }
}

Result<Done> replaceFileAtomically(const std::string& path, std::string_view content)
{
    try {
        return replace(path, content);
    } catch (...) {
        return exceptionError(std::current_exception(), "writing", path);
    }
}

Result<Done> checkReplaceable(const std::string& path)
{
    return withErrorsCaught("writing", path, [&]() -> Result<Done> {
        struct stat old { };
        const bool existed = ::stat(path.c_str(), &old) == 0;
        if (existed && !S_ISREG(old.st_mode))
            return checkSpecial(path, old);
        const std::string target = targetOf(path);
        if (existed && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return systemError(errno, "writing", path);
        std::string temporary;
        const int fd = createTemporary(folderOf(target), temporaryStem(target), temporary);
        if (fd < 0)
            return systemError(errno, "creating a file beside", path);
        ::close(fd);
        ::unlink(temporary.c_str());
        return Done {};
    });
}

Result<Done> replaceFileWithBytes(const std::string& path, std::string_view bytes)
{
    return replaceFileAtomically(path, bytes);
}

Result<Done> replaceFileForReaders(const std::string& path, std::string_view bytes)
{
    return withErrorsCaught("writing", path, [&] { return replace(path, bytes, 0644); });
}

} // namespace dirvek::platform
