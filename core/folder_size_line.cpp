// SPDX-License-Identifier: MIT
#include "core/folder_size_line.h"

#include "core/display_text.h"
#include "core/size_text.h"

namespace dirvek {

std::string folderSizeLine(std::uint64_t bytes, int unitIndex, const std::string& path,
                           const NumberFormat& format)
{
    return formatSize(bytes, unitIndex, format) + " " + shownPath(path);
}

std::string SummaryEntry::text() const
{
    return pathLine + "\r\n" + sizeLine + "\r\n";
}

std::optional<SummaryEntry> cutSummaryEntry(const std::string& line)
{
    const std::size_t unitEnd = line.find("ytes");
    if (unitEnd == std::string::npos)
        return std::nullopt;
    const std::size_t headLength = unitEnd + 5; // "ytes" and the blank after it
    if (line.size() < headLength)
        return std::nullopt;
    return SummaryEntry{line.substr(headLength), "      " + line.substr(0, headLength)};
}

} // namespace dirvek
