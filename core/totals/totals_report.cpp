// SPDX-License-Identifier: MIT
#include "core/totals/totals_report.h"

#include "core/summary/summary_entry.h"
#include "core/text/display_text.h"
#include "core/text/line_ends.h"
#include "core/units/size_text.h"
#include "core/units/units.h"

#include <optional>

namespace dirvek {
namespace {

    constexpr std::string_view kCrLf = "\r\n";

    bool isAsciiLetter(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    bool startsWithDriveRoot(std::string_view path)
    {
        // Only the form letter, colon, backslash counts as a drive root. "C:" alone or "C:/" falls
        // back to '/'.
        return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\';
    }

    void appendLine(std::string& report, std::string_view line)
    {
        report += line;
        report += kCrLf;
    }

} // namespace

std::size_t folderLevel(std::string_view path)
{
    const bool unc = path.starts_with("\\\\");
    // A UNC path or drive-rooted path is split at backslashes; any other path is split at '/'.
    const char separator = (unc || startsWithDriveRoot(path)) ? '\\' : '/';
    std::size_t names = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // A name is counted at each separator followed by a non-separator, so doubled and trailing
        // separators add nothing. "/home/user" has 2 names, level 3; "/" and "C:\" are level 1;
        // "/home/" is level 2.
        if (path[i] == separator && path[i + 1] != separator)
            ++names;
    }
    // "\\server\share" is a root as a whole: its two names are not levels.
    if (unc)
        names = names > 2 ? names - 2 : 0;
    return 1 + names;
}

std::map<std::size_t, SizeSum> levelTotals(std::string_view summaryText, SizeMeasure measure)
{
    std::map<std::size_t, SizeSum> totals;
    for (const ReadEntry& entry : readEntries(summaryText, measure))
        totals[folderLevel(entry.path)] += entry.size;
    return totals;
}

std::string summaryTotalsReport(std::string_view summaryText, const std::vector<DriveLine>& drives,
    int unitIndex, const NumberFormat& format, const ReportStamp& stamp, SizeMeasure measure)
{
    const bool onDisk = measure == SizeMeasure::OnDisk;
    std::string unitName(unitAt(unitIndex).name);
    if (onDisk)
        unitName += " " + std::string(kOnDiskWords);

    std::string report;
    appendLine(report, onDisk ? stamp.title + std::string(kOnDiskTitleWords) : stamp.title);
    appendLine(report, stamp.versionText);
    appendLine(report, "Summary Created " + stamp.date + " " + stamp.time);
    appendLine(report, "");
    appendLine(report, "Folder Level Totals in " + unitName);
    appendLine(report, "");

    // Built from the drive's fields rather than split out of its text, which
    // a mount point named "Games and Apps (2)" would cut in the wrong places.
    for (const DriveLine& drive : drives) {
        // Only the drive name goes through shownPath(); the label is appended as given.
        appendLine(report, shownPath(drive.name) + drive.label);
        if (drive.amounts) {
            const auto& [total, used, free] = *drive.amounts;
            appendLine(report, "    " + total);
            appendLine(report, "    " + used + " used");
            appendLine(report, "    " + free + " free");
        }
    }
    appendLine(report, "");

    for (const auto& [level, total] : levelTotals(summaryText, measure)) {
        // A level whose total equals a default SizeSum is not written.
        if (total != SizeSum())
            appendLine(report,
                "Level " + std::to_string(level) + " = " + formatUnits(total, unitIndex, format, measure));
    }
    return report;
}

} // namespace dirvek
