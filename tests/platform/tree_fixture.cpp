// SPDX-License-Identifier: MIT
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <set>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace dirvek::test {

namespace {

    // ASSERT_TRUE inside this helper returns only from the helper, not from its caller. A false ok
    // therefore records a fatal failure while the caller keeps running, which is why makeChain
    // also guards its later steps on fd >= 0.
    void check(bool ok, const std::string& what)
    {
        ASSERT_TRUE(ok) << what << ": " << std::strerror(errno);
    }

    // Spawns the program found through PATH, passing the test's own environ, and waits for it.
    // Returns its exit status, or -1 when it could not be started or did not exit normally. The
    // strings are taken by value so data() yields the non-const char* that argv needs.
    int runProgram(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

} // namespace

// Delegates to the base-path constructor with $TMPDIR, falling back to /tmp when the variable is
// unset or empty.
TempFolder::TempFolder()
    : TempFolder([] {
        const char* base = std::getenv("TMPDIR");
        return std::string(base && *base ? base : "/tmp");
    }())
{
}

// mkdtemp replaces the six X's in place and creates the folder. On failure m_path stays empty,
// which the destructor and folderForLargestFiles treat as no folder.
TempFolder::TempFolder(const std::string& base)
{
    std::string pattern = base + "/dirvek-test-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
    EXPECT_FALSE(m_path.empty()) << "mkdtemp: " << std::strerror(errno);
}

TempFolder::~TempFolder()
{
    // Nothing was created when mkdtemp failed. chmod -R u+rwx runs before rm so that folders a
    // test left without read, write or search permission can still be entered and emptied.
    if (m_path.empty())
        return;
    // rm walks relative to handles, so it removes chains deeper than PATH_MAX.
    // --one-file-system: should a test leave something mounted below, rm must
    // not empty it.
    runProgram({ "chmod", "-R", "u+rwx", m_path });
    runProgram({ "rm", "-rf", "--one-file-system", m_path });
}

// Joins with a single slash, and name may itself hold slashes: root / "a/b" gives "<path>/a/b".
std::string TempFolder::operator/(const std::string& name) const
{
    return m_path + "/" + name;
}

// Sums come from three external commands: find for sizes with hard links counted once, du for
// allocated bytes, and find again for folders. A popen failure records a test failure and returns
// what was summed so far.
ReferenceTotals referenceTotals(const std::string& path)
{
    ReferenceTotals totals;
    // %D:%i prints device and inode, so each line reads "<size> <dev>:<inode>". A 10-byte file
    // with two hard links yields two lines with the same key.
    const std::string command = "find '" + path + "' -type f -printf '%s %D:%i\\n'";
    FILE* files = ::popen(command.c_str(), "r");
    EXPECT_NE(files, nullptr);
    if (!files)
        return totals;
    std::set<std::string> seen;
    char line[256];
    while (std::fgets(line, sizeof line, files)) {
        char* key = nullptr;
        // strtoull stops at the space, leaving key at " dev:inode\n". That whole remainder is the
        // identity, so a second link to a seen inode fails the insert and is skipped.
        const std::uint64_t size = std::strtoull(line, &key, 10);
        if (*key != ' ' || !seen.insert(key).second)
            continue;
        totals.bytes += size;
        ++totals.files;
    }
    ::pclose(files);

    // The space on disk is what du counts, folders and links included.
    FILE* usage = ::popen(("du -x -B1 -s -- '" + path + "' 2>/dev/null").c_str(), "r");
    EXPECT_NE(usage, nullptr);
    if (!usage)
        return totals;
    // -B1 makes du print bytes, -x keeps it on the path's file system, and -s prints a single
    // total as the first number.
    EXPECT_EQ(std::fscanf(usage, "%" SCNu64, &totals.allocated), 1) << "du -x -B1 -s " << path;
    ::pclose(usage);

    // -printf x writes one x per folder, path itself included, with no separator, so counting
    // characters counts folders.
    FILE* folders = ::popen(("find '" + path + "' -type d -printf x").c_str(), "r");
    EXPECT_NE(folders, nullptr);
    if (!folders)
        return totals;
    while (std::fgetc(folders) == 'x')
        ++totals.folders;
    ::pclose(folders);
    return totals;
}

void makeFolder(const std::string& path)
{
    check(::mkdir(path.c_str(), 0755) == 0, "mkdir " + path);
}

// Writes size bytes of 'x' in chunks of at most 4096; size 10000 gives writes of 4096, 4096 and
// 1808. A failed or zero write ends the loop, leaving the file shorter than size.
void writeFile(const std::string& path, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0, "open " + path);
    std::string block(4096, 'x');
    for (std::uint64_t written = 0; written < size;) {
        const std::size_t chunk
            = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - written));
        const ssize_t count = ::write(fd, block.data(), chunk);
        if (count <= 0)
            break;
        written += static_cast<std::uint64_t>(count);
    }
    ::close(fd);
}

