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
    *os << "{chooseUnit=" << s.chooseUnit << " chooseMeasure=" << s.chooseMeasure
        << " newSummary=" << s.newSummary << " save=" << s.save << " saveAs=" << s.saveAs
        << " print=" << s.print << " copySelection=" << s.copySelection << " copySummary=" << s.copySummary
        << " copyTotals=" << s.copyTotals << " copyAll=" << s.copyAll << " showTotals=" << s.showTotals
        << " compare=" << s.compare << " showMap=" << s.showMap << " clearSummary=" << s.clearSummary << "}";
}

namespace {

    // A whole row of the table: the unit's choice, Save, and every other
    // command on the summary; the measure and the map can always be chosen.
    CommandState allSet(bool unitSelector, bool save, bool others)
    {
        CommandState s;
        s.chooseUnit = unitSelector;
        s.chooseMeasure = true;
        s.save = save;
        s.newSummary = s.saveAs = s.print = others;
        s.copySelection = s.copySummary = s.copyTotals = s.copyAll = others;
        s.showTotals = s.compare = s.clearSummary = others;
        s.showMap = true;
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
