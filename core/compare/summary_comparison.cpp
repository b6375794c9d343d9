// SPDX-License-Identifier: MIT
#include "core/compare/summary_comparison.h"

#include "core/drives/path_rules.h"
#include "core/measure/exclusions.h"
#include "core/text/display_text.h"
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
        // A size already in the target unit passes through. Otherwise it goes to bytes, then to
        // whole units of to. compareSummaries() passes the larger index as to, so to is never
        // finer than from.
        return from == to ? size : shownUnits(unitsInBytes(size, from), to);
    }

} // namespace

bool SizeChange::grewMoreThan(const SizeChange& other) const
{
    // Any growth ranks above any shrink, whatever the amounts.
    if (shrank != other.shrank)
        return !shrank;
    const auto larger = [](const SizeSum& a, const SizeSum& b) {
        // Amounts compare by value. At equal values, the one marked moreThan (past 64 bits) counts
        // as larger.
        return a.value != b.value ? a.value > b.value : a.moreThan && !b.moreThan;
    };
    // For two shrinks the order flips: shrinking by 5 grew more than shrinking by 10, as -5 > -10.
    return shrank ? larger(other.amount, amount) : larger(amount, other.amount);
}

SizeChange sizeChange(const SizeSum& earlier, const SizeSum& later)
{
    SizeChange change;
    // Only the values decide this. At equal values shrank is false, so no change counts as a
    // growth of 0.
    change.shrank = later.value < earlier.value;
    change.amount.value = change.shrank ? earlier.value - later.value : later.value - earlier.value;
    // Past 64 bits the true sizes are unknown, and so is the true change.
    change.amount.moreThan = earlier.moreThan || later.moreThan;
    return change;
}

SizeSum unitsInBytes(const SizeSum& size, int unitIndex)
{
    const std::uint64_t divisor = unitAt(unitIndex).divisor;
    // Comparing against kMax / divisor tests for overflow without multiplying. With divisor 1024,
    // any value above kMax / 1024 would overflow, so it saturates at kMax with moreThan set.
    if (size.value > SizeSum::kMax / divisor)
        return { SizeSum::kMax, true };
    return { size.value * divisor, size.moreThan };
}

namespace {

    bool smaller(const SizeSum& a, const SizeSum& b)
    {
        // An exact value is smaller than the same value marked moreThan.
        return a.value < b.value || (a.value == b.value && !a.moreThan && b.moreThan);
    }

    bool smallerSide(bool aMissing, const SizeSum& a, bool bMissing, const SizeSum& b)
    {
        // A missing side sorts before any present size. Two missing sides are equal, so neither
        // goes first.
        if (aMissing || bMissing)
            return aMissing && !bMissing;
        return smaller(a, b);
    }

} // namespace

bool orderedBefore(const FolderChange& a, const FolderChange& b, ComparedSize size)
{
    switch (size) {
    case ComparedSize::Earlier:
        return smallerSide(!a.hasEarlier(), a.earlier, !b.hasEarlier(), b.earlier);
    case ComparedSize::Later:
        return smallerSide(!a.hasLater(), a.later, !b.hasLater(), b.later);
    case ComparedSize::Change:
        break;
    }
    // Unknown changes come before known ones. Known ones go in ascending growth: the largest
    // shrink first, the largest growth last.
    if (!a.changeKnown() || !b.changeKnown())
        return !a.changeKnown() && b.changeKnown();
    return b.change.grewMoreThan(a.change);
}

bool anyFolderGrewBy(const SummaryComparison& comparison, double limit, int unitIndex)
{
    // The limit becomes bytes as a double, so a fractional limit such as 1.5 units works. The
    // check is made in bytes, so unitIndex need not match the comparison's unit.
    const double limitBytes = limit * static_cast<double>(unitAt(unitIndex).divisor);
    return std::any_of(comparison.changes.begin(), comparison.changes.end(), [&](const FolderChange& folder) {
        const SizeSum bytes = unitsInBytes(folder.change.amount, comparison.unitIndex);
        // An amount saturated past 64 bits always counts as over the limit. Shrinks and unknown
        // changes never do.
        return folder.changeKnown() && !folder.change.shrank
            && (bytes.moreThan || static_cast<double>(bytes.value) > limitBytes);
    });
}

namespace {

