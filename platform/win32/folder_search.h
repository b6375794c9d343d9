// SPDX-License-Identifier: MIT
#pragma once

#include "platform/win32/system_calls_win32.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <windows.h>

namespace dirvek::platform {

// One entry of a folder, as the folder itself tells it.
struct FolderEntry {
    std::wstring_view name; // not NUL-terminated; valid until the search moves on
    DWORD attributes = 0; // FILE_ATTRIBUTE_*
    DWORD reparseTag = 0; // with FILE_ATTRIBUTE_REPARSE_POINT: the point's tag (IO_REPARSE_TAG_*)
    std::uint64_t size = 0; // the file's length in bytes
    std::uint64_t allocated = 0; // bytes the file system allocated to it
    std::int64_t modified = 0; // when it was last written, in seconds since 1970 (UTC)
};

// The entries of one folder, read through the calls in use (systemCalls()'s
// openFolder and readFolder) in large batches, the first of them when the
// search starts. "." and ".." are passed over.
class FolderSearch {
public:
    // Opens folder, a path as systemPath() spells it, and reads its first
    // entries. error() tells whether it started. A folder with no entries at
    // all (an empty drive root has not even "." and "..") starts and simply
    // has none; a path that is a file fails with ERROR_DIRECTORY. May throw
    // std::bad_alloc (nothing is left open then).
    explicit FolderSearch(const std::wstring& folder);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // Moves to the next entry; false at the end, or when reading failed, which
    // error() then tells.
    bool next();
    const FolderEntry& entry() const { return m_entry; }

    // 0, or the Windows error code with which the folder could not be opened or read.
    unsigned long error() const { return m_error; }

private:
    // Reads the next batch of entries; false at the end or on failure.
    bool readBatch(bool restart);

    const SystemCalls m_calls;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::unique_ptr<std::uint64_t[]> m_buffer; // the batch, as readFolder wants it aligned
    const unsigned char* m_record = nullptr; // the next record of the batch; null when none is left
    FolderEntry m_entry;
    bool m_end = false;
    unsigned long m_error = 0;
};

// For tests: makes opening a folder fail with the Windows error code fault
// returns for its path (0: open it as usual), so that a test can make a folder
// unreadable or vanish. An empty function ends it. Not thread-safe: only call
// it while nothing reads folders.
void setFolderSearchFaultForTesting(std::function<unsigned long(const std::wstring& folder)> fault);

} // namespace dirvek::platform
