// SPDX-License-Identifier: MIT
#include "core/compare/summary_comparison.h"

#include "core/totals/totals_report.h"
#include "core/units/units.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace dirvek {
namespace {

    // A size of one summary in whole units of the comparison's unit.
    SizeSum inUnit(const SizeSum& size, int from, int to)
    {
        return from == to ? size : shownUnits(unitsInBytes(size, from), to);
    }

} // namespace

bool SizeChange::grewMoreThan(const SizeChange& other) const
{
    if (shrank != other.shrank)
        return !shrank;
    const auto larger = [](const SizeSum& a, const SizeSum& b) {
        return a.value != b.value ? a.value > b.value : a.moreThan && !b.moreThan;
    };
    return shrank ? larger(other.amount, amount) : larger(amount, other.amount);
}

SizeChange sizeChange(const SizeSum& earlier, const SizeSum& later)
{
    SizeChange change;
    change.shrank = later.value < earlier.value;
    change.amount.value = change.shrank ? earlier.value - later.value : later.value - earlier.value;
    // Past 64 bits the true sizes are unknown, and so is the true change.
    change.amount.moreThan = earlier.moreThan || later.moreThan;
    return change;
}

SizeSum unitsInBytes(const SizeSum& size, int unitIndex)
{
    const std::uint64_t divisor = unitAt(unitIndex).divisor;
    if (size.value > SizeSum::kMax / divisor)
        return { SizeSum::kMax, true };
    return { size.value * divisor, size.moreThan };
}

namespace {

    bool smaller(const SizeSum& a, const SizeSum& b)
    {
        return a.value < b.value || (a.value == b.value && !a.moreThan && b.moreThan);
    }

    bool smallerSide(bool aMissing, const SizeSum& a, bool bMissing, const SizeSum& b)
    {
        if (aMissing || bMissing)
            return aMissing && !bMissing;
        return smaller(a, b);
    }

} // namespace

bool orderedBefore(const FolderChange& a, const FolderChange& b, ComparedSize size)
{
    using Status = FolderChange::Status;
    switch (size) {
    case ComparedSize::Earlier:
        return smallerSide(a.status == Status::Appeared, a.earlier, b.status == Status::Appeared, b.earlier);
    case ComparedSize::Later:
        return smallerSide(
            a.status == Status::Disappeared, a.later, b.status == Status::Disappeared, b.later);
    case ComparedSize::Change:
        break;
    }
    return b.change.grewMoreThan(a.change);
}

bool anyFolderGrewBy(const SummaryComparison& comparison, double limit, int unitIndex)
{
    const double limitBytes = limit * static_cast<double>(unitAt(unitIndex).divisor);
    return std::any_of(comparison.changes.begin(), comparison.changes.end(), [&](const FolderChange& folder) {
        const SizeSum bytes = unitsInBytes(folder.change.amount, comparison.unitIndex);
        return !folder.change.shrank && (bytes.moreThan || static_cast<double>(bytes.value) > limitBytes);
    });
}

Result<SummaryComparison> compareSummaries(const ComparedSummary& earlier, const ComparedSummary& later)
{
    if (earlier.measure != later.measure)
        return Error { 0, std::string(kMixedMeasuresMessage) };
    SummaryComparison comparison;
    comparison.measure = later.measure;
    comparison.unitIndex = std::max(earlier.unitIndex, later.unitIndex);
    const int unit = comparison.unitIndex;

    std::unordered_map<std::string_view, const ComparedSummary::Entry*> before;
    before.reserve(earlier.entries.size());
    for (const ComparedSummary::Entry& entry : earlier.entries)
        before.emplace(entry.path, &entry);
    comparison.changes.reserve(later.entries.size() + earlier.entries.size());
    for (const ComparedSummary::Entry& entry : later.entries) {
        FolderChange folder;
        folder.path = entry.path;
        folder.later = inUnit(entry.size, later.unitIndex, unit);
        if (const auto found = before.find(entry.path); found != before.end()) {
            folder.earlier = inUnit(found->second->size, earlier.unitIndex, unit);
            before.erase(found);
        } else {
            folder.status = FolderChange::Status::Appeared;
        }
        folder.change = sizeChange(folder.earlier, folder.later);
        comparison.changes.push_back(std::move(folder));
    }
    for (const ComparedSummary::Entry& entry : earlier.entries) {
        if (!before.contains(entry.path))
            continue;
        FolderChange folder;
        folder.path = entry.path;
        folder.status = FolderChange::Status::Disappeared;
        folder.earlier = inUnit(entry.size, earlier.unitIndex, unit);
        folder.change = sizeChange(folder.earlier, folder.later);
        comparison.changes.push_back(std::move(folder));
    }
    std::stable_sort(comparison.changes.begin(), comparison.changes.end(),
        [](const FolderChange& a, const FolderChange& b) { return a.change.grewMoreThan(b.change); });

    std::map<std::size_t, LevelChange> levels;
    for (const FolderChange& folder : comparison.changes) {
        LevelChange& level = levels[folderLevel(folder.path)];
        level.earlier += folder.earlier;
        level.later += folder.later;
    }
    for (auto& [number, level] : levels) {
        level.level = number;
        level.change = sizeChange(level.earlier, level.later);
        comparison.levels.push_back(level);
    }
    return comparison;
}

} // namespace dirvek
