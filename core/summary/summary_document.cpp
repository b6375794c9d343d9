// SPDX-License-Identifier: MIT
#include "core/summary/summary_document.h"

#include "core/summary/command_state.h"
#include "core/summary/summary_entry.h"

namespace dirvek {

void SummaryDocument::textChanged()
{
    if (isNamed())
        m_summaryChanged = true;
}

void SummaryDocument::clear()
{
    m_name = kUnnamedSummary;
    m_summaryChanged = false;
}

void SummaryDocument::attachFile(std::string path)
{
    m_name = std::move(path);
    m_lastFile = m_name;
    m_summaryChanged = false;
}

std::string SummaryDocument::fileDialogFolder() const
{
    const std::string& file = isNamed() ? m_name : m_lastFile;
    const std::size_t separator = file.find_last_of("/\\");
    if (separator == std::string::npos)
        return {};
    // The root keeps its separator: "/" and "C:\\" are folders, "" and "C:" are not.
    return file.substr(0, separator == 0 || file[separator - 1] == ':' ? separator + 1 : separator);
}

void SummaryDocument::entriesAppended()
{
    m_summaryChanged = true;
}

AddStep SummaryDocument::beginAdd(
    std::string_view folderSizeLine, std::string_view summaryText, bool measuring)
{
    // Checked before anything else so that an Add that cannot measure leaves
    // strLastAdded as it was.
    if (!measuring)
        return AddStep::MeasuringOff;
    if (isSummaryEmpty(summaryText))
        m_lastAdded.clear();
    // A successful Add never leaves strLastAdded empty, so an empty one means
    // nothing was added to this summary yet; an emptied folder size line must
    // not pass for a repeat of it.
    if (!m_skipRepeatPrompt && !m_lastAdded.empty() && folderSizeLine == m_lastAdded)
        return AddStep::AskRepeat;
    return AddStep::Proceed;
}

bool SummaryDocument::answerRepeat(bool yes)
{
    if (yes)
        m_skipRepeatPrompt = true;
    return yes;
}

std::optional<std::string> SummaryDocument::finishAdd(
    std::string_view summaryText, std::string_view refreshedLine)
{
    const std::optional<SummaryEntry> entry = cutSummaryEntry(std::string(refreshedLine));
    if (!entry)
        return std::nullopt;
    std::string text(summaryText);
    text += entry->text();
    m_lastAdded = refreshedLine;
    m_summaryChanged = true;
    return text;
}

} // namespace dirvek
