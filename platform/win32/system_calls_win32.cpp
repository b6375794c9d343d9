// SPDX-License-Identifier: MIT
#include "platform/win32/system_calls_win32.h"

namespace dirvek::platform {

namespace {

    HANDLE realFindFirst(const wchar_t* pattern, WIN32_FIND_DATAW* entry)
    {
        return ::FindFirstFileExW(
            pattern, FindExInfoBasic, entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    }

    BOOL realFindNext(HANDLE search, WIN32_FIND_DATAW* entry)
    {
        return ::FindNextFileW(search, entry);
    }

    BOOL realFindClose(HANDLE search)
    {
        return ::FindClose(search);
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

    BOOL realCloseHandle(HANDLE handle)
    {
        return ::CloseHandle(handle);
    }

    SystemCalls g_calls = realSystemCalls();

} // namespace

SystemCalls realSystemCalls()
{
    return { realFindFirst, realFindNext, realFindClose, realOpenForAttributes, realFileInformation,
        realCloseHandle };
}

const SystemCalls& systemCalls()
{
    return g_calls;
}

SystemCalls replaceSystemCalls(const SystemCalls& calls)
{
    SystemCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

} // namespace dirvek::platform