    // The folder holding path: path less its last name, the root keeping its
    // separator ("/a" gives "/", "C:\a" gives "C:\"); "" for a root.
    std::string_view parentOf(std::string_view path)
    {
        // Both separators count, so "/" and "\" paths split alike.
        const std::size_t last = path.find_last_of("/\\");
        if (last == std::string_view::npos)
            return {};
        // A separator at 0 ("/a") or right after a drive letter ("C:\a") belongs to the root, so
        // the parent keeps it.
        const bool rootSeparator = last == 0 || (last == 2 && path[1] == ':');
        // A root itself ("/", "C:\") has no parent, which ends the upward walk in couldList().
        if (rootSeparator && last + 1 == path.size())
            return {};
        return path.substr(0, rootSeparator ? last + 1 : last);
    }

    // One summary's folders by their keys (their paths, shown where the
    // comparison matches shown paths), and which folders it could list.
    class IndexedSummary {
    public:
        IndexedSummary(const ComparedSummary& summary, bool keysShown)
            : m_summary(summary)
            , m_keysShown(keysShown)
        {
            m_keys.reserve(summary.entries.size());
            for (const ComparedSummary::Entry& entry : summary.entries)
                m_keys.push_back(keyOf(entry.path));
            // The index is built only after all keys are pushed, since its string_view keys point
            // into m_keys and growing that vector could move them. emplace keeps the first
            // position of a key listed twice.
            m_index.reserve(m_keys.size());
            for (std::size_t i = 0; i < m_keys.size(); ++i)
                m_index.emplace(m_keys[i], i);
            if (summary.reach) {
                // Walked folders become keys the same way entries do, so shown and raw paths
                // compare alike.
                for (const std::string& folder : summary.reach->folders)
                    m_folders.push_back(keyOf(folder));
                // Patterns it could not have recorded well leave nothing out.
                if (Result<Exclusions> excluded = Exclusions::compile(summary.reach->excluded))
                    m_excluded = std::move(excluded.value());
            }
        }

        const std::string& key(std::size_t entry) const { return m_keys[entry]; }
        const ComparedSummary::Entry* find(std::string_view key) const
        {
            const auto found = m_index.find(key);
            // The pointer is into m_summary, a reference, so the ComparedSummary must outlive this
            // index.
            return found == m_index.end() ? nullptr : &m_summary.entries[found->second];
        }

        // Whether the summary would list key, a folder it does not hold,
        // had it been there and held anything.
        bool couldList(std::string_view key) const
        {
            // A summary without reach is taken to list every folder, so a folder it lacks is gone
            // or new.
            if (!m_summary.reach)
                return true;
            const SummaryReach& reach = *m_summary.reach;
            const std::string* holder = nullptr;
            // The deepest walked folder holding the key wins. With "/a" and "/a/b" walked, key
            // "/a/b/c" gets "/a/b".
            for (const std::string& folder : m_folders) {
                if (key == folder || liesBelow(std::string(key), folder)) {
                    if (!holder || folder.size() > holder->size())
                        holder = &folder;
                }
            }
            // A folder outside every walked folder, or one a threshold (even 0, for an empty
            // folder) could have hidden, cannot be said to be missing.
            if (!holder || reach.leavesOutSmall)
                return false;
            // Depth is counted from the holder. With levels 2, a key more than two levels below
            // the holder lies past what was listed.
            if (reach.levels > 0
                && folderLevel(key) > folderLevel(*holder) + static_cast<std::size_t>(reach.levels))
                return false;
            if (m_excluded.excludesBelow(*holder, key))
                return false;
            // Below a folder it could not read completely, the folder may have
            // been there unseen.
            for (std::string_view above = parentOf(key); !above.empty(); above = parentOf(above)) {
                if (const ComparedSummary::Entry* entry = find(above))
                    return entry->complete;
                if (above.size() <= holder->size())
                    break;
            }
            // No listed ancestor lies within the walked folder, so the summary would have listed
            // this folder.
            return true;
        }

    private:
        // In shown mode, both summaries' paths go through shownPath(), so a raw path matches its
        // form with control characters as "?".
        std::string keyOf(const std::string& path) const { return m_keysShown ? shownPath(path) : path; }

        const ComparedSummary& m_summary;
        const bool m_keysShown;
        std::vector<std::string> m_keys;
        std::unordered_map<std::string_view, std::size_t> m_index;
        std::vector<std::string> m_folders;
        Exclusions m_excluded;
    };

