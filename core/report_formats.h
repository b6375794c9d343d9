// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// One entry of an Auto Summary pass, as the csv and json outputs list it.
struct ReportRow {
    std::string path;
    std::uint64_t bytes = 0;
};

// The level of path as the totals report counts it (levelTotals()): "/" is 1,
// "/home" 2.
std::size_t reportLevel(std::string_view path);

// RFC 4180 text: the header row "path,level,bytes," followed by the unit's name,
// then one row per entry: path, level, bytes, the size in the unit rounded as
// the desktop shows it (wholeUnits(), digits only). A field holding a comma,
// a double quote, CR or LF is quoted, its quotes doubled. Every row ends with
// CR LF. Paths are written as bytes, unchanged.
std::string reportCsv(const std::vector<ReportRow>& rows, int unitIndex);

// A JSON object: {"unit": name, "entries": [{"path", "level", "bytes",
// "size"}...], "levelTotals": [{"level", "size"}...]}, the entries as in
// reportCsv(), the level totals in increasing level as given (sizes in the
// unit). Strings escape '"', '\\' and control characters; other bytes pass
// unchanged, so a path that is not UTF-8 gives text that is not UTF-8 either.
// Ends with a line feed.
std::string reportJson(const std::vector<ReportRow>& rows, int unitIndex,
    const std::map<std::size_t, std::uint64_t>& levelTotals);

} // namespace dirvek
