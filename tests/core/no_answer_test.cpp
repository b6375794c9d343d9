// SPDX-License-Identifier: MIT
#include "core/measure/no_answer.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace dirvek;

// Only the code decides: the same text with any other code, zero included, is not a no-answer.
TEST(NoAnswer, OnlyATimeOutIsAFolderThatDidNotAnswer)
{
    EXPECT_TRUE(isNoAnswer(Error { ETIMEDOUT, "Connection timed out (folder did not answer: /mnt/x)" }));
    for (const int other : { 0, EACCES, ENOENT, EIO, ENOTCONN, ECANCELED })
        EXPECT_FALSE(isNoAnswer(Error { other, "Connection timed out" })) << other;
}

// The two sentences are joined by CR LF, and the second is the constant the caller passes, so one
// message text serves each place.
TEST(NoAnswer, TheMessageNamesThePlaceAndWhatTheWindowShowsInstead)
{
    EXPECT_EQ(folderNoAnswerMessage("/mnt/share/stuck", kFolderListStays),
        "The folder /mnt/share/stuck did not answer within the time limit.\r\n"
        "The folder list stays where it was.");
    EXPECT_EQ(driveNoAnswerMessage("/mnt/share", kDriveLineWithoutSizes),
        "The drive /mnt/share did not answer within the time limit.\r\n"
        "Its line in the Drive Summary shows no sizes.");
    // A name with a line break in it shows as one line.
    EXPECT_EQ(folderNoAnswerMessage("/mnt/a\nb", kNoFolderMap),
        "The folder /mnt/a?b did not answer within the time limit.\r\nNo folder map is shown.");
}
