// SPDX-License-Identifier: MIT
#include "core/measure/folder_probe.h"

#include "core/summary/folder_size_line.h"
#include "core/units/units.h"

namespace dirvek {

ProbeOutcome FolderProbe::run(
    const ProbeRequest& request, ProbeServices& services, const NumberFormat& format)
{
    using Kind = ProbeOutcome::Kind;
    ProbeOutcome outcome;
    m_currentPath = request.selectedPath;

    // Both lookups run on every call, also on a cache hit, so that a folder
    // that has vanished since it was measured is reported, not shown stale.
    Result<Drive> drive = services.driveOf(m_currentPath);
    if (!drive)
        return { Kind::Failed, {}, drive.error(), std::nullopt, std::nullopt };
    if (const Result<Done> folder = services.checkFolder(m_currentPath); !folder)
        return { Kind::Failed, {}, folder.error(), std::nullopt, std::nullopt };
    outcome.drive = drive.value();

    if (!request.measuring) {
        outcome.kind = Kind::Off;
        return outcome;
    }

    const bool known = m_currentPath == m_lastMeasured && (m_checked || !request.checkedOnly);
    if (!known) {
        if (request.trigger == ProbeTrigger::Program && m_currentPath == m_cancelledPath) {
            outcome.kind = Kind::Cancelled;
            return outcome;
        }
        // A kept number is shown at once, and the caller has it checked.
        std::optional<Measurement> keptOne;
        if (!request.checkedOnly && m_currentPath != m_lastMeasured)
            keptOne = services.keptMeasurement(m_currentPath);
        const bool kept = keptOne.has_value();
        Measurement measured;
        if (kept) {
            measured = std::move(*keptOne);
        } else if (services.isDriveRoot(m_currentPath)) {
            const Result<std::uint64_t> used = services.usedSpace(drive.value());
            if (!used)
                return { Kind::Failed, {}, used.error(), std::nullopt, std::nullopt };
            // A drive's used space is space on its disk; it stands for both measures.
            measured.size = SizePair::both(used.value());
        } else {
            Result<Measurement> walked = services.measureFolder(m_currentPath);
            if (!walked)
                return { Kind::Failed, {}, walked.error(), std::nullopt, std::nullopt };
            measured = std::move(walked).value();
        }
        if (!kept)
            outcome.measurement = measured;
        if (measured.cancelled) {
            m_cancelledPath = m_currentPath;
            outcome.kind = Kind::Cancelled;
            return outcome;
        }
        m_cancelledPath.clear();
        m_measured = std::move(measured);
        m_checked = !kept;
    }
    outcome.kept = !m_checked;

    const SizeSum shown = m_measured.size.of(request.measure);
    outcome.line = folderSizeLine(shown, request.unitIndex, m_currentPath, format, request.measure);
    m_folderUnits = toUnits(shown.value, request.unitIndex);
    m_lastMeasured = m_currentPath;
    return outcome;
}

void FolderProbe::remember(const std::string& path, const Measurement& measured)
{
    if (measured.cancelled)
        return;
    m_lastMeasured = path;
    m_cancelledPath.clear();
    m_measured = measured;
    m_checked = true;
}

} // namespace dirvek
