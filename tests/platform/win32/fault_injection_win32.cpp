// SPDX-License-Identifier: MIT
// The fake Windows calls: faults are matched by the last name of a path, and
// a folder whose reads are to fail by its handle.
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

    // The real call table, copied by installFakeCalls; each fake forwards to it, and
    // removeFakeCalls puts it back.
    SystemCalls g_real;
    // Every read and write of g_handleNames takes this lock.
    std::mutex g_handleNamesMutex;
    std::map<HANDLE, std::string> g_handleNames; // open folders whose reads may fail

    // The last name of path; a drive root's is empty.
    std::string leafName(const wchar_t* path)
    {
        // Cuts at the last backslash or slash: "C:\a\b" gives "b", "C:\" gives an empty name, and
        // a path with neither is returned whole.
        std::wstring_view name(path);
        const std::size_t separator = name.find_last_of(L"\\/");
        if (separator != std::wstring_view::npos)
            name.remove_prefix(separator + 1);
        return platform::toUtf8(name);
    }

    // The Windows error that errnoFromWindows() takes back to error.
    DWORD windowsError(int error)
    {
        // Chooses the Windows code that the production conversion maps back to the same errno, for
        // example EACCES to ERROR_ACCESS_DENIED.
        switch (error) {
        case ENOENT:
            // Not ERROR_FILE_NOT_FOUND, which the first read of an existing
            // folder gives for a folder without entries.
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

    // beforeReadEntries runs on every attempt. An openAt fault fails the open without touching the
    // real system. Otherwise the real handle is counted as open and, if a readEntries fault is
    // registered for its leaf, remembered so reads on it can fail.
    HANDLE fakeOpenFolder(const wchar_t* folder)
    {
        beforeReadEntries();
        const std::string leaf = leafName(folder);
        if (const int error = faultFor(Fault::Call::openAt, leaf)) {
            ::SetLastError(windowsError(error));
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE handle = g_real.openFolder(folder);
        if (handle == INVALID_HANDLE_VALUE)
            return handle;
        handleOpened();
        // Only handles with a registered readEntries fault are recorded, so a lookup by handle
        // alone decides which reads may fail.
        if (hasFault(Fault::Call::readEntries, leaf)) {
            std::lock_guard lock(g_handleNamesMutex);
            g_handleNames[handle] = leaf;
        }
        return handle;
    }

    BOOL fakeReadFolder(HANDLE folder, bool restart, void* buffer, DWORD bytes)
    {
        std::string name;
        {
            std::lock_guard lock(g_handleNamesMutex);
            if (const auto found = g_handleNames.find(folder); found != g_handleNames.end())
                name = found->second;
        }
        // Reads on a recorded folder ask faultFor, which returns 0 when no fault applies, while
        // other reads are only counted. Without an error the real read runs either way.
        if (!name.empty()) {
            if (const int error = faultFor(Fault::Call::readEntries, name)) {
                ::SetLastError(windowsError(error));
                return FALSE;
            }
        } else {
            countCall();
        }
        return g_real.readFolder(folder, restart, buffer, bytes);
    }

    HANDLE fakeOpenForAttributes(const wchar_t* path, DWORD flags)
    {
        // statAt faults match the path's leaf and fail before the real open; a handle is counted
        // only when the real open succeeds.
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

    BOOL fakeStandardInformation(HANDLE file, FILE_STANDARD_INFO* out)
    {
        countCall();
        return g_real.standardInformation(file, out);
    }

    BOOL fakeCloseHandle(HANDLE handle)
    {
        countCall();
        handleClosed();
        {
            std::lock_guard lock(g_handleNamesMutex);
            // Erasing the entry stops a later handle with the same value from inheriting the
            // closed folder's read fault.
            g_handleNames.erase(handle);
        }
        return g_real.closeHandle(handle);
    }

} // namespace

void installFakeCalls()
{
    // g_real is refreshed on each install, then copied so calls that are not faked keep their real
    // functions.
    g_real = platform::realSystemCalls();
    SystemCalls fake = g_real;
    fake.openFolder = fakeOpenFolder;
    fake.readFolder = fakeReadFolder;
    fake.openForAttributes = fakeOpenForAttributes;
    fake.fileInformation = fakeFileInformation;
    fake.standardInformation = fakeStandardInformation;
    fake.closeHandle = fakeCloseHandle;
    platform::replaceSystemCalls(fake);
}

void removeFakeCalls()
{
    platform::replaceSystemCalls(g_real);
    // Forgets remembered handles so the next install starts with none.
    std::lock_guard lock(g_handleNamesMutex);
    g_handleNames.clear();
}

} // namespace dirvek::test::faults
