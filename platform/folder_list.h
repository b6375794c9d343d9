// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <chrono>
#include <string>
#include <vector>

namespace dirvek::platform {

// The names of the folders directly in path, sorted without regard to case
// (ASCII letters; names equal but for case in byte order, so the order never
// depends on the file system's). Hidden folders are listed; symbolic links
// (also to folders) are not, since the size engine does not follow them;
// "." and ".." never are. Names are the raw bytes from the file system and
// may not be valid UTF-8. Fails with the system's error number when path
// cannot be opened or read as a folder (ENOENT, EACCES, ENOTDIR, ...), and
// with ENOMEM when memory runs out.
// On Windows, junctions, symbolic links and every other folder that is a
// reparse point are not listed; names are UTF-8 made from the system's
// UTF-16; errors carry errno's numbers with the Windows code and text in the
// description (platform/win32/windows_error.h), and a name below a file
// fails with ENOENT ("path not found") rather than ENOTDIR.
Result<std::vector<std::string>> listSubfolders(const std::string& path);

// Fails, with the system's error number, when path is not a folder that can
// be opened (ENOENT, EACCES, ENOTDIR, ...).
Result<Done> checkFolder(const std::string& path);

// As listSubfolders() and checkFolder(), on a thread of their own, for callers
// that must never wait on a file system that stopped answering (a window).
// When no answer has come within timeout, fails with ETIMEDOUT ("folder did
// not answer: PATH"), and the folder and every path below it are remembered
// as not answering for the rest of the run: later calls for them fail at
// once. The call left waiting is detached and never holds up the program's end.
Result<std::vector<std::string>> listSubfoldersWithin(
    const std::string& path, std::chrono::milliseconds timeout);
Result<Done> checkFolderWithin(const std::string& path, std::chrono::milliseconds timeout);
// For tests: forgets the folders remembered as not answering.
void forgetSilentFoldersForTesting();

// The characters that part a path's components, the one paths are spelled
// with first: "/", or "\\/" on Windows.
const char* pathSeparators();

// "/a" + "b" -> "/a/b"; "/" + "b" -> "/b".
// On Windows the separator is '\': "C:\" + "b" -> "C:\b"; "c:" + "b" -> "c:\b".
std::string childPath(const std::string& parent, const std::string& name);

// The folders from the root down to path, path included: "/a/b" -> {"/", "/a", "/a/b"}.
// On Windows '\' and '/' both separate, and the chain is spelled with '\':
// "C:\a\b" -> {"C:\", "C:\a", "C:\a\b"}; a share's root is "\\server\share".
std::vector<std::string> pathChain(const std::string& path);

// The last component of path; the root itself for the root ("C:\" on Windows).
std::string leafName(const std::string& path);

} // namespace dirvek::platform
