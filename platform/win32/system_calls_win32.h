// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace dirvek::platform {

// The few Windows calls the size engine and the folder listing make, behind
// one table so that tests can make a folder unreadable, a read fail midway,
// a file's link count unknown or a call hang, without changing permissions.
// Each entry behaves like the call it names, with GetLastError() set on failure.
struct SystemCalls {
    // FindFirstFileExW of pattern ("FOLDER\*") for the basic information
    // (no short names) with the large fetch, so that names, attributes and
    // sizes come in big batches with no call per file.
    HANDLE (*findFirst)(const wchar_t* pattern, WIN32_FIND_DATAW* entry);
    BOOL (*findNext)(HANDLE search, WIN32_FIND_DATAW* entry);
    BOOL (*findClose)(HANDLE search);
    // CreateFileW of path for its attributes only, which needs no read or
    // write access and so no sharing with whoever holds it open; a link is
    // opened itself. flags adds to FILE_FLAG_OPEN_REPARSE_POINT.
    HANDLE (*openForAttributes)(const wchar_t* path, DWORD flags);
    BOOL (*fileInformation)(HANDLE file, BY_HANDLE_FILE_INFORMATION* out);
    BOOL (*closeHandle)(HANDLE handle);
};

// The calls in use; the real ones unless a test replaced them.
const SystemCalls& systemCalls();

// The real calls.
SystemCalls realSystemCalls();

// Replaces the calls in use and returns the previous table. Not thread-safe:
// only call it while no measurement runs.
SystemCalls replaceSystemCalls(const SystemCalls& calls);

} // namespace dirvek::platform
