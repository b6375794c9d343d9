// SPDX-License-Identifier: MIT
#include "core/measure/measurement_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dirvek;

TEST(MeasurementNote, TheNoteAndTheAddQuestionFollowWhatTheMeasurementLeftOut)
{
    // unreadable, cancelled and firstUnreadable fill the measurement, and the two strings are what
    // the note and the question must say; an empty string means nothing is said.
    struct Case {
        const char* name;
        std::uint64_t unreadable;
        bool cancelled;
        std::string firstUnreadable;
        NumberFormat format;
        std::string incompleteNote;
        std::string addQuestion;
    };
    const NumberFormat english { ",", { 3 } };
    // Cancelled wins over unreadable folders: both strings stay empty. One folder is named with
    // "folder ... could not be read: path", and two or more with "folders ... the first: path".
    const std::vector<Case> cases {
        { "complete", 0, false, "", english, "", "" },
        { "cancelled", 0, true, "", english, "", "" },
        // The bytes of a cancelled measurement mean nothing, so neither do its unreadable folders.
        { "cancelled after unreadable folders", 3, true, "/srv/data/secret", english, "", "" },
        { "one folder left out", 1, false, "/srv/data/secret", english,
            "Size incomplete: 1 folder could not be read: /srv/data/secret",
            "The size of this folder is incomplete: 1 folder below it could not be read: /srv/data/secret. "
            "Add it to the summary anyway?" },
        { "two folders left out", 2, false, "/srv/data/secret", english,
            "Size incomplete: 2 folders could not be read, the first: /srv/data/secret",
            "The size of this folder is incomplete: 2 folders below it could not be read, the first: "
            "/srv/data/secret. Add it to the summary anyway?" },
        { "many folders, Indian English grouping", 1234567, false, "/srv/data/secret", { ",", { 3, 2 } },
            "Size incomplete: 12,34,567 folders could not be read, the first: /srv/data/secret",
            "The size of this folder is incomplete: 12,34,567 folders below it could not be read, the first: "
            "/srv/data/secret. Add it to the summary anyway?" },
        { "control characters in the path", 1, false, "/srv/data/new\nfolder\t1", english,
            "Size incomplete: 1 folder could not be read: /srv/data/new?folder?1",
            "The size of this folder is incomplete: 1 folder below it could not be read: "
            "/srv/data/new?folder?1. Add it to the summary anyway?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The measured length is not zero, yet neither string mentions a size.
        Measurement m;
        m.size.length = 4096;
        m.unreadableFolders = c.unreadable;
        m.cancelled = c.cancelled;
        m.firstUnreadable = c.firstUnreadable;
        // The note and the question agree in count, grouping and path, and both turn line breaks
        // and tabs into "?".
        EXPECT_EQ(incompleteSizeNote(m, c.format), c.incompleteNote);
        EXPECT_EQ(incompleteAddQuestion(m, c.format), c.addQuestion);
    }
}

TEST(MeasurementNote, TheCancelledNoteNamesTheMeasuredFolder)
{
    EXPECT_EQ(
        cancelledMeasurementNote("/srv/data"), "Measurement cancelled: the size of /srv/data is unknown.");
    // A line break and a tab in the path both become "?", and the spaces stay.
    EXPECT_EQ(cancelledMeasurementNote("/srv/two\nlines\tand a tab"),
        "Measurement cancelled: the size of /srv/two?lines?and a tab is unknown.");
}
