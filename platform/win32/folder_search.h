// SPDX-License-Identifier: MIT
#pragma once

#include "platform/win32/system_calls_win32.h"

#include <functional>
#include <string>
#include <windows.h>

namespace dirvek::platform {

// The entries of one folder, read through the calls in use (systemCalls()'s
// findFirst and findNext) when the search starts. "." and ".." are passed over.
class FolderSearch {
public:
    // Starts reading folder, a path as systemPath() spells it. error() tells
    // whether it started. A folder with no entries at all (an empty drive
    // root has not even "." and "..") starts and simply has none; a path that
    // is a file fails with ERROR_DIRECTORY.
    explicit FolderSearch(const std::wstring& folder);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // Moves to the next entry; false at the end, or when reading failed, which
    // error() then tells.
    bool next();
    const WIN32_FIND_DATAW& entry() const { return m_entry; }

    // 0, or the Windows error code with which the folder could not be opened or read.
    unsigned long error() const { return m_error; }

private:
    const SystemCalls m_calls;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW m_entry {};
    bool m_firstPending = false;
    unsigned long m_error = 0;
};

// For tests: makes opening a folder fail with the Windows error code fault
// returns for its path (0: open it as usual), so that a test can make a folder
// unreadable or vanish. An empty function ends it. Not thread-safe: only call
// it while nothing reads folders.
void setFolderSearchFaultForTesting(std::function<unsigned long(const std::wstring& folder)> fault);

} // namespace dirvek::platform
