// SPDX-License-Identifier: MIT
#include "core/folder_size_line.h"
#include "core/units.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dirvek {
namespace {

TEST(SummaryEntry, CutFromTheFolderSizeLineInEveryUnit)
{
    struct Case {
        int unit;
        const char* path;
        const char* sizeLine;
    };
    const std::uint64_t bytes = 5ULL * 1099511627776ULL; // 5 Terabytes
    const std::vector<Case> cases{
        {0, "/home/user", "      5,497,558,138,880 Bytes "},
        {1, "/home/user", "      5,368,709,120 Kilobytes "},
        {2, "/home/user", "      5,242,880 Megabytes "},
        {3, "/home/user", "      5,120 Gigabytes "},
        {4, "/home/user", "      5 Terabytes "},
        // Only the first "ytes" ends the unit; those in the path stay in it.
        {0, "/srv/Bytes/Kilobytes", "      5,497,558,138,880 Bytes "},
        {4, "/srv/ytes", "      5 Terabytes "},
        {1, "C:\\Old Bytes", "      5,368,709,120 Kilobytes "},
        {2, "/srv/name with  two blanks ", "      5,242,880 Megabytes "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(unitAt(c.unit).name) + " " + c.path);
        const std::optional<SummaryEntry> entry = cutSummaryEntry(folderSizeLine(bytes, c.unit, c.path, {}));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->pathLine, c.path);
        EXPECT_EQ(entry->sizeLine, c.sizeLine);
        EXPECT_EQ(entry->text(), std::string(c.path) + "\r\n" + c.sizeLine + "\r\n");
    }
}

TEST(SummaryEntry, NoEntryFromALineWithoutAUnit)
{
    // The folder size line is empty while measuring is switched off; the
    // others are what a user could leave after editing the line by hand.
    for (const char* line : {"", "/home/user", "12 Kilobyte /home", "12 Kilobytes"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(cutSummaryEntry(line), std::nullopt);
    }
}

} // namespace
} // namespace dirvek
