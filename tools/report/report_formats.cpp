// SPDX-License-Identifier: MIT
#include "tools/report/report_formats.h"

#include "core/report/report_schema.h"
#include "core/text/display_text.h"
#include "core/totals/totals_report.h"
#include "core/units/units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace dirvek {
namespace {

    // Quotes a field only when it holds a comma, quote, CR or LF, doubling each quote inside; for
    // example a"b,c becomes "a""b,c". Other text is copied as it is.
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

    // A sum marked moreThan gets the words "more than" before its digits, e.g. "more than 1024".
    // Such a field is no longer a plain number.
    std::string csvNumber(const SizeSum& number)
    {
        return (number.moreThan ? "more than " : "") + std::to_string(number.value);
    }

    // True for bytes of the form 10xxxxxx, 0x80 to 0xBF.
    bool isContinuation(unsigned char byte)
    {
        return (byte & 0xC0) == 0x80;
    }

    // The length of the valid UTF-8 sequence at the start of text, 0 when
    // it starts none (RFC 3629's table of well-formed sequences).
    std::size_t sequenceLength(std::string_view text)
    {
        const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        // ASCII bytes stand alone. Every byte that returns 0 below (0x80 to 0xC1, 0xF5 to 0xFF)
        // can never lead a sequence.
        const unsigned char lead = at(0);
        if (lead < 0x80)
            return 1;
        std::size_t length = 0;
        // The allowed range of the second byte, by default any continuation byte. It narrows only
        // for the leads E0, ED, F0 and F4.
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
        // A sequence cut off by the end of text is invalid too. Both ranges lie within 0x80 to
        // 0xBF, so this check also makes the second byte a continuation. Example: E0 80 80 fails,
        // since 0x80 is below 0xA0.
        if (text.size() < length || at(1) < secondLow || at(1) > secondHigh)
            return 0;
        // From the third byte on, any continuation byte is allowed.
        for (std::size_t i = 2; i < length; ++i) {
            if (!isContinuation(at(i)))
                return 0;
        }
        return length;
    }

    // Walks text a sequence at a time and fails at the first byte that starts none. Empty text
    // counts as UTF-8.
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

