// SPDX-License-Identifier: MIT
#include "core/compare/compared_summary.h"

#include "core/file/summary_file.h"
#include "core/report/report_record.h"
#include "core/report/report_schema.h"
#include "core/summary/summary_entry.h"
#include "core/text/display_text.h"
#include "core/text/json_reader.h"
#include "core/units/units.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace dirvek {
namespace {

    // Error code 0 with a fixed message. It is the one error readComparedFile gives for any file
    // it cannot read, whatever the cause.
    Error notComparable()
    {
        return { 0, std::string(kNotComparableMessage) };
    }

    // Keeps each folder once: a later listing replaces the size of an
    // earlier one. The folders are found again only once all are read, by
    // views of their paths where they stay, rather than a copy of each.
    class EntryList {
    public:
        // Entries are only appended here; repeated paths are settled in take().
        void add(std::string path, const SizeSum& size, bool complete = true)
        {
            m_entries.push_back({ std::move(path), size, complete });
        }
        // Keys are views into m_entries' own paths. They stay valid because nothing is added to
        // m_entries while the map is in use. A repeat keeps the first position and takes the last
        // values: A(1), B(2), A(3) gives A(3), B(2).
        std::vector<ComparedSummary::Entry> take()
        {
            std::unordered_map<std::string_view, std::size_t> first;
            first.reserve(m_entries.size());
            std::vector<bool> repeated(m_entries.size());
            bool anyRepeated = false;
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                // try_emplace leaves the existing index in place, so where always points at the
                // path's first listing.
                const auto [where, added] = first.try_emplace(m_entries[i].path, i);
                if (!added) {
                    m_entries[where->second].size = m_entries[i].size;
                    m_entries[where->second].complete = m_entries[i].complete;
                    repeated[i] = anyRepeated = true;
                }
            }
            // A stable compaction that drops the repeats. It runs only when one was seen, so a
            // list with no duplicates is returned without any moves.
            if (anyRepeated) {
                std::size_t kept = 0;
                for (std::size_t i = 0; i < m_entries.size(); ++i) {
                    if (repeated[i])
                        continue;
                    if (kept != i) // a string moved onto itself would be emptied
                        m_entries[kept] = std::move(m_entries[i]);
                    ++kept;
                }
                m_entries.resize(kept);
            }
            // The entries are moved out, so take() is meant to be called once per list.
            return std::move(m_entries);
        }