    FolderChange onlyIn(
        const std::string& path, const SizeSum& size, bool complete, bool earlier, bool otherCouldList)
    {
        using Status = FolderChange::Status;
        FolderChange folder;
        folder.path = path;
        if (earlier) {
            // Whether the other summary could list the folder decides between gone/new and not
            // covered.
            folder.status = otherCouldList ? Status::Disappeared : Status::LaterUnknown;
            folder.earlier = size;
            folder.earlierComplete = complete;
        } else {
            folder.status = otherCouldList ? Status::Appeared : Status::EarlierUnknown;
            folder.later = size;
            folder.laterComplete = complete;
        }
        // The missing side keeps FolderChange's default size, and the change is computed against
        // it.
        folder.change = sizeChange(folder.earlier, folder.later);
        return folder;
    }

} // namespace

Result<SummaryComparison> compareSummaries(const ComparedSummary& earlier, const ComparedSummary& later)
{
    // Sizes of different measures are not subtracted; they fail with code 0.
    if (earlier.measure != later.measure)
        return Error { 0, std::string(kMixedMeasuresMessage) };
    SummaryComparison comparison;
    comparison.measure = later.measure;
    // The coarser unit (larger index) wins, so both sides are put in the precision of the less
    // precise summary.
    comparison.unitIndex = std::max(earlier.unitIndex, later.unitIndex);
    const int unit = comparison.unitIndex;

    // If either summary shows its paths, both are keyed by shown paths. Otherwise a raw path could
    // not match its shown form.
    const bool keysShown = earlier.pathsShown || later.pathsShown;
    const IndexedSummary before(earlier, keysShown);
    const IndexedSummary after(later, keysShown);
    comparison.changes.reserve(later.entries.size() + earlier.entries.size());
    // The later summary's folders go first in its order, each matched or new. Then come the
    // earlier-only folders in earlier order. stable_sort keeps this order among ties.
    for (std::size_t i = 0; i < later.entries.size(); ++i) {
        const ComparedSummary::Entry& entry = later.entries[i];
        const SizeSum size = inUnit(entry.size, later.unitIndex, unit);
        const ComparedSummary::Entry* then = before.find(after.key(i));
        if (!then) {
            comparison.changes.push_back(
                onlyIn(entry.path, size, entry.complete, false, before.couldList(after.key(i))));
            continue;
        }
        FolderChange folder;
        folder.path = entry.path;
        folder.earlier = inUnit(then->size, earlier.unitIndex, unit);
        folder.later = size;
        folder.earlierComplete = then->complete;
        folder.laterComplete = entry.complete;
        folder.change = sizeChange(folder.earlier, folder.later);
        comparison.changes.push_back(std::move(folder));
    }
    for (std::size_t i = 0; i < earlier.entries.size(); ++i) {
        const ComparedSummary::Entry& entry = earlier.entries[i];
        // Folders matched in the first pass are skipped, so each appears once.
        if (after.find(before.key(i)))
            continue;
        comparison.changes.push_back(onlyIn(entry.path, inUnit(entry.size, earlier.unitIndex, unit),
            entry.complete, true, after.couldList(before.key(i))));
    }
    std::stable_sort(comparison.changes.begin(), comparison.changes.end(),
        [](const FolderChange& a, const FolderChange& b) {
            // Known changes come before unknown ones. Among known changes, the largest growth is
            // first and the largest shrink last. Equal changes put deeper folders first.
            if (!a.changeKnown() || !b.changeKnown())
                return a.changeKnown() && !b.changeKnown();
            if (a.change == b.change)
                return folderLevel(a.path) > folderLevel(b.path);
            return a.change.grewMoreThan(b.change);
        });

    std::map<std::size_t, LevelChange> levels;
    for (const FolderChange& folder : comparison.changes) {
        if (!folder.changeKnown())
            continue;
        // Only known changes are summed. std::map keeps the levels in ascending number.
        LevelChange& level = levels[folderLevel(folder.path)];
        level.earlier += folder.earlier;
        level.later += folder.later;
    }
    for (auto& [number, level] : levels) {
        level.level = number;
        // A level's change comes from its summed sides, so a growth and a shrink on one level
        // offset each other.
        level.change = sizeChange(level.earlier, level.later);
        comparison.levels.push_back(level);
    }
    return comparison;
}

} // namespace dirvek
