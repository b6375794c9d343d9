// SPDX-License-Identifier: MIT
#pragma once

#include "tests/platform/temp_folder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dirvek::test {

// What an independent walker (find) sees below path: the sums of st_size and
// of st_blocks in bytes of regular files with each (device, inode) once,
// their number, and the number of folders including path itself.
struct ReferenceTotals {
    std::uint64_t bytes = 0;
    std::uint64_t allocated = 0;
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
};
ReferenceTotals referenceTotals(const std::string& path);

// The largest size a file may have: three such files pass what 64 bits hold.
inline constexpr std::uint64_t kLargestFile = 9223372036854775807ULL; // 2^63 - 1

// A temporary folder whose file system takes sparse files of kLargestFile
// bytes: under $TMPDIR (or /tmp), or else under /dev/shm (tmpfs takes them
// where ext4 stops at 16 TiB); null when neither does.
std::unique_ptr<TempFolder> folderForLargestFiles();

// More fixture builders; each fails the current test on a system call error.
void makeSparseFile(const std::string& path, std::uint64_t size);
void makeHardLink(const std::string& target, const std::string& link);
void makeSymlink(const std::string& target, const std::string& link);
// depth nested folders named name below parent, made relative to handles so
// the chain may go far deeper than PATH_MAX; each level holds one file of
// fileSize bytes (none when 0).
void makeChain(const std::string& parent, const std::string& name, int depth, std::uint64_t fileSize);

// Mounts for a test and unmounts them (lazily, last first) when it goes, even
// when an assertion ends the test early.
class MountGuard {
public:
    MountGuard() = default;
    ~MountGuard();
    MountGuard(const MountGuard&) = delete;
    MountGuard& operator=(const MountGuard&) = delete;

    // mount(2) with no data; false, with errno set, when the system refuses.
    bool mount(const std::string& source, const std::string& target, const char* type, unsigned long flags);
    // Unmounts target now; false, with errno set, when the system refuses.
    bool unmount(const std::string& target);

private:
    std::vector<std::string> m_targets;
};

// Runs body in a forked child and returns what it returned, so a test can
// lower limits or drop privileges without affecting the test program.
// Returns "child failed" when the child does not exit normally.
std::string runInChild(const std::function<std::string()>& body);

// Drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so that root obeys file
// permissions. Returns false when the kernel refuses.
bool dropPermissionOverride();

} // namespace dirvek::test
