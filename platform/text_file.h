// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <string>
#include <string_view>

namespace dirvek::platform {

// The whole file at path, as bytes, read to its end (so files whose size the
// system reports as 0, such as those in /proc, come back whole). An empty file
// gives an empty string. Fails with the system's error number (ENOENT,
// EACCES, EISDIR, ENOMEM for a file too large to hold, ...), worded by
// systemError("reading", path).
// On Windows the file's text is in the system's ANSI code page (CP_ACP), as
// other Windows programs write it, and comes back as UTF-8.
Result<std::string> readWholeFile(const std::string& path);

// Writes content to path so that the old file is never destroyed: content
// goes to a new temporary file in the same folder, which is flushed to disk
// and only then renamed over path, so path holds either the old content or
// the new, whole. When path is a symbolic link, the file it leads to is
// replaced and the link kept. A file that existed keeps its permission bits
// (owner and group are those of the writer); a new one gets 0666 less the
// process's umask, as any file the program creates.
// On any failure the old file is untouched, the temporary file is gone, and
// the Error holds the error number and names the operation and path:
// "Permission denied (creating a file beside /home/user/notes.txt)",
// "No space left on device (writing /home/user/notes.txt)".
// On Windows content is UTF-8 and is written in the system's ANSI code page;
// a character the code page lacks is written as '?'. An existing file is
// replaced with ReplaceFileW, which keeps its attributes and access rights;
// a read-only file is not replaced (EACCES).
Result<Done> replaceFileAtomically(const std::string& path, std::string_view content);

} // namespace dirvek::platform
