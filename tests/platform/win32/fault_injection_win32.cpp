// SPDX-License-Identifier: MIT
// The fake Windows calls: faults are matched by the last name of a path (or
// of a search's pattern), and a folder whose reads are to fail by its
// search handle.
#include "tests/platform/fault_calls.h"

#include "platform/win32/system_calls_win32.h"
#include "platform/win32/wide_text.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string_view>
#include <windows.h>

namespace dirvek::test::faults {

namespace {

    using platform::SystemCalls;

    SystemCalls g_real;
    std::mutex g_handleNamesMutex;
    std::map<HANDLE, std::string> g_handleNames; // open searches whose reads may fail

    // The last name of path, or of a search pattern "FOLDER\*".
    std::string leafName(const wchar_t* path)
    {
        std::wstring_view name(path);
        if (name.ends_with(L"\\*"))
            name.remove_suffix(2);
        const std::size_t separator = name.find_last_of(L"\\/");
        if (separator != std::wstring_view::npos)
            name.remove_prefix(separator + 1);
        return platform::toUtf8(name);
    }

    // The Windows error that errnoFromWindows() takes back to error.
    DWORD windowsError(int error)
    {
        switch (error) {
        case ENOENT:
            // Not ERROR_FILE_NOT_FOUND, which a search of an existing folder
            // gives for a folder without entries.
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
            return ERROR_ACCESS_DENIED;
        case EPERM:
            return ERROR_PRIVILEGE_NOT_HELD;
        case ENOTDIR:
            return ERROR_DIRECTORY;
        case ELOOP:
            return ERROR_CANT_RESOLVE_FILENAME;
        case EMFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        default:
            return ERROR_UNEXP_NET_ERR; // EIO: a network drive that went away
        }
    }

    HANDLE fakeFindFirst(const wchar_t* pattern, WIN32_FIND_DATAW* entry)
    {
        beforeReadEntries();
        const std::string leaf = leafName(pattern);
        if (const int error = faultFor(Fault::Call::openAt, leaf)) {
            ::SetLastError(windowsError(error));
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE search = g_real.findFirst(pattern, entry);
        if (search == INVALID_HANDLE_VALUE)
            return search;
        handleOpened();
        if (hasFault(Fault::Call::readEntries, leaf)) {
            std::lock_guard lock(g_handleNamesMutex);
            g_handleNames[search] = leaf;
        }
        return search;
    }

    BOOL fakeFindNext(HANDLE search, WIN32_FIND_DATAW* entry)
    {
        std::string name;
        {
            std::lock_guard lock(g_handleNamesMutex);
            if (const auto found = g_handleNames.find(search); found != g_handleNames.end())
                name = found->second;
        }
        if (!name.empty()) {
            if (const int error = faultFor(Fault::Call::readEntries, name)) {
                ::SetLastError(windowsError(error));
                return FALSE;
            }
        } else {
            countCall();
        }
        return g_real.findNext(search, entry);
    }

    BOOL fakeFindClose(HANDLE search)
    {
        countCall();
        handleClosed();
        {
            std::lock_guard lock(g_handleNamesMutex);
            g_handleNames.erase(search);
        }
        return g_real.findClose(search);
    }

    HANDLE fakeOpenForAttributes(const wchar_t* path, DWORD flags)
    {
        if (const int error = faultFor(Fault::Call::statAt, leafName(path))) {
            ::SetLastError(windowsError(error));
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE file = g_real.openForAttributes(path, flags);
        if (file != INVALID_HANDLE_VALUE)
            handleOpened();
        return file;
    }

    BOOL fakeFileInformation(HANDLE file, BY_HANDLE_FILE_INFORMATION* out)
    {
        countCall();
        return g_real.fileInformation(file, out);
    }

    BOOL fakeCloseHandle(HANDLE handle)
    {
        countCall();
        handleClosed();
        return g_real.closeHandle(handle);
    }

} // namespace

void installFakeCalls()
{
    g_real = platform::realSystemCalls();
    SystemCalls fake = g_real;
    fake.findFirst = fakeFindFirst;
    fake.findNext = fakeFindNext;
    fake.findClose = fakeFindClose;
    fake.openForAttributes = fakeOpenForAttributes;
    fake.fileInformation = fakeFileInformation;
    fake.closeHandle = fakeCloseHandle;
    platform::replaceSystemCalls(fake);
}

void removeFakeCalls()
{
    platform::replaceSystemCalls(g_real);
    std::lock_guard lock(g_handleNamesMutex);
    g_handleNames.clear();
}

} // namespace dirvek::test::faults
