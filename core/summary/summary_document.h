// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive_line.h"
#include "core/summary/command_state.h"
#include "core/summary/folder_size_line.h"
#include "core/totals/totals_report.h"
#include "core/units/size_measure.h"
#include "core/units/size_style.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// The document name of a summary that has no file yet.
inline constexpr std::string_view kUnnamedSummary = "Summary";

// Asked, with Yes and No and No as the default, when the folder size line is
// the one added last.
inline constexpr std::string_view kRepeatQuestion
    = "Are you sure that you want to add this item to the summary again?";

// Told when Add is pressed while measuring is switched off.
inline constexpr std::string_view kMeasuringOffMessage
    = "Folder sizes are measured only while \"Determine Folder Size During Navigation\" is ticked. "
      "Tick it to add the selected folder to the summary.";

// Asked, with Yes and No, before a change of measure starts a new summary
// (see SummaryDocument::measureChangeStartsAnew()).
std::string measureChangeQuestion(SizeMeasure to);

// What a change did to the summary's style, told with every change: the
// drive lines follow the unit, the folder size line both.
struct StyleChange {
    bool unit = false;
    bool measure = false;
};

// What the UI does next in an Add.
enum class AddStep {
    MeasuringOff, // show kMeasuringOffMessage; the Add is over and nothing has changed
    AskRepeat, // ask kRepeatQuestion and pass the answer to answerRepeat()
    Proceed, // measure the folder again (ShowFolderSize), then call finishAdd()
};

// The summary the user builds: its text, its name, whether it changed since it
// was last written, the style its sizes are written in and the drive lines
// its totals report starts with. The windows show it and pass the user's
// edits to it; every change is told to the listener once, after the change
// is complete, so that the caption, the command state, the summary box and
// whatever is written in its style follow from one place.
//
// Add runs in three steps, as it asks and measures on the way:
//        step = beginAdd(folder size line, measuring)
//        MeasuringOff -> tell the user, stop
//        AskRepeat    -> if (!answerRepeat(answer)) stop
//        measure again (ShowFolderSize); finishAdd(the refreshed line)
class SummaryDocument {
public:
    using Listener = std::function<void(StyleChange)>;
    // Called after each change; replaces the listener set before.
    void setListener(Listener listener) { m_listener = std::move(listener); }

    // The summary text, its lines ended with CR LF.
    const std::string& text() const { return m_text; }
    // kUnnamedSummary, or the path of the file last opened or saved; the caption of lblSummary.
    const std::string& name() const { return m_name; }
    bool isNamed() const { return m_name != kUnnamedSummary; }
    // blnSummaryChanged: the summary changed since it was last cleared, opened or written.
    bool summaryChanged() const { return m_summaryChanged; }
    // strLastAdded: the folder size line as it stood at the end of the last Add.
    const std::string& lastAdded() const { return m_lastAdded; }
    // blnSkipRepeatPrompt: once the repeat question is answered Yes it is
    // never asked again for the life of this object, Clear included.
    bool skipRepeatPrompt() const { return m_skipRepeatPrompt; }
    // The drive lines, one per drive of the drive list, in its order; fewer
    // when the list could not be read to its end.
    const std::vector<DriveLine>& driveLines() const { return m_driveLines; }
    // How the summary's sizes are written: in which unit (Kilobytes at
    // start), and whether they count the files' lengths (at start) or the
    // space they take on the disk. It belongs to the summary, as the unit line
    // and the title of its file say, so that its entries are all of one kind
    // and their totals mean something; the folder size line, the drive lines,
    // the progress of a walk and the reports follow it.
    const SizeStyle& style() const { return m_style; }
    // Whether a change of measure has to start a new summary: the summary
    // holds text or has a file, which were in the other measure.
    bool measureChangeStartsAnew() const { return !m_text.empty() || isNamed(); }

    // Which summary commands are enabled.
    CommandState commandState() const;
    // True when closing or replacing the summary would lose work the user
    // may want: the question about saving is asked first.
    bool hasUnsavedWork() const;
    // The totals report of the summary and the drive lines, in the summary's style.
    std::string totalsReport(const NumberFormat& format, const ReportStamp& stamp) const;

    // Where the Open and Save As dialogs start: the folder of the document's
    // file, or, for an unnamed document, of the file last attached (kept
    // through clear()); "" before any, for the dialog's own choice. The
    // folder is the path up to its last '/' or '\\' ("/" for "/notes.txt",
    // "C:\\" for "C:\\notes.txt").
    std::string fileDialogFolder() const;

    // The user's own edit of the text. The change rule: an edit of a named
    // document marks it as changed; one of an unnamed document leaves the
    // flag alone, so Save stays off until an Add or an Auto Summary pass.
    void edit(std::string crLfText);

    // Empties the text, drops the name and clears the changed flag, without
    // any question. strLastAdded, blnSkipRepeatPrompt and the style are kept.
    void clear();

    // The document is now the file at path, which held crLfText written in style.
    void open(std::string crLfText, std::string path, SizeStyle style);

    // The summary's sizes are written in the unit at unitIndex from now on.
    // Refused while the summary holds text, whose entries are in the unit in
    // force: false, and nothing changes.
    bool setUnit(int unitIndex);

    // The summary counts in measure from now on. When measureChangeStartsAnew()
    // and measure is another, it is first cleared as by clear(): the caller
    // has asked the user and settled the unsaved work.
    void setMeasure(SizeMeasure measure);

    // Save or Save As has written the document to path: it takes that name
    // and its changed flag clears. A write that fails never gets here: the
    // name and the flag stay as they were.
    void saved(std::string path);

    // Appends the entries of an Auto Summary pass at the very end of the text
    // and marks the document as changed; nothing when entries is empty.
    void appendEntries(std::string_view entries);

    // First step of Add. folderSizeLine is the line as shown now, before any
    // new measurement.
    // - measuring switched off: MeasuringOff, and nothing changes.
    // - otherwise an empty summary first empties strLastAdded, so adding to an
    //   empty summary never counts as a repeat; then AskRepeat when the
    //   question is not yet skipped and folderSizeLine equals strLastAdded
    //   exactly (an empty strLastAdded matches nothing), else Proceed.
    AddStep beginAdd(std::string_view folderSizeLine, bool measuring);

    // The answer to the repeat question. Yes: returns true, the Add goes on,
    // and the question is never asked again. No: returns false, the Add ends
    // and nothing changes.
    bool answerRepeat(bool yes);

    // Last step of Add, given the folder the folder size line shows after the
    // new measurement, with its size: its entry, written in the summary's
    // style, is appended at the very end of the text (so it continues a last
    // line that has no line break); strLastAdded becomes the folder size line
    // of it and the document is marked as changed. False when no folder size
    // is shown (the measurement was cancelled): then nothing changes.
    bool finishAdd(const std::optional<FolderSize>& measured, const NumberFormat& format);

    // The drive list was read again.
    void setDriveLines(std::vector<DriveLine> lines);

private:
    void changed(StyleChange style = {});
    // clear() without telling the listener.
    void startAnew();

    std::string m_text;
    std::string m_name { kUnnamedSummary };
    std::string m_lastFile; // the path last given to open() or saved()
    bool m_summaryChanged = false;
    std::string m_lastAdded;
    bool m_skipRepeatPrompt = false;
    std::vector<DriveLine> m_driveLines;
    SizeStyle m_style;
    Listener m_listener;
};

} // namespace dirvek
