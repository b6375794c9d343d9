// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <string>
#include <string_view>

namespace dirvek::platform {

// The errno value callers compare against for a Windows error code:
// ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND give ENOENT,
// ERROR_ACCESS_DENIED EACCES, ERROR_DIRECTORY ENOTDIR,
// ERROR_NOT_ENOUGH_MEMORY ENOMEM, ERROR_NOT_READY (a drive without its
// medium) ENXIO, and so on; EIO for a code with no near errno value.
int errnoFromWindows(unsigned long windowsError) noexcept;

// The system's own text for a Windows error code, in the user's language,
// without the final full stop and line end ("Access is denied"); empty when
// the system has none.
std::string windowsErrorText(unsigned long windowsError);

// An Error for a failed Windows call: code is errnoFromWindows(windowsError),
// so callers compare the same numbers as on POSIX systems; the description is
// the system's text, what was being done and to which path, and the Windows
// code itself, which is the number a Windows user can look up:
// {13, "Access is denied (opening folder C:\secret; Windows error 5)"}.
// Never throws: should even the text not fit in memory, the description is empty.
Error windowsError(unsigned long windowsError, std::string_view operation, std::string_view path) noexcept;

// windowsError() of GetLastError().
Error lastWindowsError(std::string_view operation, std::string_view path) noexcept;

} // namespace dirvek::platform
