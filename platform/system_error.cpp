// SPDX-License-Identifier: MIT
#include "platform/system_error.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace dirvek::platform {

namespace {

    int errorNumberOf(const std::exception_ptr& exception) noexcept
    {
        try {
            std::rethrow_exception(exception);
        } catch (const std::bad_alloc&) {
            return ENOMEM;
        } catch (const std::length_error&) {
            return ENOMEM; // a string or vector asked for more than can ever be had
        } catch (const std::system_error& error) {
            // On every system the condition maps to errno's numbers where one fits.
            const std::error_condition condition = error.code().default_error_condition();
            if (condition.category() == std::generic_category() && condition.value() != 0)
                return condition.value();
        } catch (...) {
        }
        return EIO;
    }

    // The text of an error number. Some C libraries (the Windows one) know no
    // text for numbers their own calls never set, such as ETIMEDOUT, which the
    // drive space wait gives on every system.
    std::string errorText(int errorNumber)
    {
        std::string text = std::generic_category().message(errorNumber);
        if (text.rfind("Unknown error", 0) != 0)
            return text;
        switch (errorNumber) {
        case ETIMEDOUT:
            return "Connection timed out";
        case ELOOP:
            return "Too many levels of symbolic links";
        case ENOTSUP:
            return "Operation not supported";
        default:
            return text;
        }
    }

} // namespace

Error systemError(int errorNumber, std::string_view operation, std::string_view path) noexcept
{
    try {
        // Unlike strerror, safe to call from several threads at once.
        std::string text = errorText(errorNumber);
        if (!operation.empty() || !path.empty()) {
            text += " (";
            text += operation;
            if (!path.empty()) {
                text += ' ';
                text += path;
            }
            text += ')';
        }
        return Error { errorNumber, std::move(text) };
    } catch (...) {
        return Error { errorNumber, {} };
    }
}

Error exceptionError(
    const std::exception_ptr& exception, std::string_view operation, std::string_view path) noexcept
{
    return systemError(errorNumberOf(exception), operation, path);
}

} // namespace dirvek::platform
