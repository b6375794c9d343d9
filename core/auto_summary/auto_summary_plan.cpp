// SPDX-License-Identifier: MIT
#include "core/auto_summary/auto_summary_plan.h"

#include "core/drives/path_rules.h"
#include "core/summary/summary_entry.h"
#include "core/units/units.h"

#include <charconv>
#include <cmath>
#include <string>

namespace dirvek {
namespace {

    // Only the ASCII digits 0 to 9 count; a sign, point or exponent letter is handled by the
    // caller.
    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    bool isBlank(char c)
    {
        // Only space, tab, CR and LF are blanks; any other whitespace character ends the number.
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    // The drive's type arrives as an int and is cast to DriveType. Only fixed, network and RAM
    // drives give a base in scope all drives; any other value gives false.
    bool basedOnDriveType(int type)
    {
        const auto kind = static_cast<DriveType>(type);
        return kind == DriveType::Fixed || kind == DriveType::Network || kind == DriveType::RamDisk;
    }

    // When no listed drive holds path, the base keeps path with a default drive and driveRoot
    // false.
    AutoSummaryBase baseAt(const std::string& path, const std::vector<Drive>& drives)
    {
        AutoSummaryBase base;
        base.path = path;
        if (const Drive* drive = driveHolding(path, drives)) {
            base.drive = *drive;
            base.driveRoot = isDriveRoot(path, drives);
        }
        return base;
    }

} // namespace

double autoSummaryThreshold(std::string_view text)
{
    // The number's characters without the blanks, which never end it.
    std::string number;
    // Blanks are removed wherever they stand, not only around the number, so "1 5" reads as 15.
    for (const char c : text) {
        if (!isBlank(c))
            number += c;
    }
    std::size_t i = 0;
    std::string accepted;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        accepted += number[i++];
    // The index just past any sign, so the digit check below ignores the sign.
    const std::size_t digitsStart = accepted.size();
    while (i < number.size() && isDigit(number[i]))
        accepted += number[i++];
    if (i < number.size() && number[i] == '.') {
        accepted += number[i++];
        while (i < number.size() && isDigit(number[i]))
            accepted += number[i++];
    }
    // There must be at least one digit before or after the point: "-", "." and "+." give 0, while
    // ".5" is read as 0.5.
    if (accepted.find_first_of("0123456789", digitsStart) == std::string::npos)
        return 0;
    // The exponent is taken only when it has digits: "2e" and "2e+" read as 2, while "2e3" reads
    // as 2000.
    if (i < number.size() && (number[i] == 'E' || number[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < number.size() && (number[j] == '+' || number[j] == '-'))
            exponent += number[j++];
        const std::size_t exponentDigits = j;
        while (j < number.size() && isDigit(number[j]))
            exponent += number[j++];
        if (j > exponentDigits)
            accepted += exponent;
    }
    // from_chars, unlike strtod, reads "." whatever the process's locale.
    double value = 0;
    // from_chars does not accept a leading '+', so it is skipped. accepted holds a digit here, so
    // front() is safe.
    const char* first = accepted.data() + (accepted.front() == '+' ? 1 : 0);
    // A value out of double's range, such as "1e999", makes from_chars fail, and the threshold is
    // then 0.
    if (std::from_chars(first, accepted.data() + accepted.size(), value).ec != std::errc())
        return 0;
    return std::isfinite(value) ? value : 0;
}

std::vector<AutoSummaryBase> autoSummaryBases(AutoScope scope, const std::vector<Drive>& drives,
    const std::string& selectedPath, const std::string& openFolder)
{
    std::vector<AutoSummaryBase> bases;
    switch (scope) {
    case AutoScope::CurrentFolder:
        // The selected path becomes a base only when a listed drive holds it.
        if (driveHolding(selectedPath, drives))
            bases.push_back(baseAt(selectedPath, drives));
        break;
    case AutoScope::CurrentDrive:
        // This scope uses the open folder rather than the selection, and walks that drive's root.
        if (const Drive* drive = driveHolding(openFolder, drives))
            bases.push_back(baseAt(drive->root, drives));
        break;
    case AutoScope::AllDrives:
        for (const Drive& drive : drives) {
            if (basedOnDriveType(drive.type))
                bases.push_back(baseAt(drive.root, drives));
        }
        // Each base collects the paths of the other bases that lie below it, so a drive root
        // inside another base's root is walked once, as its own base.
        for (AutoSummaryBase& base : bases) {
            for (const AutoSummaryBase& other : bases) {
                if (liesBelow(other.path, base.path))
                    base.leftOut.push_back(other.path);
            }
        }
        break;
    }
    return bases;
}

bool autoSummaryKeeps(const FolderTotal& folder, double threshold, int unitIndex, SizeMeasure measure)
{
    // The comparison is strict and unrounded. A folder whose size in the unit equals the threshold
    // is dropped, and with a threshold of 0 only an empty folder is dropped.
    return folder.opened && toUnits(folder.size.of(measure).value, unitIndex) > threshold;
}

std::string autoSummaryEntries(const std::string& basePath, const SizeSum& baseBytes,
    const std::vector<FolderTotal>& folders, double threshold, int unitIndex, const NumberFormat& format,
    SizeMeasure measure)
{
    // The base's entry comes first, whatever its size.
    std::string text = summaryEntryFor(baseBytes, unitIndex, basePath, format, measure).text();
    // A pass may keep tens of thousands of folders: one allocation, not one per doubling.
    std::size_t estimate = text.size();
    // Every folder is counted, kept or not, with 40 bytes for its number and line end, so the
    // estimate can only overshoot.
    for (const FolderTotal& folder : folders)
        estimate += folder.path.size() + 40;
    text.reserve(estimate);
    for (const FolderTotal& folder : folders) {
        if (autoSummaryKeeps(folder, threshold, unitIndex, measure))
            text += summaryEntryFor(folder.size.of(measure), unitIndex, folder.path, format, measure).text();
    }
    return text;
}

} // namespace dirvek
