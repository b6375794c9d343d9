// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace dirvek::platform {

// The spelling of path that the wide Windows calls take at any length: made
// absolute from the current directory, '/' turned to '\', "." and ".."
// resolved (GetFullPathNameW), then given the \\?\ prefix ("\\?\C:\..." and
// "\\?\UNC\server\share\..." for a share), which lifts the limit of 260
// characters. A path that has the prefix already is kept as it is. Empty,
// with GetLastError() set, when path cannot be made absolute (an empty path
// fails with ERROR_PATH_NOT_FOUND). May throw std::bad_alloc.
std::wstring systemPath(const std::string& path);

// The same for a path that is already absolute and wide.
std::wstring systemPath(std::wstring_view path);

// "\\?\C:\a" -> "C:\a" and "\\?\UNC\server\share" -> "\\server\share": a
// path as the user knows it; other paths are returned unchanged.
std::wstring withoutPrefix(std::wstring_view path);

} // namespace dirvek::platform
