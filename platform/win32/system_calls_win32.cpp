// SPDX-License-Identifier: MIT
#include "platform/win32/system_calls_win32.h"

namespace dirvek::platform {

namespace {

    HANDLE realOpenFolder(const wchar_t* folder)
    {
        // FILE_LIST_DIRECTORY is the only access requested, enough to enumerate the folder's
        // entries.
        return ::CreateFileW(folder, FILE_LIST_DIRECTORY,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }

    BOOL realReadFolder(HANDLE folder, bool restart, void* buffer, DWORD bytes)
    {
        // The restart class starts the listing over from the folder's first entry; the other
        // continues where the last read stopped.
        return ::GetFileInformationByHandleEx(
            folder, restart ? FileFullDirectoryRestartInfo : FileFullDirectoryInfo, buffer, bytes);
    }

    HANDLE realOpenForAttributes(const wchar_t* path, DWORD flags)
    {
        return ::CreateFileW(path, FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
    }

    BOOL realFileInformation(HANDLE file, BY_HANDLE_FILE_INFORMATION* out)
    {
        return ::GetFileInformationByHandle(file, out);
    }

    BOOL realStandardInformation(HANDLE file, FILE_STANDARD_INFO* out)
    {
        return ::GetFileInformationByHandleEx(file, FileStandardInfo, out, sizeof *out);
    }

    BOOL realCloseHandle(HANDLE handle)
    {
        return ::CloseHandle(handle);
    }

    // Set when the program starts, and replaced only through replaceSystemCalls.
    SystemCalls g_calls = realSystemCalls();

} // namespace

SystemCalls realSystemCalls()
{
    // The order must match the fields of SystemCalls: openFolder, readFolder, openForAttributes,
    // fileInformation, standardInformation, closeHandle.
    return { realOpenFolder, realReadFolder, realOpenForAttributes, realFileInformation,
        realStandardInformation, realCloseHandle };
}

const SystemCalls& systemCalls()
{
    // A reference to the live table: a later replaceSystemCalls changes what a caller holding it
    // sees.
    return g_calls;
}

SystemCalls replaceSystemCalls(const SystemCalls& calls)
{
    // The previous table is copied before it is overwritten, so that a test can restore it by
    // passing it back.
    SystemCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

} // namespace dirvek::platform
