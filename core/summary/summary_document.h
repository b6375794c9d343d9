// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// What the UI does next in an Add.
enum class AddStep {
    MeasuringOff, // show kMeasuringOffMessage; the Add is over and nothing has changed
    AskRepeat, // ask kRepeatQuestion and pass the answer to answerRepeat()
    Proceed, // measure the folder again (ShowFolderSize), then call finishAdd()
};

// The summary's document state; the text itself stays in the summary box.
// The UI calls, in this order:
//
// Add:   step = beginAdd(txtDirectory, summary, measuring)
//        MeasuringOff -> tell the user, stop
//        AskRepeat    -> if (!answerRepeat(answer)) stop
//        ShowFolderSize; newText = finishAdd(summary, refreshed txtDirectory)
//        if newText: set the box's text to it, caret at the end; UpdateCommandState
// Clear (also New, Close, and the start of Open):
//        clear(); empty the box; UpdateCommandState
// Change of the box's text (typing and every command that sets the text):
//        textChanged(); UpdateCommandState
// Save, Save As (once the file is written), Open (after the text is set):
//        attachFile(path); UpdateCommandState
// End of an Auto Summary pass that appended entries:
//        entriesAppended(); UpdateCommandState
class SummaryDocument {
public:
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

    // The change rule: typing into a named document marks it as changed;
    // typing into an unnamed one leaves the flag alone, so Save stays off
    // until an Add or an Auto Summary pass.
    void textChanged();

    // Drops the name and clears the changed flag, without any question.
    // strLastAdded and blnSkipRepeatPrompt are kept. Call it before emptying
    // the box: the name is then already gone, so the change rule leaves the
    // flag clear.
    void clear();

    // The document is now the file at path: Save or Save As has written it,
    // or Open has read it into the box. Clears the changed flag. A Save As
    // that fails never gets here: the name and the flag stay as they were.
    void attachFile(std::string path);

    // Where the Open and Save As dialogs start: the folder of the document's
    // file, or, for an unnamed document, of the file last attached (kept
    // through clear()); "" before any, for the dialog's own choice. The
    // folder is the path up to its last '/' or '\\' ("/" for "/notes.txt",
    // "C:\\" for "C:\\notes.txt").
    std::string fileDialogFolder() const;

    // An Auto Summary pass has appended entries: marks the document as changed.
    void entriesAppended();

    // First step of Add. folderSizeLine is the line as shown now, before any
    // new measurement; summaryText the summary box's text.
    // - measuring switched off: MeasuringOff, and nothing changes.
    // - otherwise an empty summary first empties strLastAdded, so adding to an
    //   empty summary never counts as a repeat; then AskRepeat when the
    //   question is not yet skipped and folderSizeLine equals strLastAdded
    //   exactly (an empty strLastAdded matches nothing), else Proceed.
    AddStep beginAdd(std::string_view folderSizeLine, std::string_view summaryText, bool measuring);

    // The answer to the repeat question. Yes: returns true, the Add goes on,
    // and the question is never asked again. No: returns false, the Add ends
    // and nothing changes.
    bool answerRepeat(bool yes);

    // Last step of Add, given the box's text and the folder size line after
    // the new measurement. Returns the new summary text: the entry cut from
    // refreshedLine appended at the very end of summaryText (so it continues a
    // last line that has no line break); strLastAdded becomes refreshedLine and
    // the document is marked as changed. nullopt when the line holds no unit
    // name, so that no entry can be cut: then nothing changes.
    std::optional<std::string> finishAdd(std::string_view summaryText, std::string_view refreshedLine);

private:
    std::string m_name { kUnnamedSummary };
    std::string m_lastFile; // the path last given to attachFile()
    bool m_summaryChanged = false;
    std::string m_lastAdded;
    bool m_skipRepeatPrompt = false;
};

} // namespace dirvek
