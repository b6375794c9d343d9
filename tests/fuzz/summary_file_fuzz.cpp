// SPDX-License-Identifier: MIT
// libFuzzer target for reading summary files, and comparing them: the fuzz
// preset (clang) builds it, never the normal build; scripts/fuzz.sh runs it.
#include "core/compare/summary_comparison.h"
#include "core/file/summary_file.h"
#include "core/units/units.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The summary text a box could hold: every CR followed by LF, as the round
// trip promises only for such texts.
std::string withCrLfOnly(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            out += '\n';
    }
    return out;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Any bytes as a file: no crash, and what comes back is bounded by the input.
    if (const auto opened = dirvek::readSummaryFile(input, "Dirvek")) {
        check(opened->summaryText.size() <= 2 * input.size());
        check(!opened->unitIndex
            || (*opened->unitIndex >= 0 && *opened->unitIndex < static_cast<int>(dirvek::kUnits.size())));
    }

    // The same bytes as a summary text, behind a report that holds separator
    // lines of its own before its unit line: the text comes back unchanged.
    const std::string summary = withCrLfOnly(input);
    const std::string report = "Dirvek,x\r\n" + std::string(dirvek::kSeparatorLine) + "\r\n"
        + std::string(dirvek::kUnitLinePrefix) + "Megabytes\r\n\r\nLevel 1 = 3 Megabytes\r\n";
    // Unless it holds the start of a largest-files list, which Open passes over.
    const std::string listStart
        = std::string(dirvek::kLargestFilesLine) + "\r\n" + std::string(dirvek::kLargestFilesTitle);
    const auto back = dirvek::readSummaryFile(dirvek::summaryFileText(report, summary), "Dirvek");
    check(back && back->unitIndex == 2);
    check(back->summaryText == summary || summary.find(listStart) != std::string::npos);

    // The same bytes as a file to compare, and as a summary text, with
    // themselves and with each other: whatever they hold, every folder is in
    // the comparison once, and one compared with itself has not changed.
    if (const auto file = dirvek::readComparedFile(input, "Dirvek")) {
        const auto same = dirvek::compareSummaries(*file, *file);
        check(same && same->changes.size() == file->entries.size());
        for (const dirvek::FolderChange& folder : same->changes)
            check(folder.status == dirvek::FolderChange::Status::Compared && folder.change.amount.value == 0);
    }
    const dirvek::ComparedSummary typed = dirvek::comparedSummaryOf(summary, 2, dirvek::SizeMeasure::Length);
    const dirvek::ComparedSummary inBytes
        = dirvek::comparedSummaryOf(summary, 0, dirvek::SizeMeasure::Length);
    const auto across = dirvek::compareSummaries(inBytes, typed);
    check(across && across->unitIndex == 2 && across->changes.size() == typed.entries.size());
    return 0;
}
