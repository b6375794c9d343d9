// SPDX-License-Identifier: MIT
#include "core/summary/summary_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dirvek {
namespace {

    // Digits are grouped in threes with a comma, so 1234 prints as "1,234".
    const NumberFormat kFormat { ",", { 3 } };
    // SizePair::both gives the length and the size on disk the same value, here 1,234 Kilobytes,
    // so the entry reads the same under either measure.
    const FolderSize kHomeFolder { "/home/user", SizePair::both(1234 * 1024) };
    // The folder size line reads size, unit, path. The summary entry below puts the path on its
    // own line, followed by an indented size line with a trailing space.
    const std::string kHome = "1,234 Kilobytes /home/user";
    const std::string kHomeEntry = "/home/user\r\n      1,234 Kilobytes \r\n";
    const FolderSize kTmpFolder { "/tmp", SizePair::both(8 * 1024) };
    const std::string kTmp = "8 Kilobytes /tmp";
    const std::string kTmpEntry = "/tmp\r\n      8 Kilobytes \r\n";

    // Runs Add the way the main window does, counting the questions it asks.
    struct AddDriver {
        SummaryDocument document;
        // Passed to beginAdd as the state of the measuring switch; while it is false, Add stops
        // before it asks anything.
        bool measuring = true;
        // Counts only AskRepeat steps, whatever the answer given.
        int questions = 0;

        const std::string& summary() const { return document.text(); }

        // shown: the folder the folder size line shows before Add (none: an
        // empty line); measured: the folder and size after the new measurement.
        AddStep add(const std::optional<FolderSize>& shown, bool answer = false,
            const std::optional<FolderSize>& measured = {})
        {
            // Built in the document's current style, so it matches what lastAdded holds when the
            // same folder is added again.
            const std::string line = shown ? folderSizeLine(*shown, document.style(), kFormat) : "";
            const AddStep step = document.beginAdd(line, measuring);
            // With measuring off, Add ends here: no question is asked and finishAdd is not called.
            if (step == AddStep::MeasuringOff)
                return step;
            if (step == AddStep::AskRepeat) {
                ++questions;
                // answerRepeat returns whether to go on. With false, the entry is not written and
                // the state is left untouched.
                if (!document.answerRepeat(answer))
                    return step;
            }
            // The new measurement takes the place of the shown line when there is one. With
            // neither, finishAdd writes nothing.
            document.finishAdd(measured ? measured : shown, kFormat);
            return step;
        }
    };

    TEST(SummaryAdd, AppendsTheEntryAtTheVeryEndOfTheText)
    {
        struct Case {
            const char* name;
            std::string before;
            std::string after;
        };
        // The entry is always appended at the very end, and no line break is inserted before it,
        // not even after typed text or blank lines.
        const std::vector<Case> cases {
            { "empty summary", "", kHomeEntry },
            { "after an entry", kTmpEntry, kTmpEntry + kHomeEntry },
            // Typed text without a final line break is continued by the path.
            { "after typed text", kTmpEntry + "note: ", kTmpEntry + "note: " + kHomeEntry },
            { "after blank lines", "\r\n\r\n", "\r\n\r\n" + kHomeEntry },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SummaryDocument document;
            document.edit(c.before);
            // A first Add has nothing to repeat, so it proceeds whatever the text holds.
            ASSERT_EQ(document.beginAdd(kHome, true), AddStep::Proceed);
            EXPECT_TRUE(document.finishAdd(kHomeFolder, kFormat));
            EXPECT_EQ(document.text(), c.after);
            // lastAdded keeps the folder size line that was added, not the entry text.
            EXPECT_EQ(document.lastAdded(), kHome);
            EXPECT_TRUE(document.summaryChanged());
        }
    }

    TEST(SummaryAdd, TheEntryComesFromTheNewMeasurement)
    {
        AddDriver ui;
        // The line shows 1,200 Kilobytes, but the entry and lastAdded take 1,234 from the
        // measurement.
        ui.add(FolderSize { "/home/user", SizePair::both(1200 * 1024) }, false, kHomeFolder);
        EXPECT_EQ(ui.summary(), kHomeEntry);
        EXPECT_EQ(ui.document.lastAdded(), kHome);

        // Written in the summary's style, from the measure it counts.
        AddDriver onDisk;
        // The unit can be changed because the summary is still empty; unit 0 is Bytes.
        ASSERT_TRUE(onDisk.document.setUnit(0));
        onDisk.document.setMeasure(SizeMeasure::OnDisk);
        // The length is 10 and the size on disk is 8192; the on-disk measure picks 8192.
        onDisk.add(FolderSize { "/srv", { 10, 8192 } });
        EXPECT_EQ(onDisk.summary(), "/srv\r\n      8,192 Bytes on disk \r\n");
        EXPECT_EQ(onDisk.document.lastAdded(), "8,192 Bytes on disk /srv");
    }

