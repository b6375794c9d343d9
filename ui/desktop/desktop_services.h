// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "core/measure/folder_probe.h"
#include "core/measure/kept_sizes.h"
#include "platform/folder_listing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dirvek {
class DriveList;
class ProgramHost;
class SummaryDocument;
}

namespace dirvek::platform {
class MountWatch;
}

namespace dirvek::ui {

class MeasurementRunner;

// The one road from the windows to the platform: drives, folder listing and
// measurement. Every folder call on a drive that may hang (network, FUSE) or
// that stopped answering is preceded by the drive's answering check, once
// per folder opened, so that no window waits on a server that has gone away.
class DesktopServices : public ProbeServices {
public:
    // drives are the drives the window lists, where driveOf() and
    // isDriveRoot() look; runner runs the measurements, with the platform's
    // size engine, their progress in the style of document.
    DesktopServices(const DriveList& drives, MeasurementRunner& runner, const SummaryDocument& document);
    ~DesktopServices() override;

    // The machine's drives, read afresh.
    Result<std::vector<Drive>> listDrives();
    // The process's current directory.
    std::string currentDirectory();
    Result<DriveSpace> driveSpace(const Drive& drive);

    // path with its subfolders, after the answering check of its drive. The
    // next checkFolder() of the same path skips that check: the drive has
    // just answered.
    Result<platform::FolderListing> listFolder(const std::string& path);

    // The whole file at path, and a write that never destroys the old file.
    Result<std::string> readFile(const std::string& path);
    // A file the user chose, read as platform::readTextFile() reads it.
    Result<std::string> readTextFile(const std::string& path, std::uint64_t largest);
    Result<Done> replaceFile(const std::string& path, std::string_view content);

    // The system's registry and program starter, for the system information tool.
    ProgramHost& programHost();

    // A handle that polls ready for an exceptional condition when a file
    // system is mounted or unmounted; -1 where the system tells of none.
    int mountChangeHandle();
    // Clears that signal; call it before reading the drives again.
    void acknowledgeMountChange();

    // Fails when path lies on a drive that does not answer; passes at once
    // for paths on drives that cannot hang.
    Result<Done> checkAnswering(const std::string& path);

    Result<Drive> driveOf(const std::string& path) override;
    Result<Done> checkFolder(const std::string& path) override;
    Result<std::uint64_t> usedSpace(const Drive& drive) override;
    // Waits for the check of path when one runs (see startCheck()), else
    // measures path with progress and Cancel.
    Result<Measurement> measureFolder(const std::string& path) override;
    // One walk of path that also totals every folder down to depth, with
    // progress and Cancel as measureFolder(); leftOut are not entered.
    Result<TreeMeasurement> measureTree(
        const std::string& path, int depth, const std::vector<std::string>& leftOut);
    bool isDriveRoot(const std::string& path) override;
    std::optional<Measurement> keptMeasurement(const std::string& path) override;

    // What every walk above found of each folder it passed through, at every
    // depth: measureFolder() and measureTree() keep there what they walked.
    KeptSizes& keptSizes() { return m_kept; }

    // Checks path while the window takes input: a walk without a progress
    // window, whose result is kept and then handed to onEnded (on the
    // window's thread), unless another check, cancelCheck() or a
    // measureFolder() of path came first. A folder found gone is dropped
    // from the kept sizes.
    void startCheck(const std::string& path, std::function<void(Result<TreeMeasurement>)> onEnded);
    void cancelCheck();
    // The folder being checked; empty when none is.
    std::string checking() const;

private:
    // Keeps what a walk of path found; a folder found gone is dropped.
    void keep(const std::string& path, const Result<TreeMeasurement>& walked);

    const DriveList& m_drives;
    MeasurementRunner& m_runner;
    const SummaryDocument& m_document;
    std::string m_justAnswered; // the folder whose drive answered for its listing
    KeptSizes m_kept;
    // The tree the probe's last walk found, handed over by its engine: the
    // engine runs on a worker, whose end comes before this is read.
    std::optional<std::pair<std::string, TreeMeasurement>> m_walkedTree;
    std::unique_ptr<platform::MountWatch> m_mountWatch;
};

} // namespace dirvek::ui
