// SPDX-License-Identifier: MIT
#include "core/compare/comparison_report.h"

#include "core/text/display_text.h"
#include "core/units/size_text.h"
#include "core/units/units.h"

#include <algorithm>
#include <numeric>

namespace dirvek {
namespace {

    // Lines of the text and the printout end in CR LF on every platform. comparisonTable() instead
    // takes its line end from the caller.
    constexpr std::string_view kCrLf = "\r\n";

    SizeSum shownIn(const SummaryComparison& comparison, const SizeSum& size, int shownUnit)
    {
        // When the shown unit is the comparison's own, the size passes through untouched.
        // Otherwise unitsInBytes() turns it into bytes, saturating at SizeSum::kMax with moreThan
        // set, and it is then written as whole units of shownUnit.
        return shownUnit == comparison.unitIndex
            ? size
            : shownUnits(unitsInBytes(size, comparison.unitIndex), shownUnit);
    }

} // namespace

int comparisonShownUnit(const SummaryComparison& comparison, int unitIndex)
{
    // The requested unit is first clamped into the unit table, so -1 becomes 0 and an index past
    // the end becomes the last unit. The larger index then wins: a comparison in unit 2 asked for
    // unit 1 is shown in unit 2.
    return std::max(comparison.unitIndex, std::clamp(unitIndex, 0, static_cast<int>(kUnits.size()) - 1));
}

std::string comparedSize(
    const SummaryComparison& comparison, const SizeSum& size, int shownUnit, const NumberFormat& format)
{
    // shownUnit is expected to come from comparisonShownUnit(), so it is never finer than the
    // comparison's own unit.
    return formatUnits(shownIn(comparison, size, shownUnit), shownUnit, format, comparison.measure);
}

std::string comparedChange(
    const SummaryComparison& comparison, const SizeChange& change, int shownUnit, const NumberFormat& format)
{
    const SizeSum amount = shownIn(comparison, change.amount, shownUnit);
    const std::string text = formatUnits(amount, shownUnit, format, comparison.measure);
    // The sign is chosen from the converted amount. A change that is 0 in the shown unit and not
    // past 64 bits gets no sign. One marked moreThan keeps its sign even at 0.
    if (amount.value == 0 && !amount.moreThan)
        return text;
    return (change.shrank ? "-" : "+") + text;
}

std::string_view statusWord(FolderChange::Status status)
{
    switch (status) {
    case FolderChange::Status::Compared:
        // Folders found in both summaries carry no status word, so their notes start empty.
        return "";
    case FolderChange::Status::Appeared:
        return "new";
    case FolderChange::Status::Disappeared:
        return "gone";
    case FolderChange::Status::EarlierUnknown:
        return "not covered by the earlier summary";
    case FolderChange::Status::LaterUnknown:
        return "not covered by the later summary";
    }
    // Reached only for a value outside the enum's named cases.
    return "";
}

std::string folderChangeText(const SummaryComparison& comparison, const FolderChange& folder, int shownUnit,
    const NumberFormat& format)
{
    if (!folder.changeKnown())
        return "unknown";
    return comparedChange(comparison, folder.change, shownUnit, format);
}

std::string folderNotes(const SummaryComparison& comparison, const FolderChange& folder, int shownUnit,
    const NumberFormat& format)
{
    std::string notes(statusWord(folder.status));
    // add() puts ", " only before a note that follows another, so the result reads like "new,
    // later incomplete" and never starts with a comma.
    const auto add = [&notes](const std::string& note) { notes += (notes.empty() ? "" : ", ") + note; };
    // A folder covered by only one summary has that summary's size named here. The other summary's
    // reach did not include it, so the other side has no size.
    if (folder.status == FolderChange::Status::EarlierUnknown)
        add("later " + comparedSize(comparison, folder.later, shownUnit, format));
    if (folder.status == FolderChange::Status::LaterUnknown)
        add("earlier " + comparedSize(comparison, folder.earlier, shownUnit, format));
    // The incomplete notes apply only to a side the folder has. A new folder therefore never reads
    // "earlier incomplete".
    if (folder.hasEarlier() && !folder.earlierComplete)
        add("earlier incomplete");
    if (folder.hasLater() && !folder.laterComplete)
        add("later incomplete");
    return notes;
}

std::string comparisonUnitLine(const SummaryComparison& comparison, int unitIndex)
{
    const int shown = comparisonShownUnit(comparison, unitIndex);
    std::string unit(unitAt(shown).name);
    if (comparison.measure == SizeMeasure::OnDisk)
        unit += " " + std::string(kOnDiskWords);
    // The "whole" wording is used whenever the shown unit differs from the one asked for. That
    // happens when the comparison's unit is coarser, and also when unitIndex was out of range and
    // got clamped.
    if (shown == unitIndex)
        return "Sizes in " + unit + ".";
    return "Sizes in whole " + unit + ", as precise as the summaries are.";
}

namespace {

