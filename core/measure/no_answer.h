// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <string>
#include <string_view>

namespace dirvek {

// A folder, or the drive holding it, that gives no answer within the time
// the program waits for one (a network server gone, a FUSE process that
// hangs) is something the program looks for: it is told in plain words, not
// as an unanticipated error.

// Whether error is such a failure: ETIMEDOUT, which the platform's waits on
// folders and drives give (and a network file system's own time limit too).
bool isNoAnswer(const Error& error);

// What the window shows instead, the message's second line, for each place
// that meets a folder that does not answer.
// Opening a folder (the folder list, the drive list, the folder map):
inline constexpr std::string_view kFolderListStays = "The folder list stays where it was.";
// The folder the program starts in:
inline constexpr std::string_view kFolderListWithoutSubfolders
    = "The folder list shows it without its subfolders.";
// Measuring the selected folder:
inline constexpr std::string_view kFolderSizeLineStays = "The folder size line is left as it was.";
// The folder map of a folder, and another folder mapped in its window:
inline constexpr std::string_view kNoFolderMap = "No folder map is shown.";
inline constexpr std::string_view kFolderMapStays = "The folder map stays as it was.";
// A base folder of an Auto Summary pass:
inline constexpr std::string_view kAutoSummaryEnds
    = "Auto Summary ends there; the entries it added before stay in the summary.";
// A drive's space, for the Drive Summary:
inline constexpr std::string_view kDriveLineWithoutSizes = "Its line in the Drive Summary shows no sizes.";

// The message, two lines joined by CR LF, the path as shownPath() shows it:
//   "The folder /mnt/share/stuck did not answer within the time limit.\r\n"
//   "The folder list stays where it was."
std::string folderNoAnswerMessage(std::string_view path, std::string_view shownInstead);
//   "The drive /mnt/share did not answer within the time limit.\r\n"
//   "Its line in the Drive Summary shows no sizes."
std::string driveNoAnswerMessage(std::string_view driveName, std::string_view shownInstead);

} // namespace dirvek
