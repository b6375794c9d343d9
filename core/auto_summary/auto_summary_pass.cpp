// SPDX-License-Identifier: MIT
#include "core/auto_summary/auto_summary_pass.h"

#include <algorithm>

namespace dirvek {

AutoSummaryOutcome runAutoSummary(const std::vector<AutoSummaryBase>& bases, int levels, int unitIndex,
    const NumberFormat& format, SizeMeasure measure, AutoSummaryServices& services,
    const std::function<void(const AutoSummaryBaseResult&)>& onBase)
{
    AutoSummaryOutcome outcome;
    // Whether the pass goes on after base failed; records the failure that ends it.
    const auto goOn = [&](const AutoSummaryBase& base, const Error& error) {
        if (services.goOnAfter(base, error))
            return true;
        outcome.failure = error;
        return false;
    };
    for (const AutoSummaryBase& base : bases) {
        if (services.stopRequested()) {
            outcome.cancelled = true;
            break;
        }
        if (const Result<Done> entered = services.enterBase(base); !entered) {
            if (goOn(base, entered.error()))
                continue;
            break;
        }
        const Result<TreeMeasurement> tree = services.measureTree(base.path, levels, base.leftOut);
        // A walk stopped by an interrupt counts as cancelled even when it failed:
        // its failure may be no more than the interrupt itself.
        if (services.stopRequested() || (tree && tree->whole.cancelled)) {
            outcome.cancelled = true;
            break;
        }
        if (!tree) {
            if (goOn(base, tree.error()))
                continue;
            break;
        }
        AutoSummaryRow baseRow { base.path, tree->whole.size, tree->whole.unreadableFolders == 0, true };
        if (base.driveRoot) {
            // The space the drive says is in use, which is already space on the disk.
            const Result<std::uint64_t> used = services.usedSpace(base.drive);
            if (!used) {
                if (goOn(base, used.error()))
                    continue;
                break;
            }
            baseRow.size = SizePair::both(used.value());
        }
        const double threshold = services.threshold();

        AutoSummaryBaseResult result;
        result.base = base;
        result.rows.push_back(baseRow);
        for (const FolderTotal& folder : tree->folders) {
            // A folder that could not be read is listed whatever it holds, so
            // that no one takes its absence for its being gone.
            if (autoSummaryKeeps(folder, threshold, unitIndex, measure) || !folder.opened)
                result.rows.push_back({ folder.path, folder.size,
                    folder.opened && folder.unreadableFolders == 0, folder.opened });
        }
        const SizeSum baseSize = baseRow.size.of(measure);
        result.entries
            = autoSummaryEntries(base.path, baseSize, tree->folders, threshold, unitIndex, format, measure);
        const bool noneBelow = tree->folders.empty();
        result.last = noneBelow ? FolderSize { base.path, baseRow.size }
                                : FolderSize { tree->folders.back().path, tree->folders.back().size };
        result.unreadableFolders = tree->whole.unreadableFolders;
        result.largestFiles = tree->whole.largestFiles;

        if (outcome.unreadableFolders == 0)
            outcome.firstUnreadable = tree->whole.firstUnreadable;
        outcome.unreadableFolders += tree->whole.unreadableFolders;
        outcome.entries += result.entries;
        outcome.bases.push_back(std::move(result));
        if (onBase)
            onBase(outcome.bases.back());
    }
    return outcome;
}

std::vector<Drive> drivesWithLines(std::vector<Drive> drives, std::size_t lineCount)
{
    drives.resize(std::min(drives.size(), lineCount));
    return drives;
}

std::vector<DriveLine> walkedDriveLines(
    const AutoSummaryOutcome& outcome, const std::vector<Drive>& drives, const std::vector<DriveLine>& lines)
{
    std::vector<DriveLine> walked;
    for (std::size_t i = 0; i < drives.size() && i < lines.size(); ++i) {
        const bool holdsABase = std::any_of(outcome.bases.begin(), outcome.bases.end(),
            [&](const AutoSummaryBaseResult& result) { return result.base.drive.root == drives[i].root; });
        if (holdsABase)
            walked.push_back(lines[i]);
    }
    return walked;
}

} // namespace dirvek
