// SPDX-License-Identifier: MIT
#pragma once

#include "core/help/system_info.h"
#include "core/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace dirvek::platform {

// The full path of the program name in the first folder of searchPath (folders
// separated by ':') that holds a regular file of that name which this process
// may execute. Empty and relative folders are skipped, so what is found never
// depends on the current directory; a name with a '/' in it, or an empty one,
// is never found. nullopt when no folder holds it.
// On Windows the folders are separated by ';', a folder counts only when it
// starts with a drive ("C:\") or a share ("\\server"), any file (not a
// folder) of that name is found, a name without an extension is looked for
// as NAME.exe too, and a name with '\', '/' or ':' in it is never found.
std::optional<std::string> findProgramOnPath(std::string_view name, std::string_view searchPath);

// findProgramOnPath over the PATH of this process's environment (none set: nothing is found).
std::optional<std::string> findProgram(std::string_view name);

// Whether path names an existing file of any kind, following symbolic links.
bool fileExists(const std::string& path);

// Starts the program at path with no arguments but its own path, the
// environment of this process and no shell, and returns once it runs, without
// waiting for it to end. The program is left to itself: it is no child of
// this process, so it never needs waiting for and outlives the program. An
// Error with the error number, naming the path, when it does not start: a
// missing file (ENOENT), one not executable (EACCES), an empty path (ENOENT).
// On Windows: CreateProcessW with the path as the program and the path in
// quotation marks as the whole command line, no handles inherited and no
// share of this process's console; both handles it gives are closed at once.
// A path holding a quotation mark (no file name can) fails with ENOENT.
Result<Done> startProgram(const std::string& path);

// The system's ProgramHost: findProgram, fileExists and startProgram above,
// and no registry on a POSIX system; on Windows the registry, read only
// (platform/win32/registry_win32.h). Lives for the whole run.
ProgramHost& systemProgramHost();

} // namespace dirvek::platform