    // Standard base64 with "=" padding, three bytes to four digits. Example: "ab" gives count 2,
    // the group 0x616200, three digits and one "=".
    std::string base64(std::string_view bytes)
    {
        static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); i += 3) {
            const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
            std::uint32_t group = 0;
            // Missing bytes of the last group count as zero, so every group has 24 bits to cut
            // into four 6-bit digits.
            for (std::size_t j = 0; j < 3; ++j)
                group = (group << 8) | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
            // count bytes fill count + 1 digits; the rest of the four are "=".
            for (std::size_t j = 0; j < 4; ++j)
                out += j <= count ? kDigits[(group >> (18 - 6 * j)) & 0x3F] : '=';
        }
        return out;
    }

    // Escapes as JSON requires; bytes that start no valid UTF-8 sequence
    // become U+FFFD, so the text stays UTF-8 whatever the name held.
    std::string jsonString(std::string_view text)
    {
        // Each invalid byte is replaced on its own, so FF FE becomes two U+FFFD. Valid sequences
        // are copied whole.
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
            // Only the ASCII quote and backslash are escaped by a backslash. DEL and multi-byte
            // characters are copied unescaped, which JSON allows.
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

namespace {

    // CSV and JSON lines end in LF on every platform, as the help text promises.
    constexpr char kLineEnd = '\n';

    std::string_view measureName(SizeMeasure measure)
    {
        return measure == SizeMeasure::OnDisk ? schema::kMeasureDisk : schema::kMeasureLength;
    }

    // The names of a CSV header, parted by commas.
    template <std::size_t N> std::string csvHeader(const std::array<std::string_view, N>& names)
    {
        // Joins the names with commas and ends the line, so every report column comes from
        // schema::kReportColumns.
        std::string header;
        for (const std::string_view name : names)
            header += (header.empty() ? "" : ",") + std::string(name);
        return header + kLineEnd;
    }

    // A JSON member: ", \"key\": " and the value given as JSON.
    std::string member(std::string_view key, std::string_view json)
    {
        // The leading ", " lets members be chained after the first one. Callers that open an
        // object with a member drop it with substr(2).
        return ", \"" + std::string(key) + "\": " + std::string(json);
    }

    // A path as its own member, and its exact bytes after it where it is not UTF-8.
    std::string pathMembers(std::string_view key, std::string_view bytesKey, std::string_view path)
    {
        // The path member is always written, with invalid bytes shown as U+FFFD. Only when that
        // changed the name is bytesKey added, holding the raw bytes in base64 so the exact name
        // can be recovered.
        std::string out = member(key, jsonString(path));
        if (!isUtf8(path))
            out += member(bytesKey, '"' + base64(path) + '"');
        return out;
    }

    std::string jsonBool(bool value)
    {
        return value ? "true" : "false";
    }

} // namespace

// One CSV line per measured folder, then one per large file, each under the same header. The
// fields run: path, level, length in bytes, size in units of the chosen measure, complete, bytes
// on disk, unit, measure, folder, levels, threshold, scope, created, error, kind, modified,
// excluded patterns.
std::string reportCsv(const std::vector<ReportRow>& rows, const ReportRecord& record,
    const std::vector<LargestBelow>& largest, const TimeText& isoTimeOf)
{
    // What every row repeats of the options, so that each row reads alone.
    const std::string options
        = csvField(unitAt(record.unitIndex).name) + ',' + std::string(measureName(record.measure)) + ",";
    const std::string moreOptions = ',' + std::to_string(record.levels) + ','
        + thresholdText(record.threshold) + ',' + csvField(record.scope) + ',' + csvField(record.created)
        + ',';
    // All patterns share one field, parted by newlines; csvField then quotes it. Example: "*.log"
    // and "tmp" give "*.log" LF "tmp" in quotes.
    std::string patterns;
    for (const std::string& pattern : record.excluded)
        patterns += (patterns.empty() ? "" : "\n") + pattern;
    const std::string excluded = ',' + csvField(patterns);
    const auto line
        = [&](const std::string& path, const SizePair& size, bool complete, const std::string& folder,
              const std::string& error, std::string_view kind, const std::string& modified) {
              return csvField(path) + ',' + std::to_string(folderLevel(path)) + ',' + csvNumber(size.length)
                  + ',' + csvNumber(shownUnits(size.of(record.measure), record.unitIndex)) + ','
                  + (complete ? "true" : "false") + ',' + csvNumber(size.onDisk) + ',' + options
                  + csvField(folder) + moreOptions + csvField(error) + ',' + std::string(kind) + ','
                  + csvField(modified) + excluded + kLineEnd;
          };
    std::string out = csvHeader(schema::kReportColumns);
    for (const ReportRow& row : rows)
        out += line(row.path, row.size, row.complete, row.folder, row.error, schema::kKindFolder, {});
    for (const LargestBelow& below : largest) {
        for (const LargeFile& file : below.files)
            out += line(
                file.path, file.size, true, below.folder, {}, schema::kKindFile, isoTimeOf(file.modified));
    }
    return out;
}

// One JSON object: the run's options and folders, whether it was complete, what was left out or
// not opened, then arrays of entries, level totals and largest files. Each array item starts on
// its own line.
std::string reportJson(const std::vector<ReportRow>& rows, const ReportRecord& record,
    const std::map<std::size_t, SizeSum>& levelTotals, const std::vector<LargestBelow>& largest,
    const TimeText& isoTimeOf)
{
    const SizeMeasure measure = record.measure;
    std::string out = "{\"" + std::string(schema::kUnit) + "\": " + jsonString(unitAt(record.unitIndex).name);
    out += member(schema::kMeasure, '"' + std::string(measureName(measure)) + '"');
    out += member(schema::kLevels, std::to_string(record.levels));
    out += member(schema::kThreshold, thresholdText(record.threshold));
    out += member(schema::kScope, jsonString(record.scope));
    out += member(schema::kCreated, jsonString(record.created));
    out += member(schema::kFolders, "[");
    const char* separator = "";
    for (const std::string& folder : record.folders) {
        // substr(2) drops the ", " of the first member so the object opens with "path".
        out += separator + std::string("{") + pathMembers(schema::kPath, schema::kPathBytes, folder).substr(2)
            + '}';
        separator = ", ";
    }
    out += ']';
    // The report is complete only when no folder below was unreadable and every given folder
    // opened.
    out += member(schema::kComplete, jsonBool(record.unreadableFolders == 0 && record.notOpened.empty()));
    out += member(schema::kUnreadableFolders, std::to_string(record.unreadableFolders));
    // null when no folder was unreadable, whatever firstUnreadable holds.
    out += member(schema::kFirstUnreadable,
        record.unreadableFolders > 0 ? jsonString(record.firstUnreadable) : std::string("null"));
    out += member(schema::kExcluded, "[");
    separator = "";
    for (const std::string& pattern : record.excluded) {
        out += separator + jsonString(pattern);
        separator = ", ";
    }
    out += "]";
    out += member(schema::kNotOpened, "[");
    separator = "";
    for (const NotOpenedFolder& folder : record.notOpened) {
        out += separator + std::string("{")
            + pathMembers(schema::kPath, schema::kPathBytes, folder.path).substr(2)
            + member(schema::kError, jsonString(folder.error)) + '}';
        separator = ", ";
    }
    out += "]";

    // exact sums each level's byte sizes from the rows as they are written, next to the unit
    // totals in levelTotals.
    std::map<std::size_t, SizePair> exact;
    out += member(schema::kEntries, "[");
    separator = "";
    for (const ReportRow& row : rows) {
        const std::size_t level = folderLevel(row.path);
        exact[level] += row.size;
        out += separator;
        out += "\n  {" + pathMembers(schema::kPath, schema::kPathBytes, row.path).substr(2);
        out += member(schema::kLevel, std::to_string(level));
        out += member(schema::kBytes, std::to_string(row.size.length.value));
        out += member(schema::kBytesOnDisk, std::to_string(row.size.onDisk.value));
        out += member(
            schema::kSize, std::to_string(shownUnits(row.size.of(measure), record.unitIndex).value));
        out += member(schema::kComplete, jsonBool(row.complete));
        out += pathMembers(schema::kFolder, schema::kFolderBytes, row.folder);
        // error, moreThan and moreThanOnDisk appear only when they apply, keeping ordinary entries
        // short.
        if (!row.error.empty())
            out += member(schema::kError, jsonString(row.error));
        if (row.size.length.moreThan)
            out += member(schema::kMoreThan, "true");
        if (row.size.onDisk.moreThan)
            out += member(schema::kMoreThanOnDisk, "true");
        out += '}';
        separator = ",";
    }
    out += "]";
    out += member(schema::kLevelTotals, "[");
    separator = "";
    // Every level that has rows but no total gets a default entry, so the loop below covers the
    // levels of both maps. try_emplace leaves existing totals as they are.
    std::map<std::size_t, SizeSum> totals = levelTotals;
    for (const auto& [level, sums] : exact)
        totals.try_emplace(level);
    for (const auto& [level, size] : totals) {
        // A level known only from levelTotals reads as a default pair from exact.
        const SizePair sums = exact[level];
        out += separator;
        out += "\n  {\"" + std::string(schema::kLevel) + "\": " + std::to_string(level);
        out += member(schema::kSize, std::to_string(size.value));
        out += member(schema::kBytes, std::to_string(sums.length.value));
        out += member(schema::kBytesOnDisk, std::to_string(sums.onDisk.value));
        // One flag covers both the unit total and the byte sum of the lengths; the on-disk sum has
        // its own.
        if (size.moreThan || sums.length.moreThan)
            out += member(schema::kMoreThan, "true");
        if (sums.onDisk.moreThan)
            out += member(schema::kMoreThanOnDisk, "true");
        out += '}';
        separator = ",";
    }
    out += "]";
    out += member(schema::kLargestFiles, "[");
    separator = "";
    for (const LargestBelow& below : largest) {
        for (const LargeFile& file : below.files) {
            out += separator;
            out += "\n  {" + pathMembers(schema::kPath, schema::kPathBytes, file.path).substr(2);
            out += member(schema::kBytes, std::to_string(file.size.length.value));
            out += member(schema::kBytesOnDisk, std::to_string(file.size.onDisk.value));
            out += member(
                schema::kSize, std::to_string(wholeUnits(file.size.of(measure).value, record.unitIndex)));
            out += member(schema::kModified, jsonString(isoTimeOf(file.modified)));
            out += pathMembers(schema::kFolder, schema::kFolderBytes, below.folder) + '}';
            separator = ",";
        }
    }
    // Closes the last array and the object, and ends the text with a newline.
    return out + "]}\n";
}

namespace {

    // The four statuses with a missing or unknown side map directly. A compared folder is
    // unchanged when its amount equals a default SizeSum; otherwise the shrank flag picks between
    // shrank and grew.
    std::string_view statusOf(const FolderChange& folder)
    {
        switch (folder.status) {
        case FolderChange::Status::Appeared:
            return schema::kNew;
        case FolderChange::Status::Disappeared:
            return schema::kGone;
        case FolderChange::Status::EarlierUnknown:
            return schema::kEarlierUnknown;
        case FolderChange::Status::LaterUnknown:
            return schema::kLaterUnknown;
        case FolderChange::Status::Compared:
            break;
        }
        if (folder.change.amount == SizeSum())
            return schema::kUnchanged;
        return folder.change.shrank ? schema::kShrank : schema::kGrew;
    }

    // A change in bytes: digits, "-" before a shrink; unknown (CSV: "unknown"
    // past 64 bits, "" when not known; JSON: "null") otherwise.
    std::string changeBytes(const SummaryComparison& comparison, const FolderChange* folder,
        const SizeChange& change, std::string_view pastLimit, std::string_view notKnown)
    {
        // Level rows pass no folder, so their change is always worked out.
        if (folder && !folder->changeKnown())
            return std::string(notKnown);
        // The change is held in the comparison's unit and turned back into bytes. A result marked
        // moreThan is written as pastLimit, not as a number.
        const SizeSum bytes = unitsInBytes(change.amount, comparison.unitIndex);
        if (bytes.moreThan)
            return std::string(pastLimit);
        // "-" only for a shrink of more than zero bytes, so no change is never "-0".
        return (change.shrank && bytes.value > 0 ? "-" : "") + std::to_string(bytes.value);
    }

    // An absent side gives an empty field, not 0.
    std::string csvBytes(const SummaryComparison& comparison, bool has, const SizeSum& size)
    {
        return has ? csvNumber(unitsInBytes(size, comparison.unitIndex)) : std::string();
    }

    std::string csvComplete(bool has, bool complete)
    {
        return has ? jsonBool(complete) : std::string();
    }

    // Writes the earlier, later and change bytes of one item and closes its object. Level rows
    // pass no folder and count both sides as present, with no complete members.
    std::string jsonSizes(const SummaryComparison& comparison, const FolderChange* folder,
        const SizeSum& earlier, const SizeSum& later, const SizeChange& change)
    {
        const bool hasEarlier = !folder || folder->hasEarlier();
        const bool hasLater = !folder || folder->hasLater();
        const SizeSum earlierBytes = unitsInBytes(earlier, comparison.unitIndex);
        const SizeSum laterBytes = unitsInBytes(later, comparison.unitIndex);
        std::string out
            = member(schema::kEarlierBytes, hasEarlier ? std::to_string(earlierBytes.value) : "null")
            + member(schema::kLaterBytes, hasLater ? std::to_string(laterBytes.value) : "null")
            + member(schema::kChangeBytes, changeBytes(comparison, folder, change, "null", "null"));
        if (folder) {
            out += member(schema::kEarlierComplete, hasEarlier ? jsonBool(folder->earlierComplete) : "null");
            out += member(schema::kLaterComplete, hasLater ? jsonBool(folder->laterComplete) : "null");
        }
        // moreThan marks a present side whose bytes passed the limit.
        if ((hasEarlier && earlierBytes.moreThan) || (hasLater && laterBytes.moreThan))
            out += member(schema::kMoreThan, "true");
        return out + '}';
    }

} // namespace

// One line per folder change. The change column reads "unknown" past the limit and stays empty
// when the change is not known. The unit column repeats the comparison's unit on every line.
std::string comparisonCsv(const SummaryComparison& comparison)
{
    const std::string unit = csvField(unitAt(comparison.unitIndex).name);
    std::string out = csvHeader(schema::kComparisonColumns);
    for (const FolderChange& folder : comparison.changes) {
        out += csvField(folder.path) + ',' + std::to_string(folderLevel(folder.path)) + ','
            + std::string(statusOf(folder)) + ',' + csvBytes(comparison, folder.hasEarlier(), folder.earlier)
            + ',' + csvBytes(comparison, folder.hasLater(), folder.later) + ','
            + changeBytes(comparison, &folder, folder.change, "unknown", "") + ',' + unit + ','
            + csvComplete(folder.hasEarlier(), folder.earlierComplete) + ','
            + csvComplete(folder.hasLater(), folder.laterComplete) + kLineEnd;
    }
    return out;
}

// The measure and unit come first, then the folder changes and the level changes, each item on its
// own line.
std::string comparisonJson(const SummaryComparison& comparison)
{
    std::string out = "{\"" + std::string(schema::kMeasure) + "\": \""
        + std::string(measureName(comparison.measure)) + '"'
        + member(schema::kComparedIn, jsonString(unitAt(comparison.unitIndex).name))
        + member(schema::kChanges, "[");
    const char* separator = "";
    for (const FolderChange& folder : comparison.changes) {
        out += separator;
        out += "\n  {" + pathMembers(schema::kPath, schema::kPathBytes, folder.path).substr(2)
            + member(schema::kLevel, std::to_string(folderLevel(folder.path)))
            + member(schema::kStatus, '"' + std::string(statusOf(folder)) + '"')
            + jsonSizes(comparison, &folder, folder.earlier, folder.later, folder.change);
        separator = ",";
    }
    out += "]" + member(schema::kLevelTotals, "[");
    separator = "";
    for (const LevelChange& level : comparison.levels) {
        out += separator;
        out += "\n  {\"" + std::string(schema::kLevel) + "\": " + std::to_string(level.level)
            + jsonSizes(comparison, nullptr, level.earlier, level.later, level.change);
        separator = ",";
    }
    return out + "]}\n";
}

} // namespace dirvek