    TEST(SummaryAdd, NoAnswerLeavesEverythingAsItWas)
    {
        AddDriver ui;
        ui.add(kHomeFolder);
        // saved clears the changed flag, so the test can show that a refused repeat does not set
        // it again.
        ui.document.saved("/home/user/disk.txt"); // saved: the flag is clear again
        ASSERT_FALSE(ui.document.summaryChanged());

        // The same line again asks the question; answering no leaves the text, lastAdded and the
        // flag exactly as they were.
        EXPECT_EQ(ui.add(kHomeFolder, false), AddStep::AskRepeat);
        EXPECT_EQ(ui.questions, 1);
        EXPECT_EQ(ui.summary(), kHomeEntry);
        EXPECT_EQ(ui.document.lastAdded(), kHome);
        EXPECT_FALSE(ui.document.summaryChanged());
        EXPECT_FALSE(ui.document.skipRepeatPrompt());

        // No does not silence the question: the next repeat asks again.
        ui.add(kHomeFolder, false);
        EXPECT_EQ(ui.questions, 2);
    }

    TEST(SummaryAdd, YesAddsAgainAndTheQuestionNeverComesBackEvenAfterClear)
    {
        AddDriver ui;
        ui.add(kHomeFolder);
        // Answering yes writes the entry a second time and sets skipRepeatPrompt.
        EXPECT_EQ(ui.add(kHomeFolder, true), AddStep::AskRepeat);
        EXPECT_EQ(ui.summary(), kHomeEntry + kHomeEntry);
        EXPECT_TRUE(ui.document.skipRepeatPrompt());

        ui.add(kHomeFolder);
        // clear keeps skipRepeatPrompt. The second /tmp Add below repeats the last one without
        // asking, so the total stays at one question.
        ui.document.clear();
        EXPECT_TRUE(ui.document.skipRepeatPrompt());
        ui.add(kTmpFolder);
        ui.add(kTmpFolder);
        EXPECT_EQ(ui.questions, 1);
        EXPECT_EQ(ui.summary(), kTmpEntry + kTmpEntry);
    }

    TEST(SummaryAdd, OnlyTheExactLastAddedLineOfANonEmptySummaryIsARepeat)
    {
        struct Case {
            const char* name;
            std::string summaryBefore; // the box's text before the second Add; kHomeEntry when unchanged
            std::string secondLine;
            AddStep step;
        };
        // A repeat is an exact match with lastAdded: it is case-sensitive, and a trailing blank
        // makes the line different. Typing after the entry does not matter. Only an empty summary
        // forgets the line; a summary that holds just a blank keeps it.
        const std::vector<Case> cases {
            { "same line", kHomeEntry, kHome, AddStep::AskRepeat },
            { "same line after typing", kHomeEntry + "x", kHome, AddStep::AskRepeat },
            { "another size", kHomeEntry, "1,235 Kilobytes /home/user", AddStep::Proceed },
            { "another unit", kHomeEntry, "1 Megabytes /home/user", AddStep::Proceed },
            { "another case", kHomeEntry, "1,234 Kilobytes /home/User", AddStep::Proceed },
            { "trailing blank", kHomeEntry, kHome + " ", AddStep::Proceed },
            // Emptied by Clear or by hand: strLastAdded is forgotten first.
            { "summary emptied", "", kHome, AddStep::Proceed },
            { "summary of blanks", " ", kHome, AddStep::AskRepeat },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SummaryDocument document;
            document.beginAdd(kHome, true);
            document.finishAdd(kHomeFolder, kFormat);
            // edit replaces the whole text, the way the summary box does.
            document.edit(c.summaryBefore);
            EXPECT_EQ(document.beginAdd(c.secondLine, true), c.step);
        }
    }

