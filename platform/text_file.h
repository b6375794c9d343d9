// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dirvek::platform {

// The whole file at path, as bytes, read to its end (so files whose size the
// system reports as 0, such as those in /proc, come back whole). An empty file
// gives an empty string. Fails with the system's error number (ENOENT,
// EACCES, EISDIR, ENOMEM for a file too large to hold, ...), worded by
// systemError("reading", path).
// On Windows a file that is well-formed UTF-8 comes back as it is; any other
// is taken to be in the system's ANSI code page (CP_ACP), as other Windows
// programs write it, and comes back as UTF-8.
Result<std::string> readWholeFile(const std::string& path);

// A text file the user chose, read so that nothing the name leads to can
// hold the program up or exhaust its memory: the file is opened without
// waiting (a FIFO with no writer, a device) and only a regular file is read,
// at most largest bytes of it. Fails, worded by systemError("reading", path),
// with EISDIR for a folder, ENODEV for anything else that is not a regular
// file (a FIFO, a device, a socket, also through a symbolic link), EFBIG for
// a file larger than largest bytes (also one that grows past it while read),
// and the system's error number otherwise (ENOENT, EACCES, ...). Memory
// needed is the file's size (a Windows-1252 file's conversion up to three
// times that).
// The text comes back as UTF-8 where the file's encoding can be told
// (core/text_encoding.h): a Legacy file is Windows-1252 on Linux, the ANSI
// code page on Windows. A file that is UTF-8 with invalid bytes comes back
// with those bytes as they are on Linux, and in the ANSI code page on Windows.
Result<std::string> readTextFile(const std::string& path, std::uint64_t largest);

// Writes content to path so that the old file is never destroyed, and never
// changes who may read, write or own it:
// - A regular file, or a new one: content goes to a new temporary file
//   ".NAME.PID.N.tmp" in the same folder, which only its writer may read
//   (0600) until it is whole; it is then given the old file's owner, group
//   and permission bits (a new file: 0666 less the process's umask), flushed
//   to disk and renamed over path, so path holds either the old content or the
//   new, whole. When path is a symbolic link, the file it leads to is replaced
//   and the link kept.
// - An existing file the user may not write (its own permission, not the
//   folder's) fails with EACCES (or EROFS, EPERM, as the system says) and
//   stays as it was.
// - An existing file whose owner or group the writer cannot give a new file
//   (another user's file the user may write; a group the user is not in) is
//   rewritten in place instead, which keeps owner, group and mode: room for the
//   new content is taken first, so a full disk fails before anything changes,
//   but a crash, a kill or a failing disk during the write itself can leave it
//   part new and part old, and a reader may see it half written. Hard links to
//   it see the new content (a rename gives path a new file of its own).
// - What is not a regular file is never renamed over. A character device
//   (/dev/null), a FIFO or a terminal, and a link to one (/dev/stdout when it
//   is a pipe or a terminal), is opened for writing (waiting for a FIFO's
//   reader as any writer does) and written in place; a reader that goes away
//   fails it with EPIPE, never with SIGPIPE. A folder fails with EISDIR, a
//   socket with ENXIO and a block device (a disk, which the content would
//   overwrite) with EPERM, each saying what the target is.
// - Temporary files of path left by a writer that was killed (their process
//   id names no running process) are removed first.
// On any failure the old file is untouched (but see the rewrite in place), the
// temporary file is gone, and the Error holds the error number and names the
// operation and path:
// "Permission denied (creating a file beside /home/user/notes.txt)",
// "No space left on device (writing /home/user/notes.txt)".
// On Windows content is UTF-8 and is written in the system's ANSI code page;
// a character the code page lacks is written as '?'. An existing file is
// replaced with ReplaceFileW, which keeps its attributes and access rights;
// a read-only file is not replaced (EACCES). A device (NUL, CON) or a named
// pipe (\\.\pipe\NAME) is written into, never replaced.
Result<Done> replaceFileAtomically(const std::string& path, std::string_view content);

// As replaceFileWithBytes(), but a new file may be read by everyone (0644)
// whatever the umask, as a file other programs collect must be (node
// exporter's textfile collector reads as a user of its own); an existing
// file keeps its permissions. On Windows the same as replaceFileWithBytes().
Result<Done> replaceFileForReaders(const std::string& path, std::string_view bytes);

// Whether replaceFileAtomically() could write path now, found out without
// changing it, so that a run that takes long learns at its start that its
// output would be lost: a folder, a socket or a disk fails as the write would;
// a device, a FIFO or a terminal must be writable; a file the user may not
// write fails with EACCES; and a temporary file is made beside the file (in
// a folder that must exist and take it) and removed again. Fails as the
// write would, worded as it words it. A full disk is found only by the write.
Result<Done> checkReplaceable(const std::string& path);

// As replaceFileAtomically(), with bytes written as they are on every system:
// for files whose encoding their format fixes (CSV and JSON are UTF-8), which
// Windows must not put in its code page. On POSIX the two are the same.
Result<Done> replaceFileWithBytes(const std::string& path, std::string_view bytes);

} // namespace dirvek::platform
