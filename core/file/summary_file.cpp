// SPDX-License-Identifier: MIT
#include "core/file/summary_file.h"

#include "core/units/units.h"

#include <cstddef>

namespace dirvek {

namespace {

    // Walks the lines one at a time: a file of nothing but CRs has as many lines
    // as bytes, so a list of them would cost many times the file's size.
    class LineReader {
    public:
        explicit LineReader(std::string_view text)
            : m_text(text)
        {
        }

        // The next line without its line end; false when no line is left.
        bool next(std::string_view& line)
        {
            if (m_position >= m_text.size())
                return false;
            const std::size_t end = m_text.find('\r', m_position);
            if (end == std::string_view::npos) {
                line = m_text.substr(m_position);
                m_position = m_text.size();
                return true;
            }
            line = m_text.substr(m_position, end - m_position);
            m_position = end + 1;
            if (m_position < m_text.size() && m_text[m_position] == '\n')
                ++m_position;
            return true;
        }

    private:
        std::string_view m_text;
        std::size_t m_position = 0;
    };

    std::optional<int> unitNamed(std::string_view name)
    {
        for (std::size_t i = 0; i < kUnits.size(); ++i) {
            if (kUnits[i].name == name)
                return static_cast<int>(i);
        }
        return std::nullopt;
    }

} // namespace

std::string summaryFileText(std::string_view report, std::string_view summaryText)
{
    std::string text;
    text.reserve(report.size() + kSeparatorLine.size() + summaryText.size() + 6);
    text += report;
    text += "\r\n";
    text += kSeparatorLine;
    text += "\r\n";
    text += summaryText;
    text += "\r\n";
    return text;
}

std::optional<OpenedSummary> readSummaryFile(std::string_view fileText, std::string_view title)
{
    // Notepad's "UTF-8 with BOM", and other editors, put one before the title.
    if (fileText.starts_with(kUtf8ByteOrderMark))
        fileText.remove_prefix(kUtf8ByteOrderMark.size());
    LineReader lines(fileText);
    std::string_view line;
    if (!lines.next(line))
        return std::nullopt;
    const std::string_view titleField = line.substr(0, line.find(','));
    OpenedSummary opened;
    if (titleField == title)
        opened.measure = SizeMeasure::Length;
    else if (titleField.size() == title.size() + kOnDiskTitleWords.size() && titleField.starts_with(title)
        && titleField.ends_with(kOnDiskTitleWords))
        opened.measure = SizeMeasure::OnDisk;
    else
        return std::nullopt;

    // Line 1 itself may be the unit line.
    while (!line.starts_with(kUnitLinePrefix)) {
        if (!lines.next(line))
            return std::nullopt;
    }
    std::string_view unit = line.substr(kUnitLinePrefix.size());
    const std::string onDisk = " " + std::string(kOnDiskWords);
    if (opened.measure == SizeMeasure::OnDisk && unit.ends_with(onDisk))
        unit.remove_suffix(onDisk.size());
    opened.unitIndex = unitNamed(unit);

    do {
        if (!lines.next(line))
            return std::nullopt;
    } while (line != kSeparatorLine);

    // Counted first, so that the text is allocated once: growing it would
    // hold up to twice its size, and copy it, for a file of many megabytes.
    LineReader counting = lines;
    std::size_t size = 0;
    std::size_t count = 0;
    while (counting.next(line)) {
        if (line == kLargestFilesLine) {
            LineReader title = counting;
            std::string_view next;
            if (title.next(next) && next.starts_with(kLargestFilesTitle))
                break;
        }
        size += line.size() + 2;
        ++count;
    }
    if (size == 0)
        return std::nullopt;
    opened.summaryText.reserve(size);
    for (; count > 0 && lines.next(line); --count) {
        opened.summaryText += line;
        opened.summaryText += "\r\n";
    }
    opened.summaryText.resize(size - 2);
    return opened;
}

bool hasUnsavedWork(std::string_view summaryText, bool named, bool changed)
{
    return changed || (!named && !summaryText.empty());
}

std::string withTextExtension(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    if (path.find('.', nameStart) != std::string::npos)
        return path;
    return path + ".txt";
}

} // namespace dirvek
