// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/result.h"
#include "platform/engine/engine_options.h"
#include "platform/engine/measure_progress.h"

#include <limits>
#include <string>
#include <vector>

namespace dirvek::platform {

// The apparent size (sum of st_size) of all regular files below path, and the
// space on the disk that path takes as `du -x -B1 -s path` counts it: the
// blocks of every folder walked (path itself included), file, symbolic link
// and other entry below it, a file of several hard links once (on Windows,
// which tells no space for a folder or a link, the files' allocation alone). A sum
// past 2^64 - 1 (sparse files can make one) is never wrapped: it is then
// 2^64 - 1 and known to be more, in the result, in every folder total of a
// tree measurement and in the progress.
// Symbolic links below path are not followed (path itself may be one), a file
// with several hard links counts once per measurement, kernel pseudo file
// systems (proc, sysfs, cgroup, ...) are not entered and measure 0 when path
// is on one. Folders that are mount points in the system's mount table below
// path are not entered (a folder's size is the size on its own drive; a
// btrfs subvolume that is not mounted of its own belongs to its drive), unless
// options.crossMounts: they are then measured, and a folder mounted twice
// below path (a bind mount) counts twice.
// A file system that stops answering never holds the walk for longer than
// options.stallTimeout past its last answer: a folder below path is then
// given up (counted in unreadableFolders with ETIMEDOUT, the rest measured,
// and other folders of a mounted file system that stopped answering not
// entered), and path itself fails with ETIMEDOUT. Once control->cancel is
// set, the walk returns within about half a second even when a worker is
// stuck in the kernel; a stuck worker is left to end on its own and never
// holds up the caller or the program's end.
// Folders below path that cannot be opened or read are skipped and counted in
// unreadableFolders, the first one met with its error; entries that vanish
// during the walk are passed over. A path that cannot be opened itself
// fails, with the system's error number (ENOENT, ENOTDIR, EACCES, ...).
// The walk runs on as many of its threads as the system starts; it fails with
// EAGAIN when not one starts, and with ENOMEM (naming the folder being read)
// when memory runs out on the way. Nothing is thrown.
// When control->cancel is set, the walk stops soon and the result has
// cancelled = true and the bytes counted until then.
// On Windows: the lengths and allocation sizes come with the folder entries
// (GetFileInformationByHandleEx, FileFullDirectoryInfo), so a file costs no
// call of its own; junctions, symbolic links and every other folder that is
// a reparse point are not entered, and file symbolic links not counted, so
// the walk never leaves the volume it starts on; paths of any length are
// read (the \\?\ prefix). A file of several hard links counts once only on
// volumes that can have them (NTFS), where each file that takes up room is
// opened once to learn its link count, and one of several links is counted
// by the length and allocation size it gives itself
// (platform/win32/file_links_win32.h).
// There are no pseudo file systems to leave out.
Result<Measurement> measureFolder(
    const std::string& path, MeasureControl* control = nullptr, const EngineOptions& options = {});

// Asks measureFolderTree() for the total of every folder below, at any depth.
inline constexpr int kEveryLevel = std::numeric_limits<int>::max();

// One walk of path, as measureFolder() makes it, that also gives the total of
// every folder below path down to depth levels (1 or more), each exactly what
// measureFolder() of that folder alone would give at that moment: links not
// followed, a file of several hard links once within each folder's own total
// (a file linked from two level-1 folders counts once in each and once in
// path), pseudo file systems not entered. Folders listed in leftOut (full
// paths below path, such as the roots of other drives) are not entered at
// all and appear nowhere. Memory grows with the folders within depth (about
// 150 bytes a folder while the walk runs), not with the files. Fails as measureFolder() does; when cancelled,
// whole has cancelled = true and the totals mean nothing.
Result<TreeMeasurement> measureFolderTree(const std::string& path, int depth,
    MeasureControl* control = nullptr, const EngineOptions& options = {},
    const std::vector<std::string>& leftOut = {});

} // namespace dirvek::platform
