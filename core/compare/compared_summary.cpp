// SPDX-License-Identifier: MIT
#include "core/compare/compared_summary.h"

#include "core/file/summary_file.h"
#include "core/summary/summary_entry.h"
#include "core/text/json_reader.h"
#include "core/units/units.h"

#include <charconv>
#include <optional>
#include <unordered_map>

namespace dirvek {
namespace {

    Error notComparable()
    {
        return { 0, std::string(kNotComparableMessage) };
    }

    // Keeps each folder once: a later listing replaces the size of an
    // earlier one. The folders are found again only once all are read, by
    // views of their paths where they stay, rather than a copy of each.
    class EntryList {
    public:
        void add(std::string path, const SizeSum& size) { m_entries.push_back({ std::move(path), size }); }
        std::vector<ComparedSummary::Entry> take()
        {
            std::unordered_map<std::string_view, std::size_t> first;
            first.reserve(m_entries.size());
            std::vector<bool> repeated(m_entries.size());
            bool anyRepeated = false;
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                const auto [where, added] = first.try_emplace(m_entries[i].path, i);
                if (!added) {
                    m_entries[where->second].size = m_entries[i].size;
                    repeated[i] = anyRepeated = true;
                }
            }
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
            return std::move(m_entries);
        }

    private:
        std::vector<ComparedSummary::Entry> m_entries;
    };

    // A byte count as dirvek-report writes it: digits, "more than " before
    // them for a sum past 64 bits.
    std::optional<SizeSum> byteCount(std::string_view text)
    {
        constexpr std::string_view kMoreThan = "more than ";
        SizeSum size;
        if (text.starts_with(kMoreThan)) {
            text.remove_prefix(kMoreThan.size());
            size.moreThan = true;
        }
        if (text.empty())
            return std::nullopt;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size.value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return size;
    }

    // RFC 4648 base64 with padding; nullopt for anything else.
    std::optional<std::string> fromBase64(std::string_view text)
    {
        const auto digit = [](char c) -> int {
            if (c >= 'A' && c <= 'Z')
                return c - 'A';
            if (c >= 'a' && c <= 'z')
                return c - 'a' + 26;
            if (c >= '0' && c <= '9')
                return c - '0' + 52;
            return c == '+' ? 62 : c == '/' ? 63 : -1;
        };
        if (text.size() % 4 != 0)
            return std::nullopt;
        std::string bytes;
        for (std::size_t i = 0; i < text.size(); i += 4) {
            std::uint32_t group = 0;
            int padding = 0;
            for (std::size_t j = 0; j < 4; ++j) {
                const char c = text[i + j];
                const bool last = i + 4 == text.size();
                if (c == '=' && last && j >= 2 && (j == 3 || text[i + 3] == '=')) {
                    ++padding;
                    group <<= 6;
                    continue;
                }
                const int value = digit(c);
                if (value < 0 || padding > 0)
                    return std::nullopt;
                group = (group << 6) | static_cast<std::uint32_t>(value);
            }
            for (int j = 0; j < 3 - padding; ++j)
                bytes += static_cast<char>((group >> (16 - 8 * j)) & 0xFF);
        }
        return bytes;
    }