namespace {

    // Tries to extend an empty probe file to kLargestFile bytes without writing data. The probe is
    // unlinked either way, and only whether ftruncate succeeded is returned.
    bool holdsLargestFiles(const std::string& folder)
    {
        const std::string probe = folder + "/probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool made = ::ftruncate(fd, static_cast<off_t>(kLargestFile)) == 0;
        ::close(fd);
        ::unlink(probe.c_str());
        return made;
    }

} // namespace

std::unique_ptr<TempFolder> folderForLargestFiles()
{
    // Tries the default temp base first, then /dev/shm. A folder that fails the probe is
    // destroyed, and so removed, when its unique_ptr leaves scope at the end of that iteration.
    for (const bool shm : { false, true }) {
        auto folder = shm ? std::make_unique<TempFolder>("/dev/shm") : std::make_unique<TempFolder>();
        if (!folder->path().empty() && holdsLargestFiles(folder->path()))
            return folder;
    }
    return nullptr;
}

// ftruncate sets the length without writing any data.
void makeSparseFile(const std::string& path, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0, "open " + path);
    check(::ftruncate(fd, static_cast<off_t>(size)) == 0, "ftruncate " + path);
    ::close(fd);
}

void makeHardLink(const std::string& target, const std::string& link)
{
    check(::link(target.c_str(), link.c_str()) == 0, "link " + link);
}

void makeSymlink(const std::string& target, const std::string& link)
{
    check(::symlink(target.c_str(), link.c_str()) == 0, "symlink " + link);
}

// Only one folder handle is open at a time. Each level is made and opened relative to the previous
// handle, which is then closed, so no path string grows with depth. The block of fileSize bytes is
// built once and written at every level.
void makeChain(const std::string& parent, const std::string& name, int depth, std::uint64_t fileSize)
{
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(fd >= 0, "open " + parent);
    std::string block(static_cast<std::size_t>(fileSize), 'c');
    // fd >= 0 in the loop condition stops the descent after a failed openat, since check does not
    // leave makeChain.
    for (int level = 0; level < depth && fd >= 0; ++level) {
        check(::mkdirat(fd, name.c_str(), 0755) == 0, "mkdirat");
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        check(fd >= 0, "openat");
        if (fileSize > 0 && fd >= 0) {
            const int file = ::openat(fd, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            check(file >= 0, "openat file");
            check(::write(file, block.data(), block.size()) == static_cast<ssize_t>(block.size()), "write");
            ::close(file);
        }
    }
    if (fd >= 0)
        ::close(fd);
}

// Unmounts in reverse order so nested mounts go before the mounts they sit on. MNT_DETACH detaches
// even busy mounts, and errors are ignored.
MountGuard::~MountGuard()
{
    for (auto target = m_targets.rbegin(); target != m_targets.rend(); ++target)
        ::umount2(target->c_str(), MNT_DETACH);
}

bool MountGuard::mount(
    const std::string& source, const std::string& target, const char* type, unsigned long flags)
{
    if (::mount(source.c_str(), target.c_str(), type, flags, nullptr) != 0)
        return false;
    // Only successful mounts are recorded, so the destructor unmounts nothing this guard did not
    // mount.
    m_targets.push_back(target);
    return true;
}

bool MountGuard::unmount(const std::string& target)
{
    // A refused umount2 leaves the target recorded, so the destructor still detaches it; on
    // success one matching entry is dropped.
    if (::umount2(target.c_str(), 0) != 0)
        return false;
    if (const auto found = std::find(m_targets.begin(), m_targets.end(), target); found != m_targets.end())
        m_targets.erase(found);
    return true;
}

// The child writes body's result into the pipe and leaves through _exit(0). The parent reads to
// end of file, then reaps the child. Anything but a normal exit with status 0 yields "child
// failed", while an empty answer passes through as is.
std::string runInChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return "child failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string answer = body();
        std::size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t count = ::write(pipeFds[1], answer.data() + sent, answer.size() - sent);
            if (count <= 0)
                break;
            sent += static_cast<std::size_t>(count);
        }
        // Skip the test framework's exit handlers: they belong to the parent.
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[512];
    ssize_t count = 0;
    // The parent closed its write end, so read returns 0 once the child exits. Reading before
    // waitpid keeps a long answer from blocking the child on a full pipe while the parent waits.
    while ((count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(count));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed";
    return answer;
}

// Raw capget/capset with the version 3 header carry 64 capability bits in two 32-bit words, and
// pid 0 means the calling thread. Only the effective and permitted sets are cleared, and once
// permitted is cleared the thread cannot raise these capabilities again.
bool dropPermissionOverride()
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH }) {
        // CAP_DAC_READ_SEARCH is 2, so it lands in word 0 as bit 1u << 2.
        const unsigned bit = 1u << (capability % 32);
        data[capability / 32].effective &= ~bit;
        data[capability / 32].permitted &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace dirvek::test