namespace dirvek {
namespace {

    constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

    // A label's value in the exposition format: escaped, and UTF-8 whatever
    // the path held (see reportPrometheus()).
    std::string labelValue(std::string_view text)
    {
        // Most text passes unchanged, so the output is at least as long as the input.
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = sequenceLength(text.substr(i));
            // An invalid byte becomes U+FFFD and its two hex digits, e.g. 0xFF becomes U+FFFD
            // "FF", so the label is UTF-8 and still tells the bytes apart.
            if (length == 0) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(text[i]));
                out += kReplacement;
                out += hex;
                ++i;
                continue;
            }
            const std::string_view character = text.substr(i, length);
            // Backslash, quote and newline are escaped as label values in the exposition format
            // require.
            if (character == "\\")
                out += "\\\\";
            else if (character == "\"")
                out += "\\\"";
            else if (character == "\n")
                out += "\\n";
            else if (character == kReplacement)
                out += std::string(kReplacement) + std::string(kReplacement);
            else
                out += character;
            i += length;
        }
        return out;
    }

    // Every series carries its given folder; per-row series carry the measured path too.
    std::string labels(const std::string& folder, const std::string* path = nullptr)
    {
        std::string out = "{folder=\"" + labelValue(folder) + '"';
        if (path)
            out += ",path=\"" + labelValue(*path) + '"';
        return out + '}';
    }

    // The HELP and TYPE lines that head each metric family.
    std::string gaugeHead(std::string_view name, std::string_view help)
    {
        return "# HELP " + std::string(name) + ' ' + std::string(help) + "\n# TYPE " + std::string(name)
            + " gauge\n";
    }

    // std::to_chars writes the shortest text that reads back as the same double. If it fails, the
    // value is written as 0.
    std::string decimal(double value)
    {
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value);
        return error == std::errc() ? std::string(text, end) : std::string("0");
    }

} // namespace

