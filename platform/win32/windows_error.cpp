// SPDX-License-Identifier: MIT
#include "platform/win32/windows_error.h"

#include "platform/win32/wide_text.h"

#include <cerrno>
#include <windows.h>

namespace dirvek::platform {

int errnoFromWindows(unsigned long windowsError) noexcept
{
    // Several Windows codes fold into one errno value, so the mapping cannot be reversed; any code
    // not listed here becomes EIO.
    switch (windowsError) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME: // a name no file can have, such as one with ':' in it
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
        return EACCES;
    case ERROR_PRIVILEGE_NOT_HELD:
        return EPERM;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_NOT_READY:
        return ENXIO;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_BAD_EXE_FORMAT:
        return ENOEXEC;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_SEM_TIMEOUT:
    // WAIT_TIMEOUT is a wait result rather than an ERROR_ code, but it is mapped here as well, so
    // a timed-out wait also reads as ETIMEDOUT.
    case WAIT_TIMEOUT:
        return ETIMEDOUT;
    case ERROR_NOT_SUPPORTED:
        return ENOTSUP;
    case ERROR_CALL_NOT_IMPLEMENTED:
        return ENOSYS;
    case ERROR_CANCELLED:
    case ERROR_OPERATION_ABORTED:
        return ECANCELED;
    default:
        return EIO;
    }
}

std::string windowsErrorText(unsigned long windowsError)
{
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the buffer argument, hence the cast of &buffer; that memory must be released with
    // LocalFree. IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments are
    // passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        windowsError, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || !buffer)
        return {};
    std::wstring_view text(buffer, length);
    // The system ends each text with a full stop and CR LF; the description
    // goes on after it.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.remove_suffix(1);
    // At most one full stop is dropped, and only after the trailing spaces and line ends are gone:
    // "Access is denied.\r\n" becomes "Access is denied".
    if (!text.empty() && text.back() == L'.')
        text.remove_suffix(1);
    std::string result;
    // toUtf8 may throw std::bad_alloc; the catch frees the system buffer before rethrowing, so the
    // buffer is released on both paths.
    try {
        result = toUtf8(text);
    } catch (...) {
        ::LocalFree(buffer);
        throw;
    }
    ::LocalFree(buffer);
    return result;
}

Error windowsError(unsigned long windowsError, std::string_view operation, std::string_view path) noexcept
{
    // The errno value is computed before the try, so even the fallback Error without text keeps
    // it.
    const int code = errnoFromWindows(windowsError);
    try {
        std::string text = windowsErrorText(windowsError);
        if (text.empty())
            text = "Unknown error";
        // With no operation and path "C:\x" this gives "... (C:\x; Windows error 5)"; with both
        // empty it gives "... (Windows error 5)", without the separating "; ".
        text += " (";
        text += operation;
        if (!path.empty()) {
            if (!operation.empty())
                text += ' ';
            text += path;
        }
        if (!operation.empty() || !path.empty())
            text += "; ";
        text += "Windows error " + std::to_string(windowsError) + ")";
        return Error { code, std::move(text) };
    } catch (...) {
        return Error { code, {} };
    }
}

Error lastWindowsError(std::string_view operation, std::string_view path) noexcept
{
    // GetLastError is read before anything else here runs, but callers must still call this
    // directly after the failed call, before other Windows calls can overwrite the code.
    return windowsError(::GetLastError(), operation, path);
}

} // namespace dirvek::platform
