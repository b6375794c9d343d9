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
        Appeared, // only in the later summary
        Disappeared, // only in the earlier summary
    };
    std::string path;
    Status status = Status::Compared;
    SizeSum earlier; // 0 when it appeared
    SizeSum later; // 0 when it disappeared
    SizeChange change;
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
    // Largest growth first, the largest shrink last; equal changes in the
    // later summary's order, the folders that disappeared after them in the
    // earlier summary's order.
    std::vector<FolderChange> changes;
    std::vector<LevelChange> levels; // each level that holds a folder, in increasing order
};

// Told when the two summaries count sizes differently.
inline constexpr std::string_view kMixedMeasuresMessage
    = "The two summaries count sizes differently: one the length of the files, the other the space they "
      "take on the disk. Compare summaries of the same kind.";

// Matches the folders of the two summaries by their paths, exactly as
// written. Fails with kMixedMeasuresMessage (code 0) when their measures differ.
Result<SummaryComparison> compareSummaries(const ComparedSummary& earlier, const ComparedSummary& later);

// The sizes a list of the comparison may be ordered by.
enum class ComparedSize { Earlier, Later, Change };

// Whether a comes before b in increasing order of that size: a folder that
// was not in a summary before every size there, 0 included; a size past 64
// bits after the same number known exactly; changes by their sign too.
bool orderedBefore(const FolderChange& a, const FolderChange& b, ComparedSize size);

// Whether a folder of the comparison grew by more than limit units of the
// unit at unitIndex (a growth past 64 bits always does).
bool anyFolderGrewBy(const SummaryComparison& comparison, double limit, int unitIndex);

// size (whole units of unitIndex) in bytes, exactly, more than 2^64 - 1 past it.
SizeSum unitsInBytes(const SizeSum& size, int unitIndex);

} // namespace dirvek