// Writes six gauge families in order, each family's samples together under one head. Rows with an
// error are left out of both size families but still get a complete sample of 0 or 1.
std::string reportPrometheus(
    const std::vector<ReportRow>& rows, const std::vector<FolderRun>& folders, std::int64_t endTime)
{
    std::string out
        = gaugeHead("dirvek_folder_size_bytes", "The length of the files below a folder, in bytes.");
    for (const ReportRow& row : rows) {
        if (row.error.empty())
            out += "dirvek_folder_size_bytes" + labels(row.folder, &row.path) + ' '
                + std::to_string(row.size.length.value) + '\n';
    }
    out += gaugeHead("dirvek_folder_size_on_disk_bytes",
        "The space a folder takes on the disk, in bytes, as du -x -B1 -s counts it.");
    for (const ReportRow& row : rows) {
        if (row.error.empty())
            out += "dirvek_folder_size_on_disk_bytes" + labels(row.folder, &row.path) + ' '
                + std::to_string(row.size.onDisk.value) + '\n';
    }
    out += gaugeHead("dirvek_folder_complete",
        "1 when the folder was read completely, 0 when folders below it (or it) could not be read.");
    for (const ReportRow& row : rows)
        out += "dirvek_folder_complete" + labels(row.folder, &row.path) + (row.complete ? " 1\n" : " 0\n");
    out += gaugeHead("dirvek_report_end_time_seconds",
        "When the run that measured the folder ended, in seconds since 1970.");
    // Every folder, opened or not, gets the same end time: when the run ended.
    for (const FolderRun& folder : folders)
        out += "dirvek_report_end_time_seconds" + labels(folder.folder) + ' ' + std::to_string(endTime)
            + '\n';
    out += gaugeHead("dirvek_report_duration_seconds", "How long the walk of the folder took, in seconds.");
    for (const FolderRun& folder : folders) {
        // Duration and unreadable count are written only for folders that opened.
        if (folder.opened)
            out += "dirvek_report_duration_seconds" + labels(folder.folder) + ' ' + decimal(folder.seconds)
                + '\n';
    }
    out += gaugeHead(
        "dirvek_report_unreadable_folders", "How many folders below the folder could not be read.");
    for (const FolderRun& folder : folders) {
        if (folder.opened)
            out += "dirvek_report_unreadable_folders" + labels(folder.folder) + ' '
                + std::to_string(folder.unreadableFolders) + '\n';
    }
    return out;
}

} // namespace dirvek
