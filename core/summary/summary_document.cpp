// SPDX-License-Identifier: MIT
#include "core/summary/summary_document.h"

#include "core/file/summary_file.h"
#include "core/summary/summary_entry.h"

namespace dirvek {

std::string measureChangeQuestion(SizeMeasure to)
{
    return std::string(
               "A summary holds sizes of one kind only, so that its totals add up. Start a new summary, ")
        + (to == SizeMeasure::OnDisk ? "with the space the files take on the disk?"
                                     : "with the length of the files?");
}

void SummaryDocument::changed(StyleChange style)
{
    if (m_listener)
        m_listener(style);
}

CommandState SummaryDocument::commandState() const
{
    return dirvek::commandState(m_text, m_summaryChanged);
}

bool SummaryDocument::hasUnsavedWork() const
{
    return dirvek::hasUnsavedWork(m_text, isNamed(), m_summaryChanged);
}

std::string SummaryDocument::totalsReport(const NumberFormat& format, const ReportStamp& stamp) const
{
    return summaryTotalsReport(m_text, m_driveLines, m_style.unitIndex, format, stamp, m_style.measure);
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

void SummaryDocument::edit(std::string crLfText)
{
    if (crLfText == m_text)
        return;
    m_text = std::move(crLfText);
    if (isNamed())
        m_summaryChanged = true;
    changed();
}

void SummaryDocument::startAnew()
{
    m_text.clear();
    m_name = kUnnamedSummary;
    m_summaryChanged = false;
}

void SummaryDocument::clear()
{
    startAnew();
    changed();
}

void SummaryDocument::open(std::string crLfText, std::string path, SizeStyle style)
{
    m_text = std::move(crLfText);
    m_name = std::move(path);
    m_lastFile = m_name;
    m_summaryChanged = false;
    const StyleChange change { style.unitIndex != m_style.unitIndex, style.measure != m_style.measure };
    m_style = style;
    changed(change);
}

bool SummaryDocument::setUnit(int unitIndex)
{
    if (unitIndex == m_style.unitIndex)
        return true;
    if (!isSummaryEmpty(m_text))
        return false;
    m_style.unitIndex = unitIndex;
    changed({ .unit = true });
    return true;
}

void SummaryDocument::setMeasure(SizeMeasure measure)
{
    if (measure == m_style.measure)
        return;
    // Cleared as clear() clears, and told once, with the new measure.
    if (measureChangeStartsAnew())
        startAnew();
    m_style.measure = measure;
    changed({ .measure = true });
}

void SummaryDocument::saved(std::string path)
{
    m_name = std::move(path);
    m_lastFile = m_name;
    m_summaryChanged = false;
    changed();
}

void SummaryDocument::appendEntries(std::string_view entries)
{
    if (entries.empty())
        return;
    m_text += entries;
    m_summaryChanged = true;
    changed();
}

AddStep SummaryDocument::beginAdd(std::string_view folderSizeLine, bool measuring)
{
    // Checked before anything else so that an Add that cannot measure leaves
    // strLastAdded as it was.
    if (!measuring)
        return AddStep::MeasuringOff;
    if (isSummaryEmpty(m_text))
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

bool SummaryDocument::finishAdd(const std::optional<FolderSize>& measured, const NumberFormat& format)
{
    if (!measured)
        return false;
    // The entry and the line from the same numbers, as Auto Summary writes its entries.
    m_text += summaryEntryFor(*measured, m_style, format).text();
    m_lastAdded = folderSizeLine(*measured, m_style, format);
    m_summaryChanged = true;
    changed();
    return true;
}

void SummaryDocument::setDriveLines(std::vector<DriveLine> lines)
{
    m_driveLines = std::move(lines);
    changed();
}

} // namespace dirvek
