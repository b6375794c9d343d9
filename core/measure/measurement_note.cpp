// SPDX-License-Identifier: MIT
#include "core/measure/measurement_note.h"

#include "core/text/display_text.h"

namespace dirvek {
namespace {

    bool leftFoldersOut(const Measurement& measurement)
    {
        return !measurement.cancelled && measurement.unreadableFolders != 0;
    }

    std::string unreadablePart(
        const Measurement& measurement, std::string_view where, const NumberFormat& format)
    {
        const std::string path = shownPath(measurement.firstUnreadable);
        if (measurement.unreadableFolders == 1)
            return "1 folder" + std::string(where) + " could not be read: " + path;
        return formatCount(measurement.unreadableFolders, format) + " folders" + std::string(where)
            + " could not be read, the first: " + path;
    }

} // namespace

std::string incompleteSizeNote(const Measurement& measurement, const NumberFormat& format)
{
    if (!leftFoldersOut(measurement))
        return {};
    return "Size incomplete: " + unreadablePart(measurement, "", format);
}

std::string cancelledMeasurementNote(std::string_view measuredPath)
{
    return "Measurement cancelled: the size of " + shownPath(measuredPath) + " is unknown.";
}

std::string incompleteAddQuestion(const Measurement& measurement, const NumberFormat& format)
{
    if (!leftFoldersOut(measurement))
        return {};
    return "The size of this folder is incomplete: " + unreadablePart(measurement, " below it", format)
        + ". Add it to the summary anyway?";
}

std::string autoSummaryUnreadableNote(
    std::uint64_t count, std::string_view firstPath, const NumberFormat& format)
{
    if (count == 1)
        return "Auto Summary could not read 1 folder: " + shownPath(firstPath)
            + ". The sizes it added leave its contents out.";
    return "Auto Summary could not read " + formatCount(count, format)
        + " folders, the first: " + shownPath(firstPath) + ". The sizes it added leave their contents out.";
}

} // namespace dirvek