    std::optional<ComparedSummary> fromJson(std::string_view text)
    {
        const std::optional<JsonValue> document = readJson(text);
        if (!document || document->kind != JsonValue::Kind::Object)
            return std::nullopt;
        const JsonValue* entries = document->member("entries");
        if (!entries || entries->kind != JsonValue::Kind::Array)
            return std::nullopt;
        ComparedSummary summary;
        if (const JsonValue* measure = document->member("measure")) {
            if (measure->kind != JsonValue::Kind::String
                || (measure->text != "length" && measure->text != "disk"))
                return std::nullopt;
            summary.measure = measure->text == "disk" ? SizeMeasure::OnDisk : SizeMeasure::Length;
        }
        const bool onDisk = summary.measure == SizeMeasure::OnDisk;
        EntryList list;
        for (const JsonValue& entry : entries->items) {
            if (entry.kind != JsonValue::Kind::Object)
                return std::nullopt;
            const JsonValue* path = entry.member("path");
            const JsonValue* pathBytes = entry.member("path_bytes");
            const JsonValue* bytes = entry.member(onDisk ? "bytes_on_disk" : "bytes");
            const JsonValue* moreThan = entry.member(onDisk ? "more_than_on_disk" : "more_than");
            if (!path || path->kind != JsonValue::Kind::String || !bytes
                || bytes->kind != JsonValue::Kind::Number)
                return std::nullopt;
            std::optional<std::string> name = path->text;
            if (pathBytes)
                name
                    = pathBytes->kind == JsonValue::Kind::String ? fromBase64(pathBytes->text) : std::nullopt;
            std::optional<SizeSum> size = byteCount(bytes->text);
            if (!name || !size)
                return std::nullopt;
            size->moreThan = moreThan && moreThan->kind == JsonValue::Kind::Bool && moreThan->boolean;
            list.add(std::move(*name), *size);
        }
        summary.entries = list.take();
        return summary;
    }

    // The fields of one CSV record from text at position, as RFC 4180 has
    // them; position moves past the record's CR LF. nullopt for a quote out
    // of place or a record cut short.
    std::optional<std::vector<std::string>> csvRecord(std::string_view text, std::size_t& position)
    {
        std::vector<std::string> fields(1);
        bool quoted = false;
        bool fieldStarted = false;
        while (position < text.size()) {
            const char c = text[position++];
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
            if (c == '"' && !fieldStarted) {
                quoted = true;
                fieldStarted = true;
            } else if (c == ',') {
                fields.emplace_back();
                fieldStarted = false;
            } else if (c == '\r' && position < text.size() && text[position] == '\n') {
                ++position;
                return fields;
            } else if (c == '"' || c == '\r' || c == '\n') {
                return std::nullopt;
            } else {
                fields.back() += c;
                fieldStarted = true;
            }
        }
        return std::nullopt; // every record ends with CR LF
    }

    std::optional<ComparedSummary> fromCsv(std::string_view text)
    {
        std::size_t position = 0;
        const std::optional<std::vector<std::string>> header = csvRecord(text, position);
        if (!header || header->size() < 5 || (*header)[0] != "path" || (*header)[1] != "level"
            || (*header)[2] != "bytes" || (*header)[4] != "complete")
            return std::nullopt;
        ComparedSummary summary;
        const std::string& unitColumn = (*header)[3];
        const std::string onDiskWords = " " + std::string(kOnDiskWords);
        if (unitColumn.ends_with(onDiskWords))
            summary.measure = SizeMeasure::OnDisk;
        // A report from before sizes on disk has five columns, the length only.
        const bool withOnDisk = header->size() == 6 && (*header)[5] == "bytes_on_disk";
        if ((header->size() != 5 && !withOnDisk) || (summary.measure == SizeMeasure::OnDisk && !withOnDisk))
            return std::nullopt;
        const std::size_t bytesColumn = summary.measure == SizeMeasure::OnDisk ? 5 : 2;
        EntryList list;
        while (position < text.size()) {
            std::optional<std::vector<std::string>> row = csvRecord(text, position);
            if (!row || row->size() != header->size())
                return std::nullopt;
            const std::optional<SizeSum> size = byteCount((*row)[bytesColumn]);
            if (!size)
                return std::nullopt;
            list.add(std::move((*row)[0]), *size);
        }
        summary.entries = list.take();
        return summary;
    }

    std::optional<ComparedSummary> fromSummaryFile(std::string_view text, std::string_view title)
    {
        const std::optional<OpenedSummary> opened = readSummaryFile(text, title);
        if (!opened || !opened->unitIndex)
            return std::nullopt;
        return comparedSummaryOf(opened->summaryText, *opened->unitIndex, opened->measure);
    }

} // namespace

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
