// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "core/measure/measurement.h"
#include "core/result.h"
#include "core/units/number_format.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dirvek {

// The probe's window on the file system. Each call may fail; a failure is
// shown to the user and leaves the probe's state as it was.
class ProbeServices {
public:
    virtual ~ProbeServices() = default;
    // The drive that holds path.
    virtual Result<Drive> driveOf(const std::string& path) = 0;
    // Fails when path is not a folder that can be opened.
    virtual Result<Done> checkFolder(const std::string& path) = 0;
    virtual Result<std::uint64_t> usedSpace(const Drive& drive) = 0;
    virtual Result<Measurement> measureFolder(const std::string& path) = 0;
    // True when path is the root of a listed drive: its size is then the
    // drive's used space rather than a walk of the whole drive.
    virtual bool isDriveRoot(const std::string& path) = 0;
    // What an earlier walk of a folder above found of path, kept to be shown
    // at once; nullopt when nothing is kept. Never a checked number.
    virtual std::optional<Measurement> keptMeasurement(const std::string& /*path*/) { return std::nullopt; }
};

// Who asked for the probe. After a cancelled measurement only the user's own
// navigation (a selection, ticking the check box, Add) measures that folder
// again; the program's repeat probes (a unit change, the load sequence) do not.
enum class ProbeTrigger { User, Program };

struct ProbeRequest {
    std::string selectedPath;
    bool measuring = true; // the "Determine Folder Size During Navigation" box
    int unitIndex = 1;
    ProbeTrigger trigger = ProbeTrigger::User;
    // The measure the line shows. Both sums come from one measurement, so a
    // change of measure, as of unit, shows the line again without a walk.
    SizeMeasure measure = SizeMeasure::Length;
    // Navigation may show a kept number until it is checked; what writes the
    // number somewhere (Add) needs a measured one.
    bool checkedOnly = false;
};

struct ProbeOutcome {
    enum class Kind {
        Shown, // line holds the folder size line
        Off, // measuring is switched off: the line is empty
        Cancelled, // the measurement was cancelled: the line is empty
        Failed, // error says why; the line keeps its previous text
    };
    Kind kind = Kind::Shown;
    std::string line;
    Error error;
    std::optional<Drive> drive; // the drive holding the folder, unless Failed
    std::optional<Measurement> measurement; // set when this call measured
    // Shown: the line shows a kept number, not yet checked by a walk of its own.
    bool kept = false;
};

// The folder size probe: shows the size of the selected folder and measures
// a folder only when the selection has moved since the last measurement.
class FolderProbe {
public:
    ProbeOutcome run(const ProbeRequest& request, ProbeServices& services, const NumberFormat& format);

    // A measurement of path that another walk made (the folder map's, of the
    // folders below the one it measured, or a check's): the next run for
    // path shows it without measuring again. A cancelled one is not remembered.
    void remember(const std::string& path, const Measurement& measured);
    // Whether the line's number is a kept one, not yet checked.
    bool showsKept() const { return !m_checked; }

    const std::string& currentPath() const { return m_currentPath; }
    const std::string& lastMeasured() const { return m_lastMeasured; }
    // The measurement of lastMeasured(), whose size the line shows.
    const Measurement& measured() const { return m_measured; }
    // The bytes last measured; 2^64 - 1 for a size past it, which the line says.
    std::uint64_t folderSize() const { return m_measured.size.length.value; }
    // The bytes on disk of that measurement.
    std::uint64_t folderSizeOnDisk() const { return m_measured.size.onDisk.value; }
    double folderUnits() const { return m_folderUnits; }

private:
    std::string m_currentPath;
    std::string m_lastMeasured; // the cache key: whose measurement m_measured is
    std::string m_cancelledPath;
    Measurement m_measured;
    bool m_checked = true; // m_measured was measured, not kept
    double m_folderUnits = 0;
};

} // namespace dirvek
