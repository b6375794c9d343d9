// SPDX-License-Identifier: MIT
#include "core/drives/drive_line.h"

#include "core/text/display_text.h"
#include "core/units/size_text.h"

namespace dirvek {

// A type outside DriveType's values matches no case and falls through to nullopt.
std::optional<std::string> driveTypeLabel(int type)
{
    switch (static_cast<DriveType>(type)) {
    case DriveType::Unknown:
        return " (Unknown)";
    case DriveType::Removable:
        return " (Removable)";
    case DriveType::Fixed:
        return " (Fixed)";
    case DriveType::Network:
        return " (Network)";
    case DriveType::CdRom:
        return " (CD-ROM)";
    case DriveType::RamDisk:
        return " (RAM Disk)";
    }
    return std::nullopt;
}

bool driveLineHasSizes(int type)
{
    const auto kind = static_cast<DriveType>(type);
    // Only these three kinds are excluded, so any other value, including an odd type such as 7,
    // counts as having sizes.
    return kind != DriveType::Unknown && kind != DriveType::Removable && kind != DriveType::CdRom;
}

std::string DriveLine::text() const
{
    std::string out = shownPath(name) + label;
    // The amounts are always in the order total, used, free, matching the order buildDriveLines
    // fills them.
    if (amounts)
        out += " " + (*amounts)[0] + " with " + (*amounts)[1] + " used and " + (*amounts)[2] + " free";
    return out;
}

DriveLines buildDriveLines(const std::vector<Drive>& drives,
    const std::function<Result<DriveSpace>(const Drive&)>& space, int unitIndex, const NumberFormat& format)
{
    DriveLines result;
    // The label is declared outside the loop, so a drive of unknown type keeps the previous
    // drive's label. When the first drive has such a type, its label stays empty.
    std::string label;
    for (const Drive& drive : drives) {
        if (auto known = driveTypeLabel(drive.type))
            label = *known;
        DriveLine line { drive.name, label, std::nullopt };
        if (driveLineHasSizes(drive.type)) {
            // space() is called only for drives that get sizes, so drives without a medium are
            // never asked.
            if (const Result<DriveSpace> sizes = space(drive); sizes) {
                line.amounts = std::array<std::string, 3> {
                    formatSize(sizes->total, unitIndex, format),
                    formatSize(sizes->used, unitIndex, format),
                    formatSize(sizes->free, unitIndex, format),
                };
            } else if (!result.error && sizes.error().code != kDriveGoneCode) {
                result.error = sizes.error();
                result.failedDrive = drive.name;
            }
        }
        // A line is pushed on every path through the loop, which keeps lines[i] matched with
        // drives[i].
        result.lines.push_back(std::move(line));
    }
    return result;
}

} // namespace dirvek
