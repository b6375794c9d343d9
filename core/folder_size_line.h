// SPDX-License-Identifier: MIT
#pragma once

#include "core/number_format.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dirvek {

// The folder size line: "1,500 Kilobytes /home/user" (the size as
// formatSize() writes it, one blank, the path as shownPath() shows it, so
// that a name holding a line feed cannot carry a line of its own into the
// summary).
std::string folderSizeLine(std::uint64_t bytes, int unitIndex, const std::string& path,
                           const NumberFormat& format);

// A summary entry's two lines, without their line ends.
struct SummaryEntry {
    std::string pathLine; // the folder's path
    std::string sizeLine; // six blanks, the number, a blank, the unit name, a blank
    // Both lines, each ended by CR LF, as the summary text holds them.
    std::string text() const;
};

// Cuts the entry from a folder size line at its first "ytes", which ends
// every unit name. nullopt when the line holds no unit (an empty line while
// measuring is off), since no entry can be cut from it.
std::optional<SummaryEntry> cutSummaryEntry(const std::string& folderSizeLine);

} // namespace dirvek
