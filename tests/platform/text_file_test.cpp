// SPDX-License-Identifier: MIT
#include "platform/text_file.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace dirvek::test {
namespace {

    using platform::readTextFile;
    using platform::readWholeFile;
    using platform::replaceFileAtomically;

    // Lists a folder's entries without "." and "..", so tests can check that a save left nothing
    // beside its file. A folder that cannot be opened gives an empty set, the same as an empty
    // folder.
    std::set<std::string> namesIn(const std::string& folder)
    {
        std::set<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.insert(name);
            }
            ::closedir(dir);
        }
        return names;
    }

    // Saves content through the code under test. The ASSERT here only leaves this helper on
    // failure; it does not stop the calling test, which goes on and then fails on its own checks.
    void putFile(const std::string& path, const std::string& content)
    {
        const auto written = replaceFileAtomically(path, content);
        ASSERT_TRUE(written.ok()) << written.error().description;
    }

    // Turns a save's result into one string, "written" or "<error number> <description>", so it
    // can travel out of a child and be compared by its first word.
    std::string answerOf(const Result<Done>& written)
    {
        return written.ok() ? std::string("written")
                            : std::to_string(written.error().code) + " " + written.error().description;
    }

    // A process id that no process has: a child that has ended and been reaped.
    pid_t goneProcess()
    {
        // The child calls _exit at once, so it runs no exit handlers and no test code. The parent
        // reaps it so the number is no longer held by any process.
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(0);
        ::waitpid(pid, nullptr, 0);
        return pid;
    }

    // Becomes user nobody with the given supplementary groups, as a user
    // without privileges runs the program.
    bool becomeNobody(const std::vector<gid_t>& groups)
    {
        // Groups go first, then the group id, then the user id, because once the user id is no
        // longer root the other two can no longer be changed. 65534 is used as both the user and
        // the group id.
        return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(65534, 65534, 65534) == 0
            && ::setresuid(65534, 65534, 65534) == 0;
    }

    mode_t modeOf(const std::string& path)
    {
        // On a failed stat the test is marked failed and the zeroed status makes the result 0.
        struct stat status { };
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << std::strerror(errno);
        // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file type.
        return status.st_mode & 07777;
    }

    TEST(TextFile, WrittenContentReadsBackAndReplacesTheOld)
    {
        // 3 MiB plus 7 bytes, so the size is not a whole number of MiB. Byte i is i*7 mod 251,
        // e.g. byte 1 is 7 and byte 36 is 252 mod 251 = 1. The pattern repeats every 251 bytes, so
        // a block written twice or in the wrong place changes the content.
        std::string large(3 * 1024 * 1024 + 7, '\0');
        for (std::size_t i = 0; i < large.size(); ++i)
            large[i] = static_cast<char>(i * 7 % 251);
        struct Case {
            const char* name;
            std::string content;
        };
        // The cases share one path and run in order, so each save after the first replaces the
        // content the previous case wrote.
        const std::vector<Case> cases {
            { "empty", "" },
            { "summary text", "Dirvek\r\n/home/J\xc3\xbcrgen\r\n      8 Kilobytes \r\n" },
            { "NUL and invalid UTF-8", std::string("\0\xff\xfe\r\n\0", 6) },
            { "several megabytes", large },
        };
        TempFolder root;
        const std::string path = root / "summ\xc3\xa4ry.txt";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            putFile(path, c.content);
            const auto read = readWholeFile(path);
            ASSERT_TRUE(read.ok()) << read.error().description;
            EXPECT_EQ(*read, c.content);
            // Nothing is left beside the file.
            EXPECT_EQ(namesIn(root.path()), std::set<std::string> { "summ\xc3\xa4ry.txt" });
        }
    }

    // A /proc file reports size 0 to stat, so reading only as many bytes as the reported size
    // would return nothing. Finding "Pid:" shows the file was read until its end.
    TEST(TextFile, FilesOfUnknownSizeAreReadToTheirEnd)
    {
        const auto read = readWholeFile("/proc/self/status");
        ASSERT_TRUE(read.ok()) << read.error().description;
        EXPECT_NE(read->find("Pid:"), std::string::npos);
    }

    TEST(TextFile, ReadFailuresCarryTheErrorNumberAndThePath)
    {
        TempFolder root;
        putFile(root / "file", "x");
        putFile(root / "locked", "x");
        // Mode 0 means no one may read the file without root's permission override.
        ASSERT_EQ(::chmod((root / "locked").c_str(), 0), 0);
        struct Case {
            std::string path;
            int error;
        };
        // The expected errors are ENOENT for a missing name, EISDIR for the folder itself, ENOTDIR
        // for a path that goes through a regular file, and EACCES for the mode-0 file.
        for (const Case& c : { Case { root / "missing", ENOENT }, Case { root.path(), EISDIR },
                 Case { root / "file/below", ENOTDIR }, Case { root / "locked", EACCES } }) {
            SCOPED_TRACE(c.path);
            // Root reads every file; without that override the locked file is refused.
            const std::string answer = runInChild([&] {
                if (!dropPermissionOverride())
                    return std::string("cannot drop capabilities");
                const auto read = readWholeFile(c.path);
                return read.ok() ? std::string("read")
                                 : std::to_string(read.error().code) + " " + read.error().description;
            });
            // The answer starts with the error number, e.g. "2 ..." for ENOENT, and is compared
            // with the expected number as text.
            EXPECT_EQ(answer.substr(0, answer.find(' ')), std::to_string(c.error)) << answer;
            EXPECT_NE(answer.find("(reading " + c.path + ")"), std::string::npos) << answer;
        }
    }

    TEST(TextFile, ReplacingKeepsTheOldPermissionBitsAndANewFileFollowsTheUmask)
    {
        TempFolder root;
        // 0444 shows that a read-only file keeps its mode after being rewritten, even though the
        // owner cannot write it.
        for (const mode_t mode : { 0600, 0640, 0755, 0444 }) {
            SCOPED_TRACE(mode);
            const std::string path = root / ("kept" + std::to_string(mode));
            putFile(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            putFile(path, "new");
            EXPECT_EQ(modeOf(path), mode);
        }
        // The umask is changed only in the child. A new file then gets 0666 & ~027 = 0640.
        const std::string answer = runInChild([&] {
            ::umask(027);
            const auto written = replaceFileAtomically(root / "fresh", "new");
            return written.ok() ? std::to_string(modeOf(root / "fresh")) : written.error().description;
        });
        // modeOf's value is printed in decimal, so the expected mode is converted the same way:
        // 0640 is "416".
        EXPECT_EQ(answer, std::to_string(0640));
    }

    TEST(TextFile, ReplacingThroughALinkReplacesItsTargetAndKeepsTheLink)
    {
        TempFolder root;
        makeFolder(root / "real");
        putFile(root / "real/notes.txt", "old");
        // A relative link target is resolved from the link's own folder, so this points at
        // root/real/notes.txt.
        makeSymlink("real/notes.txt", root / "link.txt");
        putFile(root / "link.txt", "new");
        struct stat status { };
        ASSERT_EQ(::lstat((root / "link.txt").c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_EQ(readWholeFile(root / "real/notes.txt").value(), "new");
        // Only the target's folder is checked, and it must hold only the target: no temporary file
        // is left beside it.
        EXPECT_EQ(namesIn(root / "real"), std::set<std::string> { "notes.txt" });
    }

    // Each failure names its operation and the path, leaves the old file as it was
    // and leaves no temporary file behind.
    TEST(TextFile, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile)
    {
        // 256 KiB is four times the 64 KiB size limit of the last case, so that write stops
        // partway.
        const std::string content(256 * 1024, 'n');
        struct Case {
            const char* name;
            std::function<std::string(const TempFolder&)> prepare; // "" when ready, else what failed
            std::function<std::string()> wrapChild; // runs in the child before the write
            int error;
            const char* operation;
        };
        const std::vector<Case> cases {
            { "folder not writable",
                [](const TempFolder& root) { return ::chmod(root.path().c_str(), 0555) == 0 ? "" : "chmod"; },
                [] {
                    return dropPermissionOverride() ? std::string() : std::string("cannot drop capabilities");
                },
                EACCES, "(creating a file beside " },
            // The folder would let a rename through; the file's own permission must not.
            { "file not writable",
                [](const TempFolder& root) {
                    // The folder stays writable, so creating a temporary and renaming it over the
                    // file would succeed. The save must still fail because the file itself is
                    // read-only.
                    return ::chmod((root / "notes.txt").c_str(), 0444) == 0 ? "" : "chmod";
                },
                [] {
                    return dropPermissionOverride() ? std::string() : std::string("cannot drop capabilities");
                },
                EACCES, "(writing " },
            // Ignoring SIGXFSZ turns the size limit into a write that fails halfway.
            { "write fails halfway", [](const TempFolder&) { return std::string(); },
                [] {
                    ::signal(SIGXFSZ, SIG_IGN);
                    // With SIGXFSZ ignored, a write past 64 KiB returns EFBIG instead of ending
                    // the process.
                    const rlimit limit { 64 * 1024, 64 * 1024 };
                    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string() : std::string("setrlimit");
                },
                EFBIG, "(writing " },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case gets a fresh folder, so the permission changes of one case do not carry
            // into the next.
            TempFolder root;
            const std::string path = root / "notes.txt";
            putFile(path, "old");
            const std::string trouble = c.prepare(root);
            ASSERT_EQ(trouble, "");
            const std::string answer = runInChild([&] {
                if (const std::string why = c.wrapChild(); !why.empty())
                    return why;
                const auto written = replaceFileAtomically(path, content);
                return written.ok()
                    ? std::string("written")
                    : std::to_string(written.error().code) + " " + written.error().description;
            });
            ::chmod(root.path().c_str(), 0755);
            ::chmod(path.c_str(), 0644);
            // The folder and file modes were put back just before this, so the reads below and the
            // folder's removal are not refused.
            EXPECT_EQ(answer.substr(0, answer.find(' ')), std::to_string(c.error)) << answer;
            // The expected text is e.g. "(writing " + path + ")": the operation that failed
            // followed by the path.
            EXPECT_NE(answer.find(c.operation + path + ")"), std::string::npos) << answer;
            EXPECT_EQ(readWholeFile(path).value(), "old");
            EXPECT_EQ(namesIn(root.path()), std::set<std::string> { "notes.txt" });
        }
    }

    TEST(TextFile, WritingIntoAMissingFolderFails)
    {
        TempFolder root;
        const auto written = replaceFileAtomically(root / "missing/notes.txt", "new");
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().code, ENOENT);
        EXPECT_NE(written.error().description.find(root / "missing/notes.txt"), std::string::npos);
        // Neither the missing folder nor a temporary file may be created.
        EXPECT_TRUE(namesIn(root.path()).empty());
    }

    // What is not a regular file keeps what it is: a device, a FIFO, a
    // terminal and a link to a pipe get the content written into them; a
    // folder and a socket are refused, saying what they are.
    TEST(TextFile, WhatIsNotARegularFileIsWrittenIntoOrRefusedButNeverReplaced)
    {
        struct Target {
            std::string path;
            int reader = -1; // where what was written comes out; -1 for nothing
        };
        struct Case {
            const char* name;
            std::function<Target(const TempFolder&)> make;
            mode_t type;
            int error; // 0: written
            const char* says;
        };
        int pipeFds[2] = { -1, -1 };
        // The pipe does not block, so reading it when nothing was written returns -1 at once
        // instead of hanging the test. Its read end is the reader for the /proc/self/fd link case.
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
        const std::vector<Case> cases {
            { "null device",
                [](const TempFolder& root) {
                    // A node of our own: should the test fail, the machine's /dev/null stays.
                    if (::mknod((root / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
                        return Target {};
                    // The reader stays -1: nothing can be read back from this device.
                    return Target { root / "null" };
                },
                S_IFCHR, 0, "" },
            { "FIFO with a reader",
                [](const TempFolder& root) {
                    if (::mkfifo((root / "fifo").c_str(), 0600) != 0)
                        return Target {};
                    // The read end is opened first and without blocking. A FIFO with no reader
                    // would block a normal open for writing, and a non-blocking one would fail
                    // with ENXIO.
                    return Target { root / "fifo", ::open((root / "fifo").c_str(), O_RDONLY | O_NONBLOCK) };
                },
                S_IFIFO, 0, "" },
            { "terminal through a link",
                [](const TempFolder& root) {
                    // The link points at the slave side of a pseudo-terminal. What is written into
                    // the slave comes out of the master, which is the reader.
                    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
                    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0
                        || ::symlink(::ptsname(master), (root / "tty").c_str()) != 0)
                        return Target {};
                    // Raw, so the terminal hands the bytes over as they are.
                    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
                    // Raw mode turns off output processing, which would otherwise turn each "\n"
                    // into "\r\n" and make the content's "\r\n" come out as "\r\r\n".
                    termios settings {};
                    ::tcgetattr(slave, &settings);
                    ::cfmakeraw(&settings);
                    ::tcsetattr(slave, TCSANOW, &settings);
                    ::close(slave);
                    return Target { root / "tty", master };
                },
                S_IFCHR, 0, "" },
            { "link to a pipe, as /dev/stdout",
                [&](const TempFolder& root) {
                    // The link points to the pipe's write end through /proc/self/fd, the way
                    // /dev/stdout points to descriptor 1. lstat sees a link and stat sees a FIFO.
                    if (::symlink(("/proc/self/fd/" + std::to_string(pipeFds[1])).c_str(),
                            (root / "stdout").c_str())
                        != 0)
                        return Target {};
                    // The pipe's read end belongs to the test and is closed only after the loop,
                    // which is why the loop does not close it.
                    return Target { root / "stdout", pipeFds[0] };
                },
                S_IFIFO, 0, "" },
            { "folder",
                [](const TempFolder& root) {
                    makeFolder(root / "folder");
                    return Target { root / "folder" };
                },
                S_IFDIR, EISDIR, "Is a directory (writing " },
            { "socket",
                [](const TempFolder& root) {
                    sockaddr_un address {};
                    address.sun_family = AF_UNIX;
                    const std::string path = root / "socket";
                    // The copy leaves the last byte of sun_path as the NUL from
                    // zero-initialisation, so a long path is cut short rather than overrunning the
                    // field.
                    path.copy(address.sun_path, sizeof address.sun_path - 1);
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    // bind creates the socket's entry in the folder. That entry is what the save
                    // is pointed at.
                    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                        return Target {};
                    return Target { path, fd };
                },
                S_IFSOCK, ENXIO, "A socket cannot be written as a file" },
        };
        const std::string content = "Dirvek\r\nsummary\r\n";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TempFolder root;
            const Target target = c.make(root);
            // An empty path means building the target failed; errno is from the call that failed.
            ASSERT_FALSE(target.path.empty()) << std::strerror(errno);
            struct stat before { };
            ASSERT_EQ(::lstat(target.path.c_str(), &before), 0);

            const auto written = replaceFileAtomically(target.path, content);
            if (c.error == 0) {
                EXPECT_TRUE(written.ok()) << written.error().description;
            } else {
                ASSERT_FALSE(written.ok());
                EXPECT_EQ(written.error().code, c.error);
                EXPECT_NE(written.error().description.find(c.says), std::string::npos)
                    << written.error().description;
                EXPECT_NE(written.error().description.find(target.path), std::string::npos);
            }
            struct stat after { };
            ASSERT_EQ(::lstat(target.path.c_str(), &after), 0);
            // lstat does not follow links, so a link must still be a link, and a device or FIFO
            // must still be one too. A rename over the path would have turned it into a regular
            // file.
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "a link stays a link";
            ASSERT_EQ(::stat(target.path.c_str(), &after), 0);
            // stat follows the link, so a link must still lead to an object of the expected kind.
            EXPECT_EQ(after.st_mode & S_IFMT, c.type);
            if (c.error == 0 && target.reader >= 0) {
                std::string got(256, '\0');
                const ssize_t count = ::read(target.reader, got.data(), got.size());
                // A failed read gives -1. Capping it at 0 makes the comparison use an empty
                // string; cast to size_t, -1 would instead keep all 256 bytes.
                EXPECT_EQ(got.substr(0, static_cast<std::size_t>(std::max<ssize_t>(count, 0))), content);
            }
            if (target.reader >= 0 && target.reader != pipeFds[0])
                ::close(target.reader);
            // The only entry left in the folder is the target made by the case.
            EXPECT_EQ(namesIn(root.path()).size(), 1u) << "no temporary file is left";
        }
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
    }

    TEST(TextFile, APipeWhoseReaderHasGoneFailsTheWriteWithoutEndingTheProgram)
    {
        TempFolder root;
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        ::close(pipeFds[0]);
        makeSymlink("/proc/self/fd/" + std::to_string(pipeFds[1]), root / "stdout");
        // The pipe's read end is already closed, so this write hits a pipe with no reader. That
        // would normally raise SIGPIPE, whose default action ends the process.
        const auto written = replaceFileAtomically(root / "stdout", "summary");
        ::close(pipeFds[1]);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().code, EPIPE);
        sigset_t pending;
        ::sigpending(&pending);
        // The test process is still running, and SIGPIPE is not left pending for it to receive
        // later.
        EXPECT_EQ(::sigismember(&pending, SIGPIPE), 0);
    }

    // A save killed while it writes leaves a temporary that only its writer
    // could read, whatever the mode the file is to get; the next save to the
    // file removes it, and the file keeps its mode.
    TEST(TextFile, ATemporaryIsTheWritersAloneAndALeftOverOneGoesWithTheNextSave)
    {
        const std::string content(256 * 1024, 'n');
        // umask can only be read by setting it, so it is set and then put straight back. Its value
        // is used for the new file's expected mode below.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        // Mode 0 stands for no file existing before the save.
        for (const mode_t mode : { 0, 0600, 0644 }) {
            SCOPED_TRACE(mode);
            TempFolder root;
            const std::string path = root / "notes.txt";
            if (mode != 0) {
                putFile(path, "old");
                ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            }
            // The size limit's signal ends the child in the middle of the write.
            const std::string answer = runInChild([&] {
                ::umask(022);
                ::signal(SIGXFSZ, SIG_DFL);
                const rlimit noCore { 0, 0 };
                // The 64 KiB limit kills the child partway through the 256 KiB write, since
                // SIGXFSZ is set back to its default action. The core limit of 0 keeps that death
                // from leaving a core file.
                const rlimit limit { 64 * 1024, 64 * 1024 };
                ::setrlimit(RLIMIT_CORE, &noCore);
                ::setrlimit(RLIMIT_FSIZE, &limit);
                return answerOf(replaceFileAtomically(path, content));
            });
            // The expected answer is the one for a child that did not return normally.
            EXPECT_EQ(answer, "child failed");
            std::set<std::string> names = namesIn(root.path());
            names.erase("notes.txt");
            ASSERT_EQ(names.size(), 1u);
            // Exactly one temporary file is left, and its mode is 0600 even when the file is to be
            // 0644 or the umask would allow more.
            EXPECT_EQ(modeOf(root / *names.begin()), 0600u);

            putFile(path, "new");
            EXPECT_EQ(namesIn(root.path()), std::set<std::string> { "notes.txt" });
            // A new file gets 0666 without the umask bits, e.g. 0644 under umask 022. An existing
            // file keeps the mode set by chmod.
            EXPECT_EQ(modeOf(path), mode == 0 ? 0666 & ~mask : mode);
        }
    }

    TEST(TextFile, OnlyTheTemporariesOfTheSameFileWhoseWriterIsGoneAreRemoved)
    {
        TempFolder root;
        const std::string gone = std::to_string(goneProcess());
        const std::string running = std::to_string(::getppid());
        const std::set<std::string> kept {
            "notes.txt",
            ".notes.txt." + running + ".0.tmp", // a save running now
            ".other.txt." + gone + ".0.tmp", // another file's
            ".notes.txt.x" + gone + ".0.tmp", // not a name a save gives
            ".notes.txt." + gone + ".0.tmp.keep",
        };
        for (const std::string& name : kept)
            putFile(root / name, "x");
        // Both of these belong to the ended process; their counters differ, and both must be
        // removed.
        for (const std::string& name : { ".notes.txt." + gone + ".0.tmp", ".notes.txt." + gone + ".17.tmp" })
            putFile(root / name, "left by a killed save");
        putFile(root / "notes.txt", "new");
        EXPECT_EQ(namesIn(root.path()), kept);
    }

    // Run as user nobody: a save never changes who owns the file or who may
    // read it. Where a new file could not be given its owner and group, the
    // file is rewritten in place; where it can, it is replaced whole.
    TEST(TextFile, AnUnprivilegedSaveKeepsTheFilesOwnerGroupAndMode)
    {
        struct Case {
            const char* name;
            uid_t owner;
            gid_t group;
            mode_t mode;
            std::vector<gid_t> writerGroups;
            bool replacedWhole;
        };
        // A user who may write a file but cannot give a new file its owner and group rewrites it
        // in place. A user who owns the file and is in its group can replace it whole.
        const std::vector<Case> cases {
            { "another user's file the user may write", 1234, 1234, 0666, {}, false },
            { "own file of a group the user is in", 65534, 1234, 0640, { 1234 }, true },
            { "own file of a group the user is not in", 65534, 1234, 0660, {}, false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TempFolder root;
            // The folder is opened to all users, so user 65534 can create a temporary file in it.
            ASSERT_EQ(::chmod(root.path().c_str(), 0777), 0);
            const std::string path = root / "notes.txt";
            // The old content is longer than "new", so reading back exactly "new" shows that a
            // rewrite in place also shortens the file.
            putFile(path, std::string(100, 'o'));
            ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
            struct stat before { };
            ASSERT_EQ(::stat(path.c_str(), &before), 0);

            const std::string answer = runInChild([&] {
                if (!becomeNobody(c.writerGroups))
                    return std::string("cannot become nobody");
                return answerOf(replaceFileAtomically(path, "new"));
            });
            EXPECT_EQ(answer, "written");
            struct stat after { };
            ASSERT_EQ(::stat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_uid, c.owner);
            EXPECT_EQ(after.st_gid, c.group);
            EXPECT_EQ(after.st_mode & 07777, c.mode);
            // The inode changes only when a new file replaced the old one.
            EXPECT_EQ(after.st_ino != before.st_ino, c.replacedWhole);
            EXPECT_EQ(readWholeFile(path).value(), "new");
            EXPECT_EQ(namesIn(root.path()), std::set<std::string> { "notes.txt" });
        }
    }

    TEST(TextFile, ARewriteInPlaceThatFindsNoRoomChangesNothing)
    {
        TempFolder root;
        makeFolder(root / "ram");
        MountGuard mounts;
        if (!mounts.mount("tmpfs", root / "ram", "tmpfs", 0))
            GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
        // The remount caps the tmpfs at 64 KiB, well below the 256 KiB being saved.
        ASSERT_EQ(::mount("tmpfs", (root / "ram").c_str(), "tmpfs", MS_REMOUNT, "size=64k"), 0)
            << std::strerror(errno);
        // The outer folder must be open to others so that user 65534 can reach the tmpfs inside
        // it.
        ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod((root / "ram").c_str(), 0777), 0);
        const std::string path = root / "ram/notes.txt";
        putFile(path, "old");
        // An owner of 1234 and mode 0666 make the save take the rewrite-in-place path, as in the
        // first case of the previous test.
        ASSERT_EQ(::chown(path.c_str(), 1234, 1234), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        const std::string answer = runInChild([&] {
            if (!becomeNobody({}))
                return std::string("cannot become nobody");
            return answerOf(replaceFileAtomically(path, std::string(256 * 1024, 'n')));
        });
        EXPECT_EQ(answer.substr(0, answer.find(' ')), std::to_string(ENOSPC)) << answer;
        // "old" must still read back, so the file must not have been shortened or overwritten
        // before the lack of room was found.
        EXPECT_EQ(readWholeFile(path).value(), "old");
    }

    // Open reads what the user chose without waiting on it and without
    // reading more than the limit.
    TEST(TextFile, ATextFileIsReadOnlyWhenItIsARegularFileWithinTheLimit)
    {
        TempFolder root;
        putFile(root / "summary.txt", "Dirvek\r\n");
        putFile(root / "limit.txt", std::string(1000, 'x'));
        putFile(root / "above.txt", std::string(1001, 'x'));
        ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
        makeSymlink("fifo", root / "fifo.txt");
        makeSymlink("/dev/zero", root / "zero.txt");
        makeFolder(root / "folder.txt");
        struct Case {
            std::string path;
            int error; // 0: read
            std::string content;
        };
        const std::vector<Case> cases {
            { root / "summary.txt", 0, "Dirvek\r\n" },
            { root / "limit.txt", 0, std::string(1000, 'x') },
            { root / "above.txt", EFBIG, "" },
            // Its size says 0; what it holds passes the limit as it is read.
            { "/proc/self/environ", EFBIG, "" },
            { root / "fifo.txt", ENODEV, "" },
            { root / "zero.txt", ENODEV, "" },
            { root / "folder.txt", EISDIR, "" },
            { root / "missing.txt", ENOENT, "" },
        };
        ::setenv("DIRVEK_TEST_FILLER", std::string(2000, 'f').c_str(), 1);
        // The 2000-byte variable set just above makes /proc/self/environ larger than the 1000-byte
        // limit, even though stat reports its size as 0.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            // Reading stops at the limit: 1000 bytes are read, and 1001 fail with EFBIG. A FIFO or
            // a device behind a link fails with ENODEV without being read.
            const auto read = readTextFile(c.path, 1000);
            if (c.error == 0) {
                ASSERT_TRUE(read.ok()) << read.error().description;
                EXPECT_EQ(*read, c.content);
            } else {
                ASSERT_FALSE(read.ok());
                EXPECT_EQ(read.error().code, c.error);
                EXPECT_NE(read.error().description.find("(reading " + c.path + ")"), std::string::npos)
                    << read.error().description;
            }
        }
    }

    // The Windows build writes its code page; a file with no UTF-8 in it at
    // all is read as Windows-1252. UTF-8, damaged or not, stays as it is.
    TEST(TextFile, ATextFileWithoutAnyUtf8IsReadAsWindows1252)
    {
        struct Case {
            const char* name;
            std::string bytes;
            std::string text;
        };
        // In the first case each single byte above 0x7F becomes its UTF-8 form: two bytes for the
        // letters and three for the byte before the CRLF.
        const std::vector<Case> cases {
            { "Windows build",
                "Dirvek\r\nC:\\Gr\xf6\xdf"
                "e \x80\r\n",
                "Dirvek\r\nC:\\Gr\xc3\xb6\xc3\x9f"
                "e \xe2\x82\xac\r\n" },
            { "Linux build",
                "/home/Gr\xc3\xb6\xc3\x9f"
                "e\r\n",
                "/home/Gr\xc3\xb6\xc3\x9f"
                "e\r\n" },
            { "Linux build, a name that is not UTF-8",
                "/home/Gr\xc3\xb6\xc3\x9f"
                "e\r\n/srv/caf\xe9\r\n",
                "/home/Gr\xc3\xb6\xc3\x9f"
                "e\r\n/srv/caf\xe9\r\n" },
        };
        TempFolder root;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            putFile(root / "s.txt", c.bytes);
            // The limit of 1 MiB is far above any case's size, so only the decoding is tested.
            const auto read = readTextFile(root / "s.txt", 1 << 20);
            ASSERT_TRUE(read.ok()) << read.error().description;
            EXPECT_EQ(*read, c.text);
        }
    }

    TEST(TextFile, AReadOnlyFileSystemLeavesTheOldFile)
    {
        TempFolder root;
        makeFolder(root / "ram");
        MountGuard mounts;
        if (!mounts.mount("tmpfs", root / "ram", "tmpfs", 0))
            GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
        const std::string path = root / "ram/notes.txt";
        putFile(path, "old");
        // The tmpfs is remounted read-only after the old file was written, so the save fails with
        // EROFS.
        ASSERT_EQ(::mount("tmpfs", (root / "ram").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        const auto written = replaceFileAtomically(path, "new");
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().code, EROFS);
        EXPECT_NE(written.error().description.find(path), std::string::npos);
        EXPECT_EQ(readWholeFile(path).value(), "old");
        // No temporary may be left on the tmpfs.
        EXPECT_EQ(namesIn(root / "ram"), std::set<std::string> { "notes.txt" });
    }

} // namespace
} // namespace dirvek::test
