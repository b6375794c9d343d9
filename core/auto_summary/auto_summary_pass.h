// SPDX-License-Identifier: MIT
#pragma once

#include "core/auto_summary/auto_summary_plan.h"
#include "core/drives/drive.h"
#include "core/drives/drive_line.h"
#include "core/measure/measurement.h"
#include "core/result.h"
#include "core/summary/folder_size_line.h"
#include "core/units/number_format.h"
#include "core/units/size_pair.h"
#include "core/units/size_sum.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dirvek {

// One Auto Summary pass, the same for the desktop and dirvek-report: each
// base walked through one tree measurement, its entries kept by the
// threshold, the unreadable folders counted. The front end supplies the
// system and says what a failure or a stop means to it.

// The services a pass asks for, and the front end's say in it.
class AutoSummaryServices {
public:
    virtual ~AutoSummaryServices() = default;
    // The totals of path and of every folder below it down to levels, the
    // folders of leftOut (and all below them) not walked. A walk that was
    // stopped has whole.cancelled set.
    virtual Result<TreeMeasurement> measureTree(
        const std::string& path, int levels, const std::vector<std::string>& leftOut)
        = 0;
    // The drive's used space, which a drive root's entry shows.
    virtual Result<std::uint64_t> usedSpace(const Drive& drive) = 0;
    // Asked before each base is walked; a failure is a failure of that base.
    virtual Result<Done> enterBase(const AutoSummaryBase& /*base*/) { return Done {}; }
    // Asked before each base and after each walk: true ends the pass as
    // cancelled there, whatever that walk gave.
    virtual bool stopRequested() { return false; }
    // The threshold in the unit, asked anew for each base after its walk.
    virtual double threshold() = 0;
    // base failed with error (entering it, its walk, or its drive's space):
    // true goes on with the next base, false ends the pass with error.
    virtual bool goOnAfter(const AutoSummaryBase& base, const Error& error) = 0;
};

// One folder a pass keeps: the base, or a folder below it above the threshold.
struct AutoSummaryRow {
    std::string path;
    // Its size in both measures (a drive root's used space in both); the
    // pass's own measure decided whether it was kept.
    SizePair size;
    // False when folders below path could not be read (or path itself, for
    // a drive root's used space): its sizes then leave their contents out.
    bool complete = true;
    // False for a folder that could not be opened: listed, so that it is not
    // taken for gone, but in no summary entry.
    bool opened = true;
};

// What one base gave.
struct AutoSummaryBaseResult {
    AutoSummaryBase base;
    // The base first (its drive's used space for a drive root), then the
    // folders kept and those that could not be opened (complete false), in
    // the walk's order.
    std::vector<AutoSummaryRow> rows;
    std::string entries; // the summary entries of rows, as autoSummaryEntries() writes them
    // The last folder measured, kept or not, and its size: the base itself
    // when nothing lies below it.
    FolderSize last;
    // Folders below the base that could not be read.
    std::uint64_t unreadableFolders = 0;
    // The largest files below the base, when its walk was asked for them.
    std::vector<LargeFile> largestFiles;
};

struct AutoSummaryOutcome {
    std::vector<AutoSummaryBaseResult> bases; // those walked to the end, in order
    std::string entries; // their entries, in order
    // Folders below the bases walked that could not be read, and the first.
    std::uint64_t unreadableFolders = 0;
    std::string firstUnreadable;
    // The pass ended at a stop or a cancelled walk: the base in hand gave nothing.
    bool cancelled = false;
    // The pass ended at this failure (goOnAfter() said false).
    std::optional<Error> failure;
};

// Walks bases in order, each down to levels, sizes in measure and unitIndex
// written with format. For each base: stopRequested(), enterBase(), measureTree(),
// stopRequested() again, for a drive root usedSpace(), then threshold(). The
// base's entry is always kept; a folder below it is kept by
// autoSummaryKeeps(). onBase, when given, is called with each base's result
// as soon as it is complete.
AutoSummaryOutcome runAutoSummary(const std::vector<AutoSummaryBase>& bases, int levels, int unitIndex,
    const NumberFormat& format, SizeMeasure measure, AutoSummaryServices& services,
    const std::function<void(const AutoSummaryBaseResult&)>& onBase = {});

// The drives that have a line in the drive summary list: its first lineCount
// (every listed drive has one once the list is filled; a drive whose space
// could not be read has the short one).
std::vector<Drive> drivesWithLines(std::vector<Drive> drives, std::size_t lineCount);

// The lines, in the list's order, of the drives holding a base that outcome
// walked; lines[i] is the line of drives[i].
std::vector<DriveLine> walkedDriveLines(
    const AutoSummaryOutcome& outcome, const std::vector<Drive>& drives, const std::vector<DriveLine>& lines);

} // namespace dirvek
