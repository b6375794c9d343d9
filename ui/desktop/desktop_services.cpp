// SPDX-License-Identifier: MIT
#include "ui/desktop/desktop_services.h"

#include "core/drives/drive_list.h"
#include "core/drives/path_rules.h"
#include "core/summary/summary_document.h"
#include "platform/folder_list.h"
#include "platform/mount_watch.h"
#include "platform/program_start.h"
#include "platform/size_engine.h"
#include "platform/text_file.h"
#include "platform/volumes.h"
#include "ui/desktop/measurement_runner.h"

#include <cerrno>
#include <chrono>

namespace dirvek::ui {

namespace {

    // A folder the window opens is read on a thread of its own: a local disk or
    // a mount that the drive check let through may still stop answering, and the
    // window must not wait on it (not even at start-up, in the current folder).
    constexpr std::chrono::milliseconds kFolderAnswerTime { 3000 };

} // namespace

DesktopServices::DesktopServices(
    const DriveList& drives, MeasurementRunner& runner, const SummaryDocument& document)
    : m_drives(drives)
    , m_runner(runner)
    , m_document(document)
{
    m_runner.setEngine([](const std::string& path, platform::MeasureControl* control) {
        return platform::measureFolder(path, control);
    });
    m_runner.setTreeEngine([](const std::string& path, int depth, const std::vector<std::string>& leftOut,
                               platform::MeasureControl* control) {
        return platform::measureFolderTree(path, depth, control, {}, leftOut);
    });
}

DesktopServices::~DesktopServices() = default;

Result<std::string> DesktopServices::readFile(const std::string& path)
{
    return platform::readWholeFile(path);
}

Result<std::string> DesktopServices::readTextFile(const std::string& path, std::uint64_t largest)
{
    return platform::readTextFile(path, largest);
}

Result<Done> DesktopServices::replaceFile(const std::string& path, std::string_view content)
{
    return platform::replaceFileAtomically(path, content);
}

ProgramHost& DesktopServices::programHost()
{
    return platform::systemProgramHost();
}

int DesktopServices::mountChangeHandle()
{
    if (!m_mountWatch)
        m_mountWatch = std::make_unique<platform::MountWatch>();
    return m_mountWatch->handle();
}

void DesktopServices::acknowledgeMountChange()
{
    if (m_mountWatch)
        m_mountWatch->acknowledge();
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
    const Drive* drive = driveHolding(path, m_drives.drives());
    if (!drive)
        return Done {};
    return platform::checkAnswering(*drive);
}

Result<platform::FolderListing> DesktopServices::listFolder(const std::string& path)
{
    m_justAnswered.clear();
    if (Result<Done> answering = checkAnswering(path); !answering)
        return answering.error();
    Result<std::vector<std::string>> names = platform::listSubfoldersWithin(path, kFolderAnswerTime);
    if (!names)
        return names.error();
    m_justAnswered = path;
    platform::FolderListing listing = platform::unlistedFolder(path);
    listing.names = std::move(names).value();
    return listing;
}

Result<Drive> DesktopServices::driveOf(const std::string& path)
{
    if (const Drive* drive = driveHolding(path, m_drives.drives()))
        return *drive;
    return Error { ENODEV, "No drive holds " + path };
}

Result<Done> DesktopServices::checkFolder(const std::string& path)
{
    const bool answered = path == m_justAnswered;
    m_justAnswered.clear();
    if (!answered) {
        if (Result<Done> answering = checkAnswering(path); !answering)
            return answering;
    }
    return platform::checkFolderWithin(path, kFolderAnswerTime);
}

Result<std::uint64_t> DesktopServices::usedSpace(const Drive& drive)
{
    const Result<DriveSpace> space = platform::driveSpace(drive);
    if (!space)
        return space.error();
    return space->used;
}

Result<Measurement> DesktopServices::measureFolder(const std::string& path)
{
    return m_runner.run(path, m_document.style());
}

Result<TreeMeasurement> DesktopServices::measureTree(
    const std::string& path, int depth, const std::vector<std::string>& leftOut)
{
    return m_runner.runTree(path, depth, leftOut, m_document.style());
}

bool DesktopServices::isDriveRoot(const std::string& path)
{
    return dirvek::isDriveRoot(path, m_drives.drives());
}

} // namespace dirvek::ui
