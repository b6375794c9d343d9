// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "core/result.h"
#include "core/units/number_format.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dirvek {

// " (Fixed)" and its kin; nullopt for a type outside the known ones.
std::optional<std::string> driveTypeLabel(int type);

// Unknown, removable and CD-ROM drives get the short line, with no sizes:
// asking a drive without a medium for its size would fail.
bool driveLineHasSizes(int type);

// One line of the drive summary list, kept in its parts so that readers need
// not split the text again (a mount point may itself hold " with" or ") ").
struct DriveLine {
    std::string name; // the drive's name as the system gives it: "/home" or "C:"
    std::string label; // " (Fixed)"; may be empty (an odd type as the first drive)
    // total, "used" amount and "free" amount, each as formatSize() writes it:
    // "1,907 Megabytes". Absent in the short form.
    std::optional<std::array<std::string, 3>> amounts;

    // "C: (Fixed) 1,907 Megabytes with 1,431 Megabytes used and 477 Megabytes free",
    // the name as shownPath() shows it: a mount point may hold a line feed.
    std::string text() const;
};

// Builds the drive summary list, a line for every drive, lines[i] for
// drives[i]. For each drive with sizes, space() is asked; a drive whose space
// cannot be read (a server that does not answer) gets the short line, without
// sizes, and the drives after it still get theirs. error is the first such
// failure and failedDrive the name of its drive. A drive whose mount point is
// gone (kDriveGoneCode: unmounted, or unplugged, since the list was read) gets
// the short line too, but is no failure to tell of: nothing is wrong.
inline constexpr int kDriveGoneCode = 2; // ENOENT, and ERROR_FILE_NOT_FOUND on Windows
// A type outside the known ones reuses the previous drive's label.
struct DriveLines {
    std::vector<DriveLine> lines;
    std::optional<Error> error;
    std::string failedDrive;
};
DriveLines buildDriveLines(const std::vector<Drive>& drives,
    const std::function<Result<DriveSpace>(const Drive&)>& space, int unitIndex, const NumberFormat& format);

} // namespace dirvek
