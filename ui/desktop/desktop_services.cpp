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

// m_kept is built with the platform's path separators; the engines set below capture this, so the
// runner must not call them once this object is gone.
DesktopServices::DesktopServices(
    const DriveList& drives, MeasurementRunner& runner, const SummaryDocument& document)
    : m_drives(drives)
    , m_runner(runner)
    , m_document(document)
    , m_kept(platform::pathSeparators())
{
    // The probe's walk totals every folder it passes through, so that the
    // folders below show their size at once when they are selected.
    m_runner.setEngine([this](const std::string& path,
                           platform::MeasureControl* control) -> Result<Measurement> {
        // kEveryLevel walks the whole tree in one pass; the full tree is parked in m_walkedTree
        // for measureFolder to keep, and only the whole total goes back to the runner.
        Result<TreeMeasurement> walked = platform::measureFolderTree(path, platform::kEveryLevel, control);
        if (!walked)
            return walked.error();
        Measurement whole = walked.value().whole;
        m_walkedTree.emplace(path, std::move(walked).value());
        return whole;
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
    // A path that no listed drive holds passes at once; only a path on a known drive has its
    // answering checked.
    const Drive* drive = driveHolding(path, m_drives.drives());
    if (!drive)
        return Done {};
    return platform::checkAnswering(*drive);
}

Result<platform::FolderListing> DesktopServices::listFolder(const std::string& path)
{
    // Cleared first, so a listing that fails leaves no stale mark on which checkFolder would skip
    // its check.
    m_justAnswered.clear();
    if (Result<Done> answering = checkAnswering(path); !answering)
        return answering.error();
    // Even after the drive answers, the listing is bounded by kFolderAnswerTime, so a folder that
    // hangs fails instead of blocking the window.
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
    // The mark is used at most once: it is cleared whether or not it matched, so listFolder(A),
    // checkFolder(A), checkFolder(A) checks the drive again on the third call.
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
    // An empty path is excluded because checking() is empty when no check runs, and would
    // otherwise match it.
    if (!path.empty() && m_runner.checking() == path) {
        // The check under way gives the number the user asked for: no second walk.
        Result<TreeMeasurement> checked = m_runner.waitForCheck(m_document.style());
        // Kept before the error test, so a check that found the folder gone (ENOENT or ENOTDIR)
        // still drops it.
        keep(path, checked);
        if (!checked)
            return checked.error();
        return std::move(checked.value().whole);
    }
    // Any other check is cancelled so only one walk runs, and the tree slot is cleared so that an
    // earlier walk's tree can't be kept under this path.
    m_runner.cancelCheck();
    m_walkedTree.reset();
    Result<Measurement> measured = m_runner.run(path, m_document.style());
    // The tree is kept only when the engine produced it for this path; a failed walk leaves the
    // slot empty and nothing is kept.
    if (m_walkedTree && m_walkedTree->first == path)
        m_kept.keep(path, m_walkedTree->second);
    m_walkedTree.reset();
    return measured;
}

Result<TreeMeasurement> DesktopServices::measureTree(
    const std::string& path, int depth, const std::vector<std::string>& leftOut)
{
    m_runner.cancelCheck();
    // Every level is walked and kept; the caller gets the levels it asked for.
    Result<TreeMeasurement> walked
        = m_runner.runTree(path, platform::kEveryLevel, leftOut, m_document.style());
    // The full tree is kept before the depth filter, so the kept sizes cover deeper folders than
    // the caller sees; depth 1 returns only folders of depth 1 or less.
    keep(path, walked);
    if (walked)
        std::erase_if(
            walked.value().folders, [depth](const FolderTotal& folder) { return folder.depth > depth; });
    return walked;
}

void DesktopServices::keep(const std::string& path, const Result<TreeMeasurement>& walked)
{
    // Only a success or an ENOENT or ENOTDIR failure changes the kept sizes; any other error
    // leaves what was kept, since the folder may still be there.
    if (walked)
        m_kept.keep(path, walked.value());
    else if (walked.error().code == ENOENT || walked.error().code == ENOTDIR)
        m_kept.drop(path);
}

std::optional<Measurement> DesktopServices::keptMeasurement(const std::string& path)
{
    if (isDriveRoot(path))
        return std::nullopt;
    const std::optional<KeptSize> kept = m_kept.find(path);
    if (!kept)
        return std::nullopt;
    Measurement measured;
    measured.size = kept->size;
    measured.unreadableFolders = kept->unreadableFolders;
    return measured;
}

void DesktopServices::startCheck(
    const std::string& path, std::function<void(Result<TreeMeasurement>)> onEnded)
{
    const std::optional<Error> failed
        = m_runner.startCheck(path, [this, path, onEnded](Result<TreeMeasurement> walked) {
              keep(path, walked);
              onEnded(std::move(walked));
          });
    // A check that could not start reports its error through the same onEnded, called at once on
    // this thread.
    if (failed)
        onEnded(*failed);
}

void DesktopServices::cancelCheck()
{
    m_runner.cancelCheck();
}

std::string DesktopServices::checking() const
{
    return m_runner.checking();
}

bool DesktopServices::isDriveRoot(const std::string& path)
{
    return dirvek::isDriveRoot(path, m_drives.drives());
}

} // namespace dirvek::ui