    // The title, both names, the unit line and an empty line.
    std::string comparisonHead(const SummaryComparison& comparison, std::string_view earlierName,
        std::string_view laterName, int unitIndex)
    {
        std::string text = "Dirvek comparison";
        if (comparison.measure == SizeMeasure::OnDisk)
            text += " of sizes on disk";
        text += kCrLf;
        text += "Earlier: " + shownPath(earlierName) + std::string(kCrLf);
        text += "Later: " + shownPath(laterName) + std::string(kCrLf);
        // The head ends with the unit line and one empty line, making it five lines.
        // comparisonPrintout() adds a sixth.
        text += comparisonUnitLine(comparison, unitIndex) + std::string(kCrLf) + std::string(kCrLf);
        return text;
    }

    // The level totals, an empty line, then the folders in order.
    std::string comparisonBody(const SummaryComparison& comparison, const std::vector<std::size_t>& order,
        int unitIndex, const NumberFormat& format)
    {
        // Every size in the body shares one shown unit, worked out once here.
        const int shown = comparisonShownUnit(comparison, unitIndex);
        std::string text;
        // Levels come in the order compareSummaries() stored them, which is ascending level number
        // from its std::map.
        for (const LevelChange& level : comparison.levels) {
            text += "Level " + std::to_string(level.level) + ": "
                + comparedSize(comparison, level.earlier, shown, format) + " -> "
                + comparedSize(comparison, level.later, shown, format) + ", "
                + comparedChange(comparison, level.change, shown, format) + std::string(kCrLf);
        }
        text += kCrLf;
        for (const std::size_t index : order) {
            // at() throws std::out_of_range for an index past the changes rather than reading
            // beyond them.
            const FolderChange& folder = comparison.changes.at(index);
            // Two spaces part the change from the path.
            text += folderChangeText(comparison, folder, shown, format) + "  " + shownPath(folder.path);
            if (const std::string notes = folderNotes(comparison, folder, shown, format); !notes.empty())
                text += " (" + notes + ")";
            text += kCrLf;
        }
        return text;
    }

} // namespace

std::string comparisonText(const SummaryComparison& comparison, std::string_view earlierName,
    std::string_view laterName, int unitIndex, const NumberFormat& format)
{
    // The plain text lists folders in the comparison's own order. With three changes, order is {0,
    // 1, 2}.
    std::vector<std::size_t> order(comparison.changes.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    return comparisonHead(comparison, earlierName, laterName, unitIndex)
        + comparisonBody(comparison, order, unitIndex, format);
}

std::string comparisonPrintout(const SummaryComparison& comparison, const std::vector<std::size_t>& order,
    std::string_view earlierName, std::string_view laterName, int unitIndex, const NumberFormat& format)
{
    // The extra CR LF after the five-line head makes the first six lines the head alone, so the
    // page layout repeats only the head.
    return comparisonHead(comparison, earlierName, laterName, unitIndex) + std::string(kCrLf)
        + comparisonBody(comparison, order, unitIndex, format);
}

std::string comparisonTable(const SummaryComparison& comparison, const std::vector<std::size_t>& order,
    int unitIndex, const NumberFormat& format, std::string_view lineEnd)
{
    const int shown = comparisonShownUnit(comparison, unitIndex);
    // The header row is written even when there are no folders.
    std::string table = "Folder\tEarlier\tNow\tChange" + std::string(lineEnd);
    for (const std::size_t index : order) {
        const FolderChange& folder = comparison.changes.at(index);
        table += shownPath(folder.path) + '\t';
        // A missing side leaves its cell empty, so a new folder's row has two tabs next to each
        // other before its later size.
        if (folder.hasEarlier())
            table += comparedSize(comparison, folder.earlier, shown, format);
        table += '\t';
        if (folder.hasLater())
            table += comparedSize(comparison, folder.later, shown, format);
        table += '\t' + folderChangeText(comparison, folder, shown, format) + std::string(lineEnd);
    }
    return table;
}

} // namespace dirvek
