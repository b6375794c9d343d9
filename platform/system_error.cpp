// SPDX-License-Identifier: MIT
#include "platform/system_error.h"

#include <cstring>

namespace dirvek::platform {

Error systemError(int errorNumber, const std::string& operation, const std::string& path)
{
    std::string text = std::strerror(errorNumber);
    if (!operation.empty() || !path.empty())
        text += " (" + operation + (path.empty() ? "" : " " + path) + ")";
    return Error{errorNumber, text};
}

} // namespace dirvek::platform
