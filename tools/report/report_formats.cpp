// SPDX-License-Identifier: MIT
#include "tools/report/report_formats.h"

#include "core/text/display_text.h"
#include "core/totals/totals_report.h"
#include "core/units/units.h"

#include <algorithm>
#include <cstdio>

namespace dirvek {
namespace {

    std::string csvField(std::string_view text)
    {
        if (text.find_first_of(",\"\r\n") == std::string_view::npos)
            return std::string(text);
        std::string quoted = "\"";
        for (const char c : text) {
            if (c == '"')
                quoted += '"';
            quoted += c;
        }
        return quoted + '"';
    }

    std::string csvNumber(const SizeSum& number)
    {
        return (number.moreThan ? "more than " : "") + std::to_string(number.value);
    }

    bool isContinuation(unsigned char byte)
    {
        return (byte & 0xC0) == 0x80;
    }

    // The length of the valid UTF-8 sequence at the start of text, 0 when
    // it starts none (RFC 3629's table of well-formed sequences).
    std::size_t sequenceLength(std::string_view text)
    {
        const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = at(0);
        if (lead < 0x80)
            return 1;
        std::size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                secondLow = 0xA0; // shorter forms are overlong
            if (lead == 0xED)
                secondHigh = 0x9F; // U+D800 to U+DFFF are surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                secondLow = 0x90;
            if (lead == 0xF4)
                secondHigh = 0x8F; // past U+10FFFF
        } else {
            return 0;
        }
        if (text.size() < length || at(1) < secondLow || at(1) > secondHigh)
            return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if (!isContinuation(at(i)))
                return 0;
        }
        return length;
    }

    bool isUtf8(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = sequenceLength(text.substr(i));
            if (length == 0)
                return false;
            i += length;
        }
        return true;
    }

    std::string base64(std::string_view bytes)
    {
        static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); i += 3) {
            const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
            std::uint32_t group = 0;
            for (std::size_t j = 0; j < 3; ++j)
                group = (group << 8) | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
            for (std::size_t j = 0; j < 4; ++j)
                out += j <= count ? kDigits[(group >> (18 - 6 * j)) & 0x3F] : '=';
        }
        return out;
    }

    // Escapes as JSON requires; bytes that start no valid UTF-8 sequence
    // become U+FFFD, so the text stays UTF-8 whatever the name held.
    std::string jsonString(std::string_view text)
    {
        std::string out = "\"";
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            const auto byte = static_cast<unsigned char>(c);
            const std::size_t length = sequenceLength(text.substr(i));
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
                continue;
            }
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out.append(text.substr(i, length));
            }
            i += length;
        }
        return out + '"';
    }

} // namespace

std::string reportCsv(const std::vector<ReportRow>& rows, int unitIndex, SizeMeasure measure)
{
    std::string out = "path,level,bytes," + std::string(unitAt(unitIndex).name)
        + (measure == SizeMeasure::OnDisk ? " on disk" : "") + ",complete,bytes_on_disk\r\n";
    for (const ReportRow& row : rows) {
        out += csvField(row.path) + ',' + std::to_string(folderLevel(row.path)) + ',' + csvNumber(row.length)
            + ',' + csvNumber(shownUnits(row.size(measure), unitIndex)) + ','
            + (row.complete ? "true" : "false") + ',' + csvNumber(row.onDisk) + "\r\n";
    }
    return out;
}

std::string reportJson(const std::vector<ReportRow>& rows, int unitIndex, SizeMeasure measure,
    const std::map<std::size_t, SizeSum>& levelTotals)
{
    const bool onDisk = measure == SizeMeasure::OnDisk;
    std::string out = "{\"unit\": " + jsonString(unitAt(unitIndex).name) + ", \"measure\": \""
        + (onDisk ? "disk" : "length") + "\", \"entries\": [";
    const char* separator = "";
    for (const ReportRow& row : rows) {
        out += separator;
        out += "\n  {\"path\": " + jsonString(row.path);
        if (!isUtf8(row.path))
            out += ", \"path_bytes\": \"" + base64(row.path) + '"';
        out += ", \"level\": " + std::to_string(folderLevel(row.path)) + ", \"bytes\": "
            + std::to_string(row.length.value) + ", \"bytes_on_disk\": " + std::to_string(row.onDisk.value)
            + ", \"size\": " + std::to_string(shownUnits(row.size(measure), unitIndex).value)
            + ", \"complete\": " + (row.complete ? "true" : "false");
        if (row.length.moreThan)
            out += ", \"more_than\": true";
        if (row.onDisk.moreThan)
            out += ", \"more_than_on_disk\": true";
        out += '}';
        separator = ",";
    }
    out += "], \"levelTotals\": [";
    separator = "";
    for (const auto& [level, size] : levelTotals) {
        out += separator;
        out += "\n  {\"level\": " + std::to_string(level) + ", \"size\": " + std::to_string(size.value)
            + (size.moreThan ? ", \"more_than\": true}" : "}");
        separator = ",";
    }
    return out + "]}\n";
}