    TEST(SummaryAdd, EmptyingTheSummaryForgetsTheLastAddedLine)
    {
        AddDriver ui;
        ui.add(kHomeFolder);
        // The summary is empty at the next beginAdd, so the last added line is forgotten and no
        // question is asked.
        ui.document.clear();
        ui.add(kHomeFolder);
        EXPECT_EQ(ui.questions, 0);
        EXPECT_EQ(ui.summary(), kHomeEntry);

        ui.document.edit(""); // the user deletes everything by hand
        ui.add(kHomeFolder);
        EXPECT_EQ(ui.questions, 0);
    }

    TEST(SummaryAdd, MeasuringSwitchedOffIsCheckedFirstAndChangesNothing)
    {
        struct Case {
            const char* name;
            std::string summary;
            std::optional<FolderSize> shown; // the folder size line is empty while measuring is off
        };
        const std::vector<Case> cases {
            { "empty summary, empty line", "", std::nullopt },
            { "empty summary, stale line", "", kHomeFolder },
            { "summary holding the last entry, same line", kHomeEntry, kHomeFolder },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            AddDriver ui;
            ui.add(kHomeFolder);
            // Saving both before and after the edit leaves the flag clear, so any change made by
            // the switched-off Add would show.
            ui.document.saved("/home/user/disk.txt");
            ui.document.edit(c.summary);
            ui.document.saved("/home/user/disk.txt");
            ui.measuring = false;
            EXPECT_EQ(ui.add(c.shown, true), AddStep::MeasuringOff);
            EXPECT_EQ(ui.questions, 0);
            EXPECT_EQ(ui.summary(), c.summary);
            // lastAdded survives even an empty summary, because beginAdd returns MeasuringOff
            // before it looks at the text.
            EXPECT_EQ(ui.document.lastAdded(), kHome);
            EXPECT_FALSE(ui.document.summaryChanged());
            EXPECT_FALSE(ui.document.skipRepeatPrompt());
        }
    }

    TEST(SummaryAdd, NoFolderSizeGivesNoEntryAndChangesNothing)
    {
        {
            SummaryDocument document;
            // finishAdd works without a beginAdd before it; this puts /tmp in the summary as the
            // last added line.
            document.finishAdd(kTmpFolder, kFormat);
            document.saved("/home/user/disk.txt");
            // With no folder size it returns false and touches neither the text nor the flag.
            EXPECT_FALSE(document.finishAdd(std::nullopt, kFormat));
            EXPECT_EQ(document.text(), kTmpEntry);
            EXPECT_EQ(document.lastAdded(), kTmp);
            EXPECT_FALSE(document.summaryChanged());
        }
    }

