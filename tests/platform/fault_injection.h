// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dirvek::test {

// One failure to inject into the platform layer's system calls: every call
// of that kind on an entry with that name fails with error, the first `times`
// calls only when times > 0. With throws, the call throws std::bad_alloc
// instead, as a failed allocation inside it would. With hangs, the call never
// returns, as on a network or FUSE mount that stopped answering: the thread
// stays blocked until the test process ends.
// error is errno's number. On Windows the call fails with the Windows error
// that errnoFromWindows() takes back to it (ENOENT: ERROR_PATH_NOT_FOUND,
// EIO: ERROR_UNEXP_NET_ERR, ...).
struct Fault {
    // Opening a folder (Windows: CreateFileW, whose first read of entries
    // comes with it); reading a folder's entries (Windows:
    // GetFileInformationByHandleEx); learning what a
    // file is (Windows: opening it to ask its link count, which the size
    // engine does only for a file that is not empty, on a volume that has
    // hard links).
    enum class Call { openAt, readEntries, statAt };
    // A constructor rather than an aggregate: GCC 12 at -O3 warns that the
    // name of an aggregate Fault made inside a braced table may be used
    // uninitialized, and a build with warnings as errors fails.
    Fault(Call call, std::string name, int error, int times = 0, bool throws = false, bool hangs = false)
        : call(call)
        , name(std::move(name))
        , error(error)
        , times(times)
        , throws(throws)
        , hangs(hangs)
    {
    }
    Call call;
    std::string name;
    int error;
    int times = 0;
    bool throws = false;
    bool hangs = false;
};

// Routes the platform layer's system calls through the faults (and an optional hook
// run before every readEntries; on Windows before every folder's search starts,
// which fetches the folder's entries in large batches) for as long as it
// lives. Calls that match no fault reach the real system. With
// hideEntryTypes, every entry read comes back as DT_UNKNOWN, as from file
// systems that do not fill d_type (Windows entries always tell). Only one
// scope may exist at a time.
class FaultScope {
public:
    explicit FaultScope(
        std::vector<Fault> faults, std::function<void()> beforeReadEntries = {}, bool hideEntryTypes = false);
    ~FaultScope();
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;

    // How many times the faults fired, all together.
    int injected() const;
    // How many times the fault at index (in the order given) fired.
    int injected(std::size_t index) const;
    // How many system calls went through the table, of every kind.
    int calls() const;
    // Handles opened through the table and not yet closed through it.
    int openHandles() const;
};

} // namespace dirvek::test