namespace {

    std::string statusOf(const FolderChange& folder)
    {
        switch (folder.status) {
        case FolderChange::Status::Appeared:
            return "new";
        case FolderChange::Status::Disappeared:
            return "gone";
        case FolderChange::Status::Compared:
            break;
        }
        if (folder.change.amount == SizeSum())
            return "same size";
        return folder.change.shrank ? "shrank" : "grew";
    }

    // A change in bytes: digits, "-" before a shrink; "unknown" (CSV) or
    // "null" (JSON) when a size was past 64 bits.
    std::string changeBytes(
        const SummaryComparison& comparison, const SizeChange& change, const char* unknown)
    {
        const SizeSum bytes = unitsInBytes(change.amount, comparison.unitIndex);
        if (bytes.moreThan)
            return unknown;
        return (change.shrank && bytes.value > 0 ? "-" : "") + std::to_string(bytes.value);
    }

    std::string jsonSizes(const SummaryComparison& comparison, const SizeSum& earlier, const SizeSum& later,
        const SizeChange& change)
    {
        const SizeSum earlierBytes = unitsInBytes(earlier, comparison.unitIndex);
        const SizeSum laterBytes = unitsInBytes(later, comparison.unitIndex);
        return ", \"earlier_bytes\": " + std::to_string(earlierBytes.value)
            + ", \"later_bytes\": " + std::to_string(laterBytes.value)
            + ", \"change_bytes\": " + changeBytes(comparison, change, "null")
            + (earlierBytes.moreThan || laterBytes.moreThan ? ", \"more_than\": true}" : "}");
    }

} // namespace

std::string comparisonCsv(const SummaryComparison& comparison)
{
    const std::string unit(unitAt(comparison.unitIndex).name);
    std::string out = "path,level,status,earlier_bytes,later_bytes,change_bytes,compared_in\r\n";
    for (const FolderChange& folder : comparison.changes) {
        out += csvField(folder.path) + ',' + std::to_string(folderLevel(folder.path)) + ',' + statusOf(folder)
            + ',' + csvNumber(unitsInBytes(folder.earlier, comparison.unitIndex)) + ','
            + csvNumber(unitsInBytes(folder.later, comparison.unitIndex)) + ','
            + changeBytes(comparison, folder.change, "unknown") + ',' + unit + "\r\n";
    }
    return out;
}

std::string comparisonJson(const SummaryComparison& comparison)
{
    std::string out = std::string("{\"measure\": \"")
        + (comparison.measure == SizeMeasure::OnDisk ? "disk" : "length")
        + "\", \"compared_in\": " + jsonString(unitAt(comparison.unitIndex).name) + ", \"changes\": [";
    const char* separator = "";
    for (const FolderChange& folder : comparison.changes) {
        out += separator;
        out += "\n  {\"path\": " + jsonString(folder.path);
        if (!isUtf8(folder.path))
            out += ", \"path_bytes\": \"" + base64(folder.path) + '"';
        out += ", \"level\": " + std::to_string(folderLevel(folder.path)) + ", \"status\": \""
            + statusOf(folder) + '"' + jsonSizes(comparison, folder.earlier, folder.later, folder.change);
        separator = ",";
    }
    out += "], \"levelTotals\": [";
    separator = "";
    for (const LevelChange& level : comparison.levels) {
        out += separator;
        out += "\n  {\"level\": " + std::to_string(level.level)
            + jsonSizes(comparison, level.earlier, level.later, level.change);
        separator = ",";
    }
    return out + "]}\n";
}

std::string reportUnreadableNote(std::uint64_t count, std::string_view firstPath, const NumberFormat& format)
{
    if (count == 1)
        return "dirvek-report could not read 1 folder: " + shownPath(firstPath)
            + ". The sizes it reported leave its contents out.";
    return "dirvek-report could not read " + formatCount(count, format) + " folders, the first: "
        + shownPath(firstPath) + ". The sizes it reported leave their contents out.";
}

std::string reportIncompleteLine(std::uint64_t count, std::string_view firstPath, const NumberFormat& format)
{
    if (count == 1)
        return "Incomplete: 1 folder could not be read: " + shownPath(firstPath)
            + ". The sizes in this file leave its contents out.";
    return "Incomplete: " + formatCount(count, format) + " folders could not be read, the first: "
        + shownPath(firstPath) + ". The sizes in this file leave their contents out.";
}

} // namespace dirvek
