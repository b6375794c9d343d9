// SPDX-License-Identifier: MIT
#include "core/report/report_record.h"

#include "core/text/display_text.h"
#include "core/units/units.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace dirvek {
namespace {

    // These prefixes are written by reportRecordLines and matched by readRecordedReach, so
    // changing one stops existing files from reading back.
    constexpr std::string_view kCrLf = "\r\n";
    constexpr std::string_view kNotReadPrefix = "Not read completely: ";
    constexpr std::string_view kOptionsPrefix = "Options: ";
    constexpr std::string_view kCreatedPrefix = "Created: ";
    constexpr std::string_view kFolderPrefix = "Folder: ";
    constexpr std::string_view kExcludedPrefix = "Excluded: ";

    // The parts of a sentence on count unreadable folders, the first at firstPath.
    struct UnreadableWords {
        std::string folders; // "1 folder", "12 folders"
        std::string first; // ": PATH", ", the first: PATH"
        std::string_view contents; // "its contents", "their contents"
    };
    // A count of 1 is spelled out in the singular. Any other count goes through formatCount with
    // the locale's grouping, so 1234 becomes "1,234 folders".
    UnreadableWords unreadableWords(
        std::uint64_t count, std::string_view firstPath, const NumberFormat& format)
    {
        if (count == 1)
            return { "1 folder", ": " + shownPath(firstPath), "its contents" };
        return { formatCount(count, format) + " folders", ", the first: " + shownPath(firstPath),
            "their contents" };
    }

    // The next word of text at position, words being parted by single blanks;
    // empty once the text is used up, as a damaged file may end after a name.
    std::string_view nextWord(std::string_view text, std::size_t& position)
    {
        // Past the end, each call gives an empty word, so a truncated options line still yields a
        // name and a value.
        if (position >= text.size())
            return {};
        const std::size_t end = std::min(text.find(' ', position), text.size());
        const std::string_view word = text.substr(position, end - position);
        // This skips the one blank after the word, so two blanks in a row give an empty word. In
        // "Options: --levels 2" from position 9, "--levels" ends at 17 and position becomes 18.
        position = end + 1;
        return word;
    }

} // namespace

std::string isoTime(const std::tm& local, const std::tm& universal)
{
    // The offset from the two calendars alone, so that no time zone call of
    // the system is needed: they are at most a day apart.
    int days = local.tm_yday - universal.tm_yday;
    // At a year boundary tm_yday wraps (0 against 364 or 365), so the day difference comes from
    // the year order instead.
    if (local.tm_year != universal.tm_year)
        days = local.tm_year > universal.tm_year ? 1 : -1;
    // Local 18:00 and UTC 23:30 on the same day give (0 * 24 + 18 - 23) * 60 + 0 - 30 = -330
    // minutes, written as -05:30.
    const int minutes
        = (days * 24 + local.tm_hour - universal.tm_hour) * 60 + local.tm_min - universal.tm_min;
    char text[128];
    // The sign is written apart from the absolute value, so an offset of -30 minutes shows as
    // -00:30 rather than losing its sign in the hours.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, minutes < 0 ? '-' : '+',
        std::abs(minutes) / 60, std::abs(minutes) % 60);
    return text;
}

