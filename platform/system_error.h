// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <string>

namespace dirvek::platform {

// An Error for a failed system call: the error number, its text, what was
// being done and to which path: {13, "Permission denied (opening folder /root)"}.
Error systemError(int errorNumber, const std::string& operation, const std::string& path);

} // namespace dirvek::platform
