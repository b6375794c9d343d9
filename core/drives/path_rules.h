// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"

#include <string>
#include <vector>

namespace dirvek {

// The drive that holds path: the one with the longest root that is path
// itself or a leading part of it ending at a separator. nullptr when none does.
// Windows drive letters compare without regard to case.
const Drive* driveHolding(const std::string& path, const std::vector<Drive>& drives);

// True when path lies below folder: folder, spelled the same, is a leading
// part of path that ends at a separator ("/a/b" lies below "/a" and "/", not
// below "/a/b" or "/ab").
bool liesBelow(const std::string& path, const std::string& folder);

// True when path is the root of one of drives.
bool isDriveRoot(const std::string& path, const std::vector<Drive>& drives);

} // namespace dirvek