std::string thresholdText(double threshold)
{
    char text[32];
    // Without a format, to_chars writes the shortest text that reads back as the same double. A
    // failed conversion falls back to "0".
    const auto [end, error] = std::to_chars(text, text + sizeof text, threshold);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::optional<int> levelsFrom(std::string_view text)
{
    // Only these exact one-character texts pass, so "01", " 2" and "4" are refused.
    if (text != "1" && text != "2" && text != "3")
        return std::nullopt;
    return text[0] - '0';
}

std::optional<double> thresholdFrom(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "5x" fails. The negated test refuses NaN, which compares
    // false against everything, as well as negative numbers.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0))
        return std::nullopt;
    return value;
}

std::string reportIncompleteLine(std::uint64_t count, std::string_view firstPath, const NumberFormat& format)
{
    const UnreadableWords words = unreadableWords(count, firstPath, format);
    return "Incomplete: " + words.folders + " could not be read" + words.first
        + ". The sizes in this file leave " + std::string(words.contents) + " out.";
}

std::string reportUnreadableNote(std::uint64_t count, std::string_view firstPath, const NumberFormat& format)
{
    const UnreadableWords words = unreadableWords(count, firstPath, format);
    return "dirvek-report: could not read " + words.folders + words.first + ". The sizes it reported leave "
        + std::string(words.contents) + " out.";
}

std::string reportRecordLines(
    const ReportRecord& record, const std::vector<std::string>& incompletePaths, const NumberFormat& format)
{
    std::string lines;
    // The blank line before the notes is written only when at least one note follows.
    if (record.unreadableFolders > 0 || !record.notOpened.empty() || !incompletePaths.empty())
        lines += kCrLf;
    if (record.unreadableFolders > 0)
        lines += reportIncompleteLine(record.unreadableFolders, record.firstUnreadable, format)
            + std::string(kCrLf);
    for (const NotOpenedFolder& folder : record.notOpened)
        lines += "Incomplete: " + shownPath(folder.path) + " could not be opened (" + folder.error
            + "), and this file holds nothing of it." + std::string(kCrLf);
    for (const std::string& path : incompletePaths)
        lines += std::string(kNotReadPrefix) + shownPath(path) + std::string(kCrLf);
    lines += kCrLf;
    lines += std::string(kOptionsPrefix) + "--levels " + std::to_string(record.levels) + " --threshold "
        + thresholdText(record.threshold) + " --unit " + std::string(unitAt(record.unitIndex).name)
        + " --size " + (record.measure == SizeMeasure::OnDisk ? "disk" : "length") + " --scope "
        + record.scope + std::string(kCrLf);
    lines += std::string(kCreatedPrefix) + record.created + std::string(kCrLf);
    for (const std::string& folder : record.folders)
        lines += std::string(kFolderPrefix) + shownPath(folder) + std::string(kCrLf);
    for (const std::string& pattern : record.excluded)
        lines += std::string(kExcludedPrefix) + shownPath(pattern) + std::string(kCrLf);
    return lines;
}

std::optional<RecordedReach> readRecordedReach(std::string_view reportPart)
{
    RecordedReach reach;
    bool optionsRead = false;
    // Lines are cut at LF and a trailing CR is dropped, so CR LF and LF files read the same; a
    // last line without an end is still read.
    for (std::size_t start = 0; start < reportPart.size();) {
        std::size_t end = reportPart.find('\n', start);
        if (end == std::string_view::npos)
            end = reportPart.size();
        std::string_view line = reportPart.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Lines with none of the four prefixes, such as level totals and "Incomplete:" notes, are
        // passed over.
        if (line.starts_with(kNotReadPrefix)) {
            reach.incompletePaths.emplace_back(line.substr(kNotReadPrefix.size()));
        } else if (line.starts_with(kFolderPrefix)) {
            reach.folders.emplace_back(line.substr(kFolderPrefix.size()));
        } else if (line.starts_with(kExcludedPrefix)) {
            reach.excluded.emplace_back(line.substr(kExcludedPrefix.size()));
        } else if (line.starts_with(kOptionsPrefix)) {
            std::size_t position = kOptionsPrefix.size();
            // Words are taken in name-value pairs, so an unknown option's value is skipped with
            // it. A malformed levels or threshold value rejects the whole record.
            while (position < line.size()) {
                const std::string_view name = nextWord(line, position);
                const std::string_view value = nextWord(line, position);
                if (name == "--levels") {
                    const std::optional<int> levels = levelsFrom(value);
                    if (!levels)
                        return std::nullopt;
                    reach.levels = *levels;
                    // Only --levels marks the options as read, so a line with a threshold but no
                    // levels still gives nullopt. A later options line overwrites earlier values.
                    optionsRead = true;
                } else if (name == "--threshold") {
                    const std::optional<double> threshold = thresholdFrom(value);
                    if (!threshold)
                        return std::nullopt;
                    reach.threshold = *threshold;
                }
            }
        }
    }
    if (!optionsRead)
        return std::nullopt;
    return reach;
}

} // namespace dirvek
