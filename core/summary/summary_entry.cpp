// SPDX-License-Identifier: MIT
#include "core/summary/summary_entry.h"

#include "core/text/display_text.h"
#include "core/text/line_ends.h"
#include "core/units/size_text.h"
#include "core/units/units.h"

namespace dirvek {
namespace {

    constexpr std::string_view kSizeIndent = "      ";
    constexpr std::string_view kMoreThan = "more than ";

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    bool isAsciiLetter(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    bool isControl(char c)
    {
        const auto code = static_cast<unsigned char>(c);
        return code < 0x20 || code == 0x7F;
    }

    // The length of the " Kilobytes " that ends sizeLine, or 0 when it ends in no unit name.
    std::size_t unitSuffixLength(std::string_view sizeLine)
    {
        for (const Unit& unit : kUnits) {
            const std::size_t length = unit.name.size() + 2;
            if (sizeLine.size() < length)
                continue;
            const std::string_view tail = sizeLine.substr(sizeLine.size() - length);
            if (tail.front() == ' ' && tail.back() == ' ' && tail.substr(1, unit.name.size()) == unit.name)
                return length;
        }
        return 0;
    }

} // namespace

std::string SummaryEntry::text() const
{
    return pathLine + "\r\n" + sizeLine + "\r\n";
}

std::optional<SummaryEntry> cutSummaryEntry(const std::string& line)
{
    const std::size_t unitEnd = line.find("ytes");
    if (unitEnd == std::string::npos)
        return std::nullopt;
    std::size_t headLength = unitEnd + 5; // "ytes" and the blank after it
    const std::string onDisk = " " + std::string(kOnDiskWords) + " ";
    if (line.compare(unitEnd + 4, onDisk.size(), onDisk) == 0)
        headLength = unitEnd + 4 + onDisk.size();
    if (line.size() < headLength)
        return std::nullopt;
    return SummaryEntry { line.substr(headLength), std::string(kSizeIndent) + line.substr(0, headLength) };
}

SummaryEntry summaryEntryFor(const SizeSum& bytes, int unitIndex, const std::string& path,
    const NumberFormat& format, SizeMeasure measure)
{
    return SummaryEntry { shownPath(path),
        std::string(kSizeIndent) + formatSize(bytes, unitIndex, format, measure) + " " };
}

std::optional<SizeSum> entrySize(std::string_view sizeLine, SizeMeasure measure)
{
    std::string lengthForm;
    if (measure == SizeMeasure::OnDisk) {
        // Read as the same line without " on disk".
        const std::string words = " " + std::string(kOnDiskWords) + " ";
        if (!sizeLine.ends_with(words))
            return std::nullopt;
        lengthForm = std::string(sizeLine.substr(0, sizeLine.size() - words.size())) + " ";
        sizeLine = lengthForm;
    }
    if (!sizeLine.starts_with(kSizeIndent))
        return std::nullopt;
    const std::size_t suffix = unitSuffixLength(sizeLine);
    if (suffix == 0 || sizeLine.size() < kSizeIndent.size() + suffix + 1)
        return std::nullopt;
    std::string_view number
        = sizeLine.substr(kSizeIndent.size(), sizeLine.size() - kSizeIndent.size() - suffix);
    SizeSum size;
    if (number.starts_with(kMoreThan)) {
        number.remove_prefix(kMoreThan.size());
        size.moreThan = true;
    }
    if (number.empty() || !isDigit(number.front()) || !isDigit(number.back()))
        return std::nullopt;

    for (std::size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        if (isDigit(c)) {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            // Past 64 bits the digits are still read, for the form, but the
            // size stays at what 64 bits hold.
            if (size.value > (SizeSum::kMax - digit) / 10)
                size = SizeSum(SizeSum::kMax, true);
            else
                size.value = size.value * 10 + digit;
        } else if (isAsciiLetter(c) || isControl(c) || (c == ' ' && number[i + 1] == ' ')) {
            // A single blank may group digits where the locale says so; a
            // letter or a run of blanks means the line is not an entry's.
            return std::nullopt;
        }
    }
    return size;
}

std::vector<ReadEntry> readEntries(std::string_view summaryText, SizeMeasure measure)
{
    // splitLines() takes text after the last line end as one more line, just
    // as reading the text followed by one CR LF would.
    const std::vector<std::string_view> lines = splitLines(summaryText);
    std::vector<ReadEntry> entries;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::optional<SizeSum> size = entrySize(lines[i], measure);
        if (!size)
            continue;
        const std::string_view path = lines[i - 1];
        if (path.empty() || entrySize(path, SizeMeasure::Length) || entrySize(path, SizeMeasure::OnDisk))
            continue;
        entries.push_back({ path, *size });
    }
    return entries;
}

SummaryEntry summaryEntryFor(const FolderSize& folder, const SizeStyle& style, const NumberFormat& format)
{
    return summaryEntryFor(
        folder.size.of(style.measure), style.unitIndex, folder.path, format, style.measure);
}

} // namespace dirvek