    TEST(SummaryChangeRule, TypingMarksOnlyANamedDocumentAsChanged)
    {
        struct Case {
            const char* name;
            std::optional<std::string> file; // the file the document was saved to or opened from
            bool changedBefore;
            bool changedAfter;
        };
        const std::vector<Case> cases {
            { "unnamed, unchanged", std::nullopt, false, false },
            { "unnamed, changed by Add", std::nullopt, true, true },
            { "named, unchanged", "/home/user/disk.txt", false, true },
            { "named, changed", "/home/user/disk.txt", true, true },
            // Only the exact caption "Summary" means unnamed.
            { "named like the caption in lower case", "summary", false, true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SummaryDocument document;
            if (c.file)
                document.open(kTmpEntry, *c.file, {});
            // appendEntries sets the changed flag even on an unnamed document.
            if (c.changedBefore)
                document.appendEntries(kHomeEntry);
            ASSERT_EQ(document.summaryChanged(), c.changedBefore);
            // Typing sets the flag only on a named document; an unnamed document that was
            // unchanged stays unchanged.
            document.edit(document.text() + "typed");
            EXPECT_EQ(document.summaryChanged(), c.changedAfter);
            EXPECT_EQ(document.isNamed(), c.file.has_value());
        }
    }

    TEST(SummaryClear, EmptiesTheTextAndDropsTheNameWithTheFlagLeftClear)
    {
        AddDriver ui;
        ui.add(kHomeFolder);
        ui.document.saved("/home/user/disk.txt");
        // The typed text sets the flag because the document was named by the save.
        ui.document.edit(ui.summary() + "typed");
        ASSERT_TRUE(ui.document.summaryChanged());

        ui.document.clear();
        EXPECT_EQ(ui.summary(), "");
        // Clearing also drops the file name, so the document is unnamed again.
        EXPECT_EQ(ui.document.name(), kUnnamedSummary);
        EXPECT_FALSE(ui.document.isNamed());
        EXPECT_FALSE(ui.document.summaryChanged());
        // Clear leaves the Add memory to Add: only an empty summary at the next Add forgets it.
        EXPECT_EQ(ui.document.lastAdded(), kHome);
    }

    TEST(SummaryFileDialogs, StartInTheDocumentsFolderOrThatOfTheFileLastOpenedOrSaved)
    {
        struct Case {
            const char* name;
            std::vector<std::string> attached; // the files opened or saved, in order
            bool clearedAfter;
            std::string folder;
        };
        // The start folder is the folder of the last file saved, and clear keeps it. It is empty
        // before any file, and a root keeps its trailing separator. Backslash paths are split the
        // same way.
        const std::vector<Case> cases {
            { "nothing yet", {}, false, "" },
            { "the document's file", { "/home/j/a.txt" }, false, "/home/j" },
            { "the last of several", { "/home/j/a.txt", "/srv/reports/b.txt" }, false, "/srv/reports" },
            { "cleared since", { "/home/j/a.txt", "/srv/reports/b.txt" }, true, "/srv/reports" },
            { "a file at the root", { "/notes.txt" }, false, "/" },
            { "Windows", { "C:\\Users\\j\\a.txt" }, true, "C:\\Users\\j" },
            { "a Windows drive's root", { "C:\\a.txt" }, false, "C:\\" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SummaryDocument document;
            for (const std::string& file : c.attached)
                document.saved(file);
            if (c.clearedAfter)
                document.clear();
            EXPECT_EQ(document.fileDialogFolder(), c.folder);
        }
    }

    TEST(SummaryListener, IsToldOnceAfterEachChangeWithTheChangeComplete)
    {
        struct Case {
            const char* name;
            std::function<void(SummaryDocument&)> change;
            int calls;
        };
        const std::vector<Case> cases {
            { "an edit", [](SummaryDocument& d) { d.edit(d.text() + "x"); }, 1 },
            { "an edit that changes nothing", [](SummaryDocument& d) { d.edit(d.text()); }, 0 },
            { "clear", [](SummaryDocument& d) { d.clear(); }, 1 },
            { "open", [](SummaryDocument& d) { d.open(kHomeEntry, "/srv/b.txt", {}); }, 1 },
            { "saved", [](SummaryDocument& d) { d.saved("/srv/b.txt"); }, 1 },
            { "entries appended", [](SummaryDocument& d) { d.appendEntries(kHomeEntry); }, 1 },
            { "no entries appended", [](SummaryDocument& d) { d.appendEntries(""); }, 0 },
            { "an Add", [](SummaryDocument& d) { d.finishAdd(kHomeFolder, kFormat); }, 1 },
            { "an Add without entry", [](SummaryDocument& d) { d.finishAdd(std::nullopt, kFormat); }, 0 },
            { "the first Add steps",
                [](SummaryDocument& d) { d.answerRepeat(d.beginAdd(kTmp, true) == AddStep::AskRepeat); }, 0 },
            { "drive lines", [](SummaryDocument& d) { d.setDriveLines({}); }, 1 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SummaryDocument document;
            // The listener is set after open, so open's own notice is not counted in the cases.
            document.open(kTmpEntry, "/home/j/a.txt", {});
            int calls = 0;
            // What the listener sees is the state after the change, whole:
            // the caption and the command state it shows agree with the text.
            document.setListener([&](StyleChange) {
                ++calls;
                // If a notice arrived before the flag was updated, these checks would fail inside
                // the listener.
                EXPECT_EQ(document.commandState().save, document.summaryChanged());
                EXPECT_EQ(document.isNamed(), document.name() != kUnnamedSummary);
            });
            c.change(document);
            EXPECT_EQ(calls, c.calls);
        }
    }

    TEST(SummaryListener, OpenAndClearLeaveTheFlagClearAndSavedKeepsTheText)
    {
        SummaryDocument document;
        document.appendEntries(kHomeEntry);
        // open replaces text that was appended and not saved, and it clears the flag.
        document.open(kTmpEntry, "/srv/a.txt", {});
        EXPECT_EQ(document.text(), kTmpEntry);
        EXPECT_EQ(document.name(), "/srv/a.txt");
        EXPECT_FALSE(document.summaryChanged());
        EXPECT_FALSE(document.hasUnsavedWork());

        // hasUnsavedWork follows the changed flag here: the edit sets it and saving to a new file
        // clears it without touching the text.
        document.edit(kTmpEntry + kHomeEntry);
        EXPECT_TRUE(document.hasUnsavedWork());
        document.saved("/srv/b.txt");
        EXPECT_EQ(document.text(), kTmpEntry + kHomeEntry);
        EXPECT_FALSE(document.hasUnsavedWork());
    }

    // The style a summary writes its sizes in: the unit changes only while
    // the summary is empty, open() takes a file's unit and measure at once,
    // and clearing keeps both. The listener hears which of the two changed.
    TEST(SummaryStyle, FollowsTheSummaryItBelongsTo)
    {
        using Action = std::function<bool(SummaryDocument&)>;
        // Returns whether setUnit accepted the new unit.
        const auto setUnit = [](int unit) { return [unit](SummaryDocument& d) { return d.setUnit(unit); }; };
        // open cannot be refused, so this action always reports true.
        const auto open = [](std::string text, SizeStyle style) {
            return [text, style](SummaryDocument& d) {
                d.open(text, "/srv/week.txt", style);
                return true;
            };
        };
        const Action typed = [](SummaryDocument& d) {
            d.edit("notes");
            return true;
        };
        const Action cleared = [](SummaryDocument& d) {
            d.clear();
            return true;
        };
        const Action onDisk = [](SummaryDocument& d) {
            d.setMeasure(SizeMeasure::OnDisk);
            return true;
        };
        // A default-constructed style is the one a new document starts in.
        const SizeStyle start;
        // Unit index 2 with the on-disk measure.
        const SizeStyle megabytesOnDisk { 2, SizeMeasure::OnDisk };
        struct Case {
            const char* name;
            std::vector<Action> before; // brings the document to the state the case starts in
            Action act;
            bool accepted;
            SizeStyle after;
            StyleChange told; // what the act's last notice said; none when nothing changed
            bool toldAtAll;
        };
        // The StyleChange flags read {unit, measure}. Setting the same unit again is accepted with
        // no notice. An open or clear that keeps the style still notifies, with both flags false.
        // A unit is refused whenever the text is not empty, whether it holds typed notes or
        // entries.
        const std::vector<Case> cases {
            { "a unit on an empty summary", {}, setUnit(3), true, { 3, SizeMeasure::Length }, { true, false },
                true },
            { "a unit on an empty summary of a file", { open("", megabytesOnDisk) }, setUnit(0), true,
                { 0, SizeMeasure::OnDisk }, { true, false }, true },
            { "the same unit again", {}, setUnit(start.unitIndex), true, start, {}, false },
            { "a unit refused while the summary holds typed text", { typed }, setUnit(3), false, start, {},
                false },
            { "a unit refused while the summary holds entries", { open(kTmpEntry, megabytesOnDisk) },
                setUnit(0), false, megabytesOnDisk, {}, false },
            { "open sets the unit and the measure at once", {}, open(kTmpEntry, megabytesOnDisk), true,
                megabytesOnDisk, { true, true }, true },
            { "open in the style in force", {}, open(kTmpEntry, start), true, start, {}, true },
            { "open of another unit only", {}, open(kTmpEntry, { 0, SizeMeasure::Length }), true,
                { 0, SizeMeasure::Length }, { true, false }, true },
            { "clear keeps both", { open(kTmpEntry, megabytesOnDisk) }, cleared, true, megabytesOnDisk, {},
                true },
            { "a measure on an empty summary", {}, onDisk, true, { start.unitIndex, SizeMeasure::OnDisk },
                { false, true }, true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SummaryDocument document;
            for (const Action& step : c.before)
                step(document);
            std::vector<StyleChange> notices;
            // The listener is attached only after the setup steps, so only the act's notices are
            // collected.
            document.setListener([&](StyleChange change) { notices.push_back(change); });
            EXPECT_EQ(c.act(document), c.accepted);
            EXPECT_EQ(document.style(), c.after);
            // The last notice is the one checked, since an act may notify more than once.
            ASSERT_EQ(!notices.empty(), c.toldAtAll);
            if (!notices.empty()) {
                EXPECT_EQ(notices.back().unit, c.told.unit);
                EXPECT_EQ(notices.back().measure, c.told.measure);
            }
        }
    }

} // namespace
} // namespace dirvek
