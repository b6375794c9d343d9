// SPDX-License-Identifier: MIT
#include "core/report_formats.h"

#include "core/auto_summary_plan.h"
#include "core/totals_report.h"
#include "core/units.h"

#include <cstdio>

namespace dirvek {
namespace {

    // A field passes unchanged unless it holds a comma, a double quote, CR or LF; then it is
    // wrapped in quotes and each quote is doubled, so a"b becomes "a""b".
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

    std::string jsonString(std::string_view text)
    {
        std::string out = "\"";
        for (const char c : text) {
            // The cast matters where char is signed: a byte of 0x80 or above would be negative and
            // test below 0x20, so it would be escaped instead of passing unchanged.
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
        return out + '"';
    }

} // namespace

std::size_t reportLevel(std::string_view path)
{
    // One entry alone in a summary text: its only level is the path's, counted
    // exactly as the totals report counts it.
    const std::string entry = autoSummaryEntries(std::string(path), 0, {}, 0, 0, NumberFormat { "", {} });
    const auto totals = levelTotals(entry);
    // An empty map, where the one-entry text yields no level, is read as level 1.
    return totals.empty() ? 1 : totals.begin()->first;
}

std::string reportCsv(const std::vector<ReportRow>& rows, int unitIndex)
{
    // The last column is named after the unit, so its values are whole units of that unit.
    std::string out = "path,level,bytes," + std::string(unitAt(unitIndex).name) + "\r\n";
    for (const ReportRow& row : rows) {
        out += csvField(row.path) + ',' + std::to_string(reportLevel(row.path)) + ','
            + std::to_string(row.bytes) + ',' + std::to_string(wholeUnits(row.bytes, unitIndex)) + "\r\n";
    }
    return out;
}

std::string reportJson(const std::vector<ReportRow>& rows, int unitIndex,
    const std::map<std::size_t, std::uint64_t>& levelTotals)
{
    std::string out = "{\"unit\": " + jsonString(unitAt(unitIndex).name) + ", \"entries\": [";
    // The separator is empty before the first object and a comma after it, so commas fall only
    // between objects; no rows gives an empty array.
    const char* separator = "";
    for (const ReportRow& row : rows) {
        out += separator;
        out += "\n  {\"path\": " + jsonString(row.path) + ", \"level\": "
            + std::to_string(reportLevel(row.path)) + ", \"bytes\": " + std::to_string(row.bytes)
            + ", \"size\": " + std::to_string(wholeUnits(row.bytes, unitIndex)) + "}";
        separator = ",";
    }
    out += "], \"levelTotals\": [";
    separator = "";
    // A std::map iterates in ascending key order, so the totals come out sorted by level.
    for (const auto& [level, size] : levelTotals) {
        out += separator;
        out += "\n  {\"level\": " + std::to_string(level) + ", \"size\": " + std::to_string(size) + "}";
        separator = ",";
    }
    return out + "]}\n";
}

} // namespace dirvek
