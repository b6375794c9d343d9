// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include "platform/system_error.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dirvek::platform {

namespace {

    class FileHandle {
    public:
        explicit FileHandle(int fd)
            : m_fd(fd)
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

    // Opened with O_EXCL under a name no other writer picks (process id and a
    // counter), rather than mkstemp, so that a new file's mode follows the umask
    // without the process-wide umask() call, which other threads would race with.
    int createTemporary(const std::string& folder, const std::string& target, std::string& temporary)
    {
        static std::atomic<unsigned> counter { 0 };
        const std::size_t slash = target.find_last_of('/');
        std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        // The temporary name adds about 30 characters; a long name would pass NAME_MAX.
        if (name.size() + 32 > NAME_MAX)
            name = "dirvek";
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = folder + "/." + name + "." + std::to_string(::getpid()) + "."
                + std::to_string(counter.fetch_add(1)) + ".tmp";
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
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

    Result<Done> replace(const std::string& path, std::string_view content)
    {
        const std::string target = targetOf(path);
        struct stat old { };
        const bool existed = ::stat(target.c_str(), &old) == 0;

        const std::string folderPath = folderOf(target);
        std::string temporary;
        FileHandle file(createTemporary(folderPath, target, temporary));
        if (file.fd() < 0)
            return systemError(errno, "creating a file beside", path);

        const auto fail = [&](std::string_view operation) {
            const int error = errno;
            if (file.fd() >= 0)
                file.close();
            ::unlink(temporary.c_str());
            return systemError(error, operation, path);
        };
        if (!writeAll(file.fd(), content))
            return fail("writing");
        if (existed && ::fchmod(file.fd(), old.st_mode & 07777) != 0)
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

} // namespace

Result<std::string> readWholeFile(const std::string& path)
{
    try {
        FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.fd() < 0)
            return systemError(errno, "reading", path);
        struct stat status { };
        if (::fstat(file.fd(), &status) != 0)
            return systemError(errno, "reading", path);
        if (S_ISDIR(status.st_mode))
            return systemError(EISDIR, "reading", path);

        std::string content;
        if (S_ISREG(status.st_mode) && status.st_size > 0)
            content.resize(static_cast<std::size_t>(status.st_size));
        std::size_t size = 0;
        // Fills the buffer sized from the file's status first; what comes after
        // (a file that grew, or one whose size the system does not know) goes
        // through a small buffer, so the usual file is read without a copy.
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
        }
        content.resize(size);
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

} // namespace dirvek::platform