    private:
        std::vector<ComparedSummary::Entry> m_entries;
    };

    // A byte count as dirvek-report writes it: digits, "more than " before
    // them for a sum past 64 bits.
    std::optional<SizeSum> byteCount(std::string_view text)
    {
        // The marker that the sum overflowed; it is stripped before the digits are read.
        constexpr std::string_view kMoreThan = "more than ";
        SizeSum size;
        if (text.starts_with(kMoreThan)) {
            text.remove_prefix(kMoreThan.size());
            size.moreThan = true;
        }
        // Empty text fails, including "more than " with nothing after it.
        if (text.empty())
            return std::nullopt;
        // The whole rest of the text must be digits. A sign, a blank, trailing characters or a
        // value too large for value's type all give nullopt.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size.value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return size;
    }

    // RFC 4648 base64 with padding; nullopt for anything else.
    std::optional<std::string> fromBase64(std::string_view text)
    {
        // Maps the standard base64 alphabet to 0 to 63; any other character gives -1.
        const auto digit = [](char c) -> int {
            if (c >= 'A' && c <= 'Z')
                return c - 'A';
            if (c >= 'a' && c <= 'z')
                return c - 'a' + 26;
            if (c >= '0' && c <= '9')
                return c - '0' + 52;
            return c == '+' ? 62 : c == '/' ? 63 : -1;
        };
        // Padding is required, so the length must be a multiple of 4.
        if (text.size() % 4 != 0)
            return std::nullopt;
        std::string bytes;
        for (std::size_t i = 0; i < text.size(); i += 4) {
            std::uint32_t group = 0;
            int padding = 0;
            for (std::size_t j = 0; j < 4; ++j) {
                const char c = text[i + j];
                const bool last = i + 4 == text.size();
                // '=' is accepted only in the last group, at position 2 or 3, and at position 2
                // only when position 3 is '=' too. So "QQ==" is accepted and "Q===" is not.
                if (c == '=' && last && j >= 2 && (j == 3 || text[i + 3] == '=')) {
                    ++padding;
                    // The shift keeps the group aligned, so the bytes are still read from its top
                    // bits.
                    group <<= 6;
                    continue;
                }
                const int value = digit(c);
                // A character outside the alphabet, or any digit after a '=', fails the whole
                // text.
                if (value < 0 || padding > 0)
                    return std::nullopt;
                group = (group << 6) | static_cast<std::uint32_t>(value);
            }
            // Each group gives 3 bytes less its padding. For "QQ==", Q is 16, so the group is
            // 0x410000 and the single byte is 0x41, 'A'.
            for (int j = 0; j < 3 - padding; ++j)
                bytes += static_cast<char>((group >> (16 - 8 * j)) & 0xFF);
        }
        return bytes;
    }

    // A path as reportJson() writes it: "path", or its exact bytes in
    // "path_bytes" where it is not UTF-8.
    std::optional<std::string> jsonPath(const JsonValue& holder)
    {
        // "path" must be a string even when "path_bytes" is present. "path_bytes" wins, and a
        // non-string value or bad base64 in it fails the path.
        const JsonValue* path = holder.member(schema::kPath);
        if (!path || path->kind != JsonValue::Kind::String)
            return std::nullopt;
        if (const JsonValue* bytes = holder.member(schema::kPathBytes))
            return bytes->kind == JsonValue::Kind::String ? fromBase64(bytes->text) : std::nullopt;
        return path->text;
    }

    // What a JSON report records of its reach: nullopt for none (a report
    // from before it recorded it), and for a record not well formed.
    std::optional<SummaryReach> jsonReach(const JsonValue& document)
    {
        // All three members must be present and of the right kind. Without them the report still
        // reads, only without a reach.
        const JsonValue* levels = document.member(schema::kLevels);
        const JsonValue* threshold = document.member(schema::kThreshold);
        const JsonValue* folders = document.member(schema::kFolders);
        if (!levels || !threshold || !folders || levels->kind != JsonValue::Kind::Number
            || threshold->kind != JsonValue::Kind::Number || folders->kind != JsonValue::Kind::Array)
            return std::nullopt;
        const std::optional<int> levelCount = levelsFrom(levels->text);
        const std::optional<double> thresholdValue = thresholdFrom(threshold->text);
        if (!levelCount || !thresholdValue)
            return std::nullopt;
        // Small folders count as left out only when the threshold was above 0.
        SummaryReach reach { *levelCount, *thresholdValue > 0, {} };
        for (const JsonValue& folder : folders->items) {
            std::optional<std::string> path
                = folder.kind == JsonValue::Kind::Object ? jsonPath(folder) : std::nullopt;
            // One folder without a readable path drops the whole reach.
            if (!path)
                return std::nullopt;
            reach.folders.push_back(std::move(*path));
        }
        // "excluded" is optional, but when it is present it must be an array of strings.
        if (const JsonValue* excluded = document.member(schema::kExcluded)) {
            if (excluded->kind != JsonValue::Kind::Array)
                return std::nullopt;
            for (const JsonValue& pattern : excluded->items) {
                if (pattern.kind != JsonValue::Kind::String)
                    return std::nullopt;
                reach.excluded.push_back(pattern.text);
            }
        }
        return reach;
    }

    std::optional<ComparedSummary> fromJson(std::string_view text)
    {
        // Any structural fault in the document, or in any entry, makes the file not comparable.
        const std::optional<JsonValue> document = readJson(text);
        if (!document || document->kind != JsonValue::Kind::Object)
            return std::nullopt;
        const JsonValue* entries = document->member(schema::kEntries);
        if (!entries || entries->kind != JsonValue::Kind::Array)
            return std::nullopt;
        ComparedSummary summary;
        // When "measure" is absent, summary.measure keeps its initial value. When present, it must
        // be one of the two known names.
        if (const JsonValue* measure = document->member(schema::kMeasure)) {
            if (measure->kind != JsonValue::Kind::String
                || (measure->text != schema::kMeasureLength && measure->text != schema::kMeasureDisk))
                return std::nullopt;
            summary.measure
                = measure->text == schema::kMeasureDisk ? SizeMeasure::OnDisk : SizeMeasure::Length;
        }
        // A reach that cannot be read is left empty without failing the summary.
        summary.reach = jsonReach(*document);
        const bool onDisk = summary.measure == SizeMeasure::OnDisk;
        EntryList list;
        for (const JsonValue& entry : entries->items) {
            if (entry.kind != JsonValue::Kind::Object)
                return std::nullopt;
            // The byte and overflow members are read for the report's measure, so an on-disk
            // report is compared by its sizes on disk.
            const JsonValue* bytes = entry.member(onDisk ? schema::kBytesOnDisk : schema::kBytes);
            const JsonValue* moreThan = entry.member(onDisk ? schema::kMoreThanOnDisk : schema::kMoreThan);
            const JsonValue* complete = entry.member(schema::kComplete);
            if (!bytes || bytes->kind != JsonValue::Kind::Number)
                return std::nullopt;
            std::optional<std::string> name = jsonPath(entry);
            std::optional<SizeSum> size = byteCount(bytes->text);
            if (!name || !size)
                return std::nullopt;
            // Only a Bool true sets the flag. This replaces any "more than " prefix that byteCount
            // read.
            size->moreThan = moreThan && moreThan->kind == JsonValue::Kind::Bool && moreThan->boolean;
            // An absent or non-Bool "complete" counts as complete.
            const bool whole = !complete || complete->kind != JsonValue::Kind::Bool || complete->boolean;
            list.add(std::move(*name), *size, whole);
        }
        summary.entries = list.take();
        return summary;
    }

    // The fields of one CSV record from text at position, as RFC 4180 has
    // them, its line ended by CR LF or LF; position moves past the line end.
    // nullopt for a quote out of place or a record cut short.
    std::optional<std::vector<std::string>> csvRecord(std::string_view text, std::size_t& position)
    {
        // The record starts with one empty field, so an empty line gives a single empty field.
        std::vector<std::string> fields(1);
        bool quoted = false;
        bool fieldStarted = false;
        while (position < text.size()) {
            const char c = text[position++];
            // Inside quotes, commas and line ends are data, and a doubled quote stands for one
            // quote.
            if (quoted) {
                if (c != '"') {
                    fields.back() += c;
                } else if (position < text.size() && text[position] == '"') {
                    fields.back() += '"';
                    ++position;
                } else {
                    quoted = false;
                }
                continue;
            }
            // A quote opens a quoted field only at the field's start. A quote anywhere else, or a
            // CR not followed by LF, fails the record.
            if (c == '"' && !fieldStarted) {
                quoted = true;
                fieldStarted = true;
            } else if (c == ',') {
                fields.emplace_back();
                fieldStarted = false;
            } else if (c == '\n') {
                return fields;
            } else if (c == '\r' && position < text.size() && text[position] == '\n') {
                ++position;
                return fields;
            } else if (c == '"' || c == '\r') {
                return std::nullopt;
            } else {
                fields.back() += c;
                fieldStarted = true;
            }
        }
        // Text that ends before a line end fails, so the file's last record must end with one.
        return std::nullopt; // every record ends with a line end
    }

    // The columns of a report's CSV header, by name.
    class CsvColumns {
    public:
        // Only a reference to header is kept, so header must outlive the object.
        explicit CsvColumns(const std::vector<std::string>& header)
            : m_header(header)
        {
        }
        // Gives the index of the first column with that name, or nullopt when there is none.
        std::optional<std::size_t> operator[](std::string_view name) const
        {
            const auto found = std::find(m_header.begin(), m_header.end(), name);
            if (found == m_header.end())
                return std::nullopt;
            return static_cast<std::size_t>(found - m_header.begin());
        }

    private:
        const std::vector<std::string>& m_header;
    };

    // What a CSV report records of its reach, from its rows' option columns;
    // nullopt when it has none, or they are not well formed.
    std::optional<SummaryReach> csvReach(
        const CsvColumns& columns, const std::vector<std::vector<std::string>>& rows)
    {
        // The levels, threshold and folder columns are required; excluded is optional.
        const std::optional<std::size_t> levels = columns[schema::kLevels];
        const std::optional<std::size_t> threshold = columns[schema::kThreshold];
        const std::optional<std::size_t> folder = columns[schema::kFolder];
        const std::optional<std::size_t> excluded = columns[schema::kExcluded];
        if (!levels || !threshold || !folder)
            return std::nullopt;
        SummaryReach reach;
        // The patterns come from the first row only, split at LF. "a\nb" gives a and b, "a\n"
        // gives only a, and an empty cell gives none.
        if (excluded && !rows.empty()) {
            const std::string& patterns = rows.front()[*excluded];
            for (std::size_t start = 0; start < patterns.size();) {
                const std::size_t end = std::min(patterns.find('\n', start), patterns.size());
                reach.excluded.push_back(patterns.substr(start, end - start));
                start = end + 1;
            }
        }
        for (const std::vector<std::string>& row : rows) {
            // Every row must hold valid option values; the last row's values are the ones kept.
            const std::optional<int> levelCount = levelsFrom(row[*levels]);
            const std::optional<double> thresholdValue = thresholdFrom(row[*threshold]);
            if (!levelCount || !thresholdValue)
                return std::nullopt;
            reach.levels = *levelCount;
            reach.leavesOutSmall = *thresholdValue > 0;
            // Repeats next to each other are skipped here; sort and unique remove the rest, so the
            // folders end up sorted rather than in the report's order.
            if (reach.folders.empty() || reach.folders.back() != row[*folder])
                reach.folders.push_back(row[*folder]);
        }
        // Rows of one folder come together; a folder is listed once.
        std::sort(reach.folders.begin(), reach.folders.end());
        reach.folders.erase(std::unique(reach.folders.begin(), reach.folders.end()), reach.folders.end());
        return reach;
    }

    std::optional<ComparedSummary> fromCsv(std::string_view text)
    {
        std::size_t position = 0;
        // The first record is the header; its names locate every other column.
        const std::optional<std::vector<std::string>> header = csvRecord(text, position);
        if (!header)
            return std::nullopt;
        const CsvColumns columns(*header);
        // The first reports named the fourth column after the unit, and had
        // no measure column: " on disk" after the unit told a size on disk.
        const std::optional<std::size_t> path = columns[schema::kPath];
        const std::optional<std::size_t> complete = columns[schema::kComplete];
        const std::optional<std::size_t> measureColumn = columns[schema::kMeasure];
        // The path, bytes and complete columns are required, and there must be at least five
        // columns, because the fourth is read below.
        if (!path || !columns[schema::kBytes] || !complete || header->size() < 5)
            return std::nullopt;
        ComparedSummary summary;
        // The unit-name test applies only to reports without a measure column.
        if (!measureColumn && (*header)[3].ends_with(" " + std::string(kOnDiskWords)))
            summary.measure = SizeMeasure::OnDisk;
        // The largest files come as rows of their own kind, and are no folders.
        const std::optional<std::size_t> kind = columns[schema::kKind];
        std::vector<std::vector<std::string>> rows;
        while (position < text.size()) {
            std::optional<std::vector<std::string>> row = csvRecord(text, position);
            if (!row || row->size() != header->size())
                return std::nullopt;
            // File rows are skipped before the measure is read, so rows.front() is the first
            // folder row.
            if (kind && (*row)[*kind] == schema::kKindFile)
                continue;
            rows.push_back(std::move(*row));
        }
        // The measure is taken from the first folder row and must be one of the two known names; a
        // report with no folder rows keeps the measure found so far.
        if (measureColumn && !rows.empty()) {
            const std::string& measure = rows.front()[*measureColumn];
            if (measure != schema::kMeasureLength && measure != schema::kMeasureDisk)
                return std::nullopt;
            summary.measure = measure == schema::kMeasureDisk ? SizeMeasure::OnDisk : SizeMeasure::Length;
        }
        // A report from before sizes on disk has the length only.
        const std::optional<std::size_t> bytes
            = columns[summary.measure == SizeMeasure::OnDisk ? schema::kBytesOnDisk : schema::kBytes];
        if (!bytes)
            return std::nullopt;
        // Only reports with a measure column carry option columns, so only they get a reach.
        if (measureColumn)
            summary.reach = csvReach(columns, rows);
        EntryList list;
        for (std::vector<std::string>& row : rows) {
            const std::optional<SizeSum> size = byteCount(row[*bytes]);
            // "complete" must be exactly "true" or "false"; any other spelling fails the file.
            if (!size || (row[*complete] != "true" && row[*complete] != "false"))
                return std::nullopt;
            // The path is moved out of the row; rows is not read again after this loop.
            list.add(std::move(row[*path]), *size, row[*complete] == "true");
        }
        summary.entries = list.take();
        return summary;
    }

    std::optional<ComparedSummary> fromSummaryFile(std::string_view text, std::string_view title)
    {
        const std::optional<OpenedSummary> opened = readSummaryFile(text, title);
        // A summary file that names no unit cannot be compared.
        if (!opened || !opened->unitIndex)
            return std::nullopt;
        // Its folders are matched by their paths as shown, so two that a
        // damaged file tells apart only by control characters are one.
        ComparedSummary summary;
        summary.unitIndex = *opened->unitIndex;
        summary.measure = opened->measure;
        summary.pathsShown = true;
        EntryList list;
        // The paths are kept in shown form, so they match the names the incomplete paths get
        // below.
        for (const ReadEntry& entry : readEntries(opened->summaryText, opened->measure))
            list.add(shownPath(entry.path), entry.size);
        summary.entries = list.take();
        // The reach is read from the text before the separator line. When there is no separator,
        // find gives npos and the whole text is searched.
        const std::size_t separator = text.find(kSeparatorLine);
        if (std::optional<RecordedReach> recorded = readRecordedReach(text.substr(0, separator))) {
            summary.reach = SummaryReach { recorded->levels, recorded->threshold > 0,
                std::move(recorded->folders), std::move(recorded->excluded) };
            // Every entry is set here: complete unless its shown path is among the recorded
            // incomplete ones.
            std::unordered_set<std::string> incomplete;
            for (const std::string& path : recorded->incompletePaths)
                incomplete.insert(shownPath(path));
            for (ComparedSummary::Entry& entry : summary.entries)
                entry.complete = !incomplete.contains(entry.path);
        }
        return summary;
    }

} // namespace

// Builds the comparison from a summary text already in memory. Paths are kept as written, repeats
// are settled by EntryList, and there is no reach.
ComparedSummary comparedSummaryOf(std::string_view summaryText, int unitIndex, SizeMeasure measure)
{
    ComparedSummary summary;
    summary.unitIndex = unitIndex;
    summary.measure = measure;
    EntryList list;
    for (const ReadEntry& entry : readEntries(summaryText, measure))
        list.add(std::string(entry.path), entry.size);
    summary.entries = list.take();
    return summary;
}

Result<ComparedSummary> readComparedFile(std::string_view fileText, std::string_view title)
{
    std::optional<ComparedSummary> summary;
    // The format is picked from the first characters alone: "{" for JSON, a fixed CSV header start
    // for CSV, anything else as a summary file. A file that fails the chosen reader is not tried
    // with another.
    if (fileText.starts_with("{"))
        summary = fromJson(fileText);
    else if (fileText.starts_with("path,level,bytes,"))
        summary = fromCsv(fileText);
    else
        summary = fromSummaryFile(fileText, title);
    if (!summary)
        return notComparable();
    return std::move(*summary);
}

} // namespace dirvek
