// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <cstddef>
#include <string>
#include <vector>

// What each system's back end (posix/folder_list_posix.cpp,
// win32/folder_list_win32.cpp) gives the folder list of folder_list.cpp:
// reading a folder and the spelling of paths. The readers may throw
// std::bad_alloc; the callers of folder_list.h get it as an Error.
namespace dirvek::platform {

// The names of the folders directly in path as listSubfolders() says, in the
// order the system reads them.
Result<std::vector<std::string>> readSubfolderNames(const std::string& path);

// Opens path as a folder and closes it, as checkFolder() says.
Result<Done> openFolderOnce(const std::string& path);

// The separator the system spells paths with: '/', or '\' on Windows.
char pathSeparator();

// Whether c separates names: '/', and on Windows '\' too.
bool isPathSeparator(char c);

// How many leading characters of path name its root: "/" (1); on Windows
// "C:\" (3), "C:" (2), "\\server\share" up to the separator after the
// share, "\\?\C:\" (7), a lone "\" (1); 0 for a relative path.
std::size_t pathRootLength(const std::string& path);

} // namespace dirvek::platform
