// SPDX-License-Identifier: MIT
#include "ui/desktop_services.h"

#include "core/path_rules.h"
#include "platform/folder_list.h"
#include "platform/volumes.h"
#include "ui/drive_list_box.h"
#include "ui/measurement_runner.h"

#include <cerrno>

namespace dirvek::ui {

DesktopServices::DesktopServices(const DriveListBox& drives, MeasurementRunner& runner)
    : m_drives(drives)
    , m_runner(runner)
{
}

Result<std::vector<Drive>> DesktopServices::listDrives()
{
    return platform::listDrives();
}

std::string DesktopServices::currentDirectory()
{
    return platform::currentDirectory();
}

Result<DriveSpace> DesktopServices::driveSpace(const Drive& drive)
{
    return platform::driveSpace(drive);
}

Result<Done> DesktopServices::checkAnswering(const std::string& path)
{
    // A path that no drive in the list holds passes without any check.
    const Drive* drive = driveHolding(path, m_drives.drives());
    if (!drive)
        return Done{};
    return platform::checkAnswering(*drive);
}

Result<std::vector<std::string>> DesktopServices::listFolder(const std::string& path)
{
    // Cleared first, so that a failed check or listing leaves no folder marked as just answered.
    m_justAnswered.clear();
    if (Result<Done> answering = checkAnswering(path); !answering)
        return answering.error();
    Result<std::vector<std::string>> names = platform::listSubfolders(path);
    // Only a successful listing marks the path, letting the next checkFolder() of exactly this
    // path skip a second answering check.
    if (names)
        m_justAnswered = path;
    return names;
}

Result<Drive> DesktopServices::driveOf(const std::string& path)
{
    if (const Drive* drive = driveHolding(path, m_drives.drives()))
        return *drive;
    return Error{ENODEV, "No drive holds " + path};
}

Result<Done> DesktopServices::checkFolder(const std::string& path)
{
    // The mark serves one call only: it is cleared whether or not it matched, so a second
    // checkFolder() of the same path checks the drive again.
    const bool answered = path == m_justAnswered;
    m_justAnswered.clear();
    if (!answered) {
        if (Result<Done> answering = checkAnswering(path); !answering)
            return answering;
    }
    // Reached only once the drive has answered, either just now or during the listing of this same
    // path.
    return platform::checkFolder(path);
}

Result<std::uint64_t> DesktopServices::usedSpace(const Drive& drive)
{
    const Result<DriveSpace> space = platform::driveSpace(drive);
    // A failed space query passes its error on; otherwise only the used byte count is kept.
    if (!space)
        return space.error();
    return space->used;
}

Result<Measurement> DesktopServices::measureFolder(const std::string& path)
{
    return m_runner.run(path);
}

bool DesktopServices::isDriveRoot(const std::string& path)
{
    // Looked up in the same drive list as driveOf(), not in a fresh listing from the platform.
    return dirvek::isDriveRoot(path, m_drives.drives());
}

} // namespace dirvek::ui
