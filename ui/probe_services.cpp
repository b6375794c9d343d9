// SPDX-License-Identifier: MIT
#include "ui/probe_services.h"

#include "core/path_rules.h"
#include "platform/folder_list.h"
#include "platform/volumes.h"
#include "ui/drive_list_box.h"

#include <cerrno>

namespace dirvek::ui {

DesktopProbeServices::DesktopProbeServices(const DriveListBox& drives, MeasurementRunner& runner)
    : m_drives(drives)
    , m_runner(runner)
{
}

Result<Drive> DesktopProbeServices::driveOf(const std::string& path)
{
    // The drive is looked up in the drive list's current entries; a path on no listed drive gives
    // an ENODEV error.
    if (const Drive* drive = driveHolding(path, m_drives.drives()))
        return *drive;
    return Error{ENODEV, "No drive holds " + path};
}

Result<Done> DesktopProbeServices::checkAnswering(const std::string& path)
{
    const Drive* drive = driveHolding(path, m_drives.drives());
    // A path on no listed drive, or on a drive that is not a network drive, passes without any
    // query.
    if (!drive || drive->type != static_cast<int>(DriveType::Network))
        return Done{};
    // The space query gives up after a few seconds and remembers a drive that
    // did not answer; a folder call on a dead server would wait for minutes.
    if (const Result<DriveSpace> space = platform::driveSpace(*drive); !space)
        return space.error();
    return Done{};
}

Result<Done> DesktopProbeServices::checkFolder(const std::string& path)
{
    // The answering check runs before the folder check so a dead network server fails quickly.
    if (Result<Done> answering = checkAnswering(path); !answering)
        return answering;
    return platform::checkFolder(path);
}

Result<std::uint64_t> DesktopProbeServices::usedSpace(const Drive& drive)
{
    const Result<DriveSpace> space = platform::driveSpace(drive);
    if (!space)
        return space.error();
    return space->used;
}

Result<Measurement> DesktopProbeServices::measureFolder(const std::string& path)
{
    // Every call is counted, including measurements that fail or are cancelled.
    ++m_measurements;
    return m_runner.run(path);
}

bool DesktopProbeServices::isDriveRoot(const std::string& path)
{
    // The qualified name calls the free function of the same name rather than this member.
    return dirvek::isDriveRoot(path, m_drives.drives());
}

} // namespace dirvek::ui
