// SPDX-License-Identifier: MIT
#include "platform/program_start.h"

#include "platform/system_error.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to execve so that the started program inherits this process's environment.
extern char** environ;

namespace dirvek::platform {
namespace {

    bool isExecutableFile(const std::string& path)
    {
        struct stat status { };
        // stat follows symbolic links, so a link to an executable file counts; X_OK checks execute
        // permission for this user.
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
            && ::access(path.c_str(), X_OK) == 0;
    }

    // Only async-signal-safe calls may follow fork() in a process with threads,
    // so the child reports failures through the pipe with write() and _exit().
    [[noreturn]] void failInChild(int report, int error)
    {
        [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
        ::_exit(127);
    }

    int startDetached(const char* path)
    {
        int report[2];
        // With O_CLOEXEC a successful execve closes the grandchild's write end, so the parent's
        // read sees end of file rather than an error number.
        if (::pipe2(report, O_CLOEXEC) != 0)
            return errno;

        // Built before fork so that the child does not need to allocate.
        char* const arguments[] = { const_cast<char*>(path), nullptr };
        const pid_t child = ::fork();
        if (child < 0) {
            const int error = errno;
            ::close(report[0]);
            ::close(report[1]);
            return error;
        }
        if (child == 0) {
            // A grandchild started from a short-lived child is handed to init,
            // which reaps it, and setsid() keeps the terminal's signals away from it.
            ::close(report[0]);
            ::setsid();
            const pid_t grandchild = ::fork();
            if (grandchild < 0)
                failInChild(report[1], errno);
            if (grandchild == 0) {
                ::execve(path, arguments, environ);
                failInChild(report[1], errno);
            }
            ::_exit(0);
        }

        ::close(report[1]);
        int status = 0;
        // Reaps the short-lived child, retrying when a signal interrupts the wait; its exit status
        // is not looked at.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        // The pipe closes on a successful exec, so read() gives 0; a failure sends its error number.
        int error = 0;
        ssize_t got;
        // Blocks until every copy of the write end is closed, meaning the child has exited and the
        // grandchild has either exec'ed or written its error.
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) { }
        ::close(report[0]);
        // A whole error number read back means the start failed; end of file or a short read
        // counts as success.
        return got == static_cast<ssize_t>(sizeof error) ? error : 0;
    }

    class PosixProgramHost : public ProgramHost {
    public:
        Registry* registry() override { return nullptr; }
        bool fileExists(const std::string& path) override { return platform::fileExists(path); }
        std::optional<std::string> findProgram(std::string_view name) override
        {
            return platform::findProgram(name);
        }
        Result<Done> startProgram(const std::string& path) override { return platform::startProgram(path); }
    };

} // namespace

std::optional<std::string> findProgramOnPath(std::string_view name, std::string_view searchPath)
{
    // A name that is empty or contains a slash is never looked up in the search path.
    if (name.empty() || name.find('/') != std::string_view::npos)
        return std::nullopt;
    while (!searchPath.empty()) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        searchPath = colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
        // Empty and relative entries are skipped, so "/usr/bin::bin" tries only /usr/bin.
        if (folder.empty() || folder.front() != '/')
            continue;
        std::string candidate(folder);
        // "/usr/bin" and "/usr/bin/" both give "/usr/bin/ls" for the name ls.
        if (candidate.back() != '/')
            candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> findProgram(std::string_view name)
{
    // When PATH is unset, nothing is found.
    const char* path = std::getenv("PATH");
    return path ? findProgramOnPath(name, path) : std::nullopt;
}

bool fileExists(const std::string& path)
{
    struct stat status { };
    // A dangling symbolic link counts as missing, because stat follows the link.
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

Result<Done> startProgram(const std::string& path)
{
    // Any exception is turned into an error result, so callers of startProgram never see it throw.
    try {
        if (path.empty())
            return systemError(ENOENT, "starting", path);
        const int error = startDetached(path.c_str());
        if (error != 0)
            return systemError(error, "starting", path);
        return Done {};
    } catch (...) {
        return exceptionError(std::current_exception(), "starting", path);
    }
}

ProgramHost& systemProgramHost()
{
    // Built on first use and shared by every caller.
    static PosixProgramHost host;
    return host;
}

} // namespace dirvek::platform
