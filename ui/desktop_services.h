// SPDX-License-Identifier: MIT
#pragma once

#include "core/drive.h"
#include "core/folder_probe.h"

#include <string>
#include <vector>

namespace dirvek::ui {

class DriveListBox;
class MeasurementRunner;

// The one road from the windows to the platform: drives, folder listing and
// measurement. Every folder call on a drive that may hang (network, FUSE) or
// that stopped answering is preceded by the drive's answering check, once
// per folder opened, so that no window waits on a server that has gone away.
class DesktopServices : public ProbeServices {
public:
    // drives is the drive list that driveOf() and isDriveRoot() look in;
    // runner runs the measurements.
    DesktopServices(const DriveListBox& drives, MeasurementRunner& runner);

    // The machine's drives, read afresh.
    Result<std::vector<Drive>> listDrives();
    // The process's current directory.
    std::string currentDirectory();
    Result<DriveSpace> driveSpace(const Drive& drive);

    // The names of the subfolders of path, after the answering check of its
    // drive. The next checkFolder() of the same path skips that check: the
    // drive has just answered.
    Result<std::vector<std::string>> listFolder(const std::string& path);

    // Fails when path lies on a drive that does not answer; passes at once
    // for paths on drives that cannot hang.
    Result<Done> checkAnswering(const std::string& path);

    Result<Drive> driveOf(const std::string& path) override;
    Result<Done> checkFolder(const std::string& path) override;
    Result<std::uint64_t> usedSpace(const Drive& drive) override;
    Result<Measurement> measureFolder(const std::string& path) override;
    bool isDriveRoot(const std::string& path) override;

private:
    const DriveListBox& m_drives;
    MeasurementRunner& m_runner;
    std::string m_justAnswered; // the folder whose drive answered for its listing
};

} // namespace dirvek::ui
