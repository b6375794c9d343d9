// SPDX-License-Identifier: MIT
#include "core/summary/command_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dirvek {

// Names the fields that differ when a row fails, instead of a byte dump.
void PrintTo(const CommandState& s, std::ostream* os)
{
    *os << "{cboSizeType=" << s.cboSizeType << " toolbarSave=" << s.toolbarSave
        << " mnuFileSave=" << s.mnuFileSave << " toolbarPrint=" << s.toolbarPrint
        << " toolbarCopy=" << s.toolbarCopy << " mnuFileNew=" << s.mnuFileNew
        << " mnuFileSaveAs=" << s.mnuFileSaveAs << " mnuFileClose=" << s.mnuFileClose
        << " mnuFilePrint=" << s.mnuFilePrint << " mnuEditCopy=" << s.mnuEditCopy
        << " mnuEditCopySummary=" << s.mnuEditCopySummary << " mnuEditCopyTotal=" << s.mnuEditCopyTotal
        << " mnuEditCopyAll=" << s.mnuEditCopyAll << " mnuSummaryTotals=" << s.mnuSummaryTotals
        << " mnuSummaryClear=" << s.mnuSummaryClear << " cmdTotal=" << s.cmdTotal
        << " cmdClearSummary=" << s.cmdClearSummary << "}";
}

namespace {

    // A whole row of the table: the unit selector, the two Save elements, and
    // every other summary command.
    CommandState allSet(bool unitSelector, bool save, bool others)
    {
        CommandState s;
        s.cboSizeType = unitSelector;
        s.toolbarSave = save;
        s.mnuFileSave = save;
        s.toolbarPrint = s.toolbarCopy = others;
        s.mnuFileNew = s.mnuFileSaveAs = s.mnuFileClose = s.mnuFilePrint = others;
        s.mnuEditCopy = s.mnuEditCopySummary = s.mnuEditCopyTotal = s.mnuEditCopyAll = others;
        s.mnuSummaryTotals = s.mnuSummaryClear = others;
        s.cmdTotal = s.cmdClearSummary = others;
        return s;
    }

    TEST(CommandState, FollowsEmptinessAndTheChangedFlag)
    {
        struct Case {
            const char* name;
            std::string text;
            bool changed;
            bool unitSelector;
            bool save;
            bool others;
        };
        const std::string entry = "/home\r\n      4 Kilobytes \r\n";
        const std::vector<Case> cases {
            { "empty, unchanged (start, after Clear)", "", false, true, false, false },
            // Changed but empty: the user deleted every character of a named document.
            { "empty, changed", "", true, true, false, false },
            { "entry, unchanged (just saved or opened)", entry, false, false, false, true },
            { "entry, changed", entry, true, false, true, true },
            { "one blank, unchanged", " ", false, false, false, true },
            { "blanks, changed", "   ", true, false, true, true },
            { "one line break, changed", "\r\n", true, false, true, true },
            { "line breaks, unchanged", "\r\n\r\n", false, false, false, true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(commandState(c.text, c.changed), allSet(c.unitSelector, c.save, c.others));
        }
    }

} // namespace
} // namespace dirvek
