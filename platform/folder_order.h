// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dirvek::platform {

// The order of listSubfolders(): true when folder name a comes before b.
// ASCII letters compare without regard to case; names equal but for case
// fall back to their raw bytes, so the order never depends on the file
// system's. Other bytes (UTF-8 included) compare as unsigned values.
bool folderNameLess(const std::string& a, const std::string& b);

} // namespace dirvek::platform
