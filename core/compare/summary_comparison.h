// SPDX-License-Identifier: MIT
#pragma once

#include "core/compare/compared_summary.h"
#include "core/result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// A difference of two sizes: its sign apart, so that neither side is limited
// to 63 bits.
struct SizeChange {
    bool shrank = false; // the later size is the smaller
    SizeSum amount; // how much; more than when either side was past 64 bits

    // True when this is a greater growth than other (a shrink being a negative growth).
    bool grewMoreThan(const SizeChange& other) const;
    bool operator==(const SizeChange&) const = default;
};

// later - earlier.
SizeChange sizeChange(const SizeSum& earlier, const SizeSum& later);

// One folder of either summary.
struct FolderChange {
    enum class Status {
        Compared, // in both summaries (its size may be the same)
        Appeared, // only in the later summary, which the earlier one could have listed
        Disappeared, // only in the earlier summary, which the later one could have listed
        // Only in the later summary, outside the earlier one's reach (its
        // levels, threshold or folders, or a part it could not read): its
        // earlier size is unknown.
        EarlierUnknown,
        LaterUnknown, // the same the other way round
    };
    std::string path;
    Status status = Status::Compared;
    SizeSum earlier; // 0 when it has no earlier size
    SizeSum later; // 0 when it has no later size
    SizeChange change; // meaningful when changeKnown()
    // Whether each side's size was measured whole (true where it has none).
    bool earlierComplete = true;
    bool laterComplete = true;

    bool hasEarlier() const
    {
        return status == Status::Compared || status == Status::Disappeared || status == Status::LaterUnknown;
    }
    bool hasLater() const
    {
        return status == Status::Compared || status == Status::Appeared || status == Status::EarlierUnknown;
    }
    // A folder that appeared grew by its size, one that went shrank by it;
    // the change of one that only one summary could see is unknown.
    bool changeKnown() const { return status != Status::EarlierUnknown && status != Status::LaterUnknown; }
};

// The totals of the folders of one level (as the totals report counts
// levels), in each summary.
struct LevelChange {
    std::size_t level = 1;
    SizeSum earlier;
    SizeSum later;
    SizeChange change;
};

// What changed from an earlier summary to a later one. Every size is in whole
// units of unitIndex.
struct SummaryComparison {
    SizeMeasure measure = SizeMeasure::Length;
    // The coarser of the two summaries' units: a size written in whole
    // Megabytes cannot say which Kilobytes changed, so both are compared in
    // Megabytes (a finer one rounded as the desktop shows it).
    int unitIndex = 0;
    // Largest growth first, the largest shrink last, the unknown changes
    // after them; of equal changes the deeper folder first, where a growth
    // lies rather than the folders holding it, then in the later summary's
    // order, the folders only the earlier one has after them in its order.
    std::vector<FolderChange> changes;
    // Each level that holds a folder whose change is known, in increasing
    // order, over those folders.
    std::vector<LevelChange> levels;
};

// Told when the two summaries count sizes differently.
inline constexpr std::string_view kMixedMeasuresMessage
    = "The two summaries count sizes differently: one the length of the files, the other the space they "
      "take on the disk. Compare summaries of the same kind.";

// Matches the folders of the two summaries by their paths, exactly as
// written (as shown, where either summary holds its paths shown). A folder
// that only one summary holds appeared or disappeared where the other one
// could have listed it (see SummaryReach; a summary without a reach could
// list any), and else is of unknown size there: it is never called new or
// gone only because it lay outside the other's levels, threshold or folders,
// or below a folder that it could not read completely.
// Fails with kMixedMeasuresMessage (code 0) when their measures differ.
Result<SummaryComparison> compareSummaries(const ComparedSummary& earlier, const ComparedSummary& later);

// The sizes a list of the comparison may be ordered by.
enum class ComparedSize { Earlier, Later, Change };

// Whether a comes before b in increasing order of that size: a folder that
// has no size in a summary before every size there, 0 included, and an
// unknown change before every change; a size past 64 bits after the same
// number known exactly; changes by their sign too.
bool orderedBefore(const FolderChange& a, const FolderChange& b, ComparedSize size);

// Whether a folder of the comparison grew by more than limit units of the
// unit at unitIndex (a growth past 64 bits always does). A change that is
// not known is no growth.
bool anyFolderGrewBy(const SummaryComparison& comparison, double limit, int unitIndex);

// size (whole units of unitIndex) in bytes, exactly, more than 2^64 - 1 past it.
SizeSum unitsInBytes(const SizeSum& size, int unitIndex);

} // namespace dirvek
