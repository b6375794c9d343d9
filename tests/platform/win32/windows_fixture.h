// SPDX-License-Identifier: MIT
#pragma once

#include "tests/platform/temp_folder.h"

#include <string>

namespace dirvek::test {

// The bytes of a file as they are on disk.
std::string fileBytes(const std::string& path);

// An environment variable set by scripts/test-windows.sh, as UTF-8; the
// current test fails when it is not set.
std::string fixtureSetting(const char* name);

} // namespace dirvek::test
