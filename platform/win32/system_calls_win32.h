// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace dirvek::platform {

// The few Windows calls the size engine and the folder listing make, behind
// one table so that tests can make a folder unreadable, a read fail midway,
// a file's link count unknown or a call hang, without changing permissions.
// Each entry behaves like the call it names, with GetLastError() set on failure.
struct SystemCalls {
    // CreateFileW of folder for listing it, shared with every other user of
    // it (FILE_FLAG_BACKUP_SEMANTICS, which opening a folder needs); a path
    // that is a file may open too, and then fails to be read.
    HANDLE (*openFolder)(const wchar_t* folder);
    // GetFileInformationByHandleEx of an open folder's next entries as
    // FILE_FULL_DIR_INFO records, from its first entry when restart is set:
    // as many as buffer (8-byte aligned) holds, with the files' lengths,
    // allocation sizes and attributes, so that no file costs a call of its
    // own. Fails with ERROR_NO_MORE_FILES past the last entry.
    BOOL (*readFolder)(HANDLE folder, bool restart, void* buffer, DWORD bytes);
    // CreateFileW of path for its attributes only, which needs no read or
    // write access and so no sharing with whoever holds it open; a link is
    // opened itself. flags adds to FILE_FLAG_OPEN_REPARSE_POINT.
    HANDLE (*openForAttributes)(const wchar_t* path, DWORD flags);
    BOOL (*fileInformation)(HANDLE file, BY_HANDLE_FILE_INFORMATION* out);
    // GetFileInformationByHandleEx of an open file's FILE_STANDARD_INFO.
    BOOL (*standardInformation)(HANDLE file, FILE_STANDARD_INFO* out);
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
