// SPDX-License-Identifier: MIT
#pragma once

#include "core/folder_probe.h"
#include "ui/measurement_runner.h"

#include <vector>

namespace dirvek::ui {

class DriveListBox;

// The probe's file-system services as the desktop program provides them:
// the listed drives, the platform layer, and measurements that keep the
// window alive.
class DesktopProbeServices : public ProbeServices {
public:
    DesktopProbeServices(const DriveListBox& drives, MeasurementRunner& runner);

    Result<Drive> driveOf(const std::string& path) override;
    Result<Done> checkFolder(const std::string& path) override;
    Result<std::uint64_t> usedSpace(const Drive& drive) override;
    Result<Measurement> measureFolder(const std::string& path) override;
    bool isDriveRoot(const std::string& path) override;

    // Fails when path lies on a network drive that does not answer, so that
    // no listing or measurement waits on a server that has gone away; any
    // other path passes at once.
    Result<Done> checkAnswering(const std::string& path);

    // How many measurements were started; tests read it.
    int measurements() const { return m_measurements; }

private:
    const DriveListBox& m_drives;
    MeasurementRunner& m_runner;
    int m_measurements = 0;
};

} // namespace dirvek::ui
