// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <exception>
#include <string_view>

namespace dirvek::platform {

// An Error for a failed system call: the error number, its text, what was
// being done and to which path: {13, "Permission denied (opening folder /root)"}.
// Every error the platform layer gives for an errno value is made here; a
// failed Windows call's error is made by windowsError()
// (platform/win32/windows_error.h), which keeps errno's numbering for the
// code. Never throws: should even the text not fit in memory, the
// description is empty.
Error systemError(int errorNumber, std::string_view operation, std::string_view path) noexcept;

// The Error for an exception caught where it must not go further (a function
// that returns a Result, a thread's body): ENOMEM for a failed allocation, the
// error number a std::system_error carries (EAGAIN for a thread the system
// would not start), EIO for any other. Worded as systemError words it.
Error exceptionError(
    const std::exception_ptr& exception, std::string_view operation, std::string_view path) noexcept;

// Runs body, which returns a Result, and gives what it gave, or the Error
// that exceptionError() makes of what it threw, worded with operation and path.
template <typename Body>
auto withErrorsCaught(std::string_view operation, std::string_view path, Body&& body) -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        return exceptionError(std::current_exception(), operation, path);
    }
}

} // namespace dirvek::platform
