// SPDX-License-Identifier: MIT
// The drive list of the wine prefix the test script made: its drives, their
// types and their sizes, and a drive that does not answer.
#include "platform/volumes.h"
#include "tests/platform/win32/windows_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace dirvek::test {
namespace {

    using namespace platform;
    using namespace std::chrono_literals;

    // "c:=2 e:=4": the drives the script gave the prefix, with their types.
    std::map<std::string, int> expectedDrives()
    {
        // Splits on whitespace, then each word at its first '='; "e:=4" maps "e:" to 4.
        std::map<std::string, int> drives;
        std::istringstream words(fixtureSetting("DIRVEK_DRIVES"));
        for (std::string word; words >> word;)
            drives[word.substr(0, word.find('='))] = std::stoi(word.substr(word.find('=') + 1));
        return drives;
    }

    TEST(Drives, TheListHoldsThePrefixDrivesWithTheirTypes)
    {
        const auto drives = listDrives();
        ASSERT_TRUE(drives.ok()) << drives.error().description;
        std::map<std::string, int> listed;
        for (const Drive& drive : *drives) {
            SCOPED_TRACE(drive.name);
            listed[drive.name] = drive.type;
            ASSERT_EQ(drive.name.size(), 2u);
            // The root is the name's letter upper-cased, followed by ":\"; "c:" gives "C:\".
            EXPECT_EQ(drive.root, (std::string { static_cast<char>(drive.name[0] - 'a' + 'A'), ':', '\\' }));
            // Only network drives may be flagged as possibly hanging.
            EXPECT_EQ(drive.mayHang, drive.type == static_cast<int>(DriveType::Network));
        }
        EXPECT_EQ(listed, expectedDrives());
    }

    TEST(Drives, SpaceOfEachDriveWithAMediumAndAFailureForOneWithout)
    {
        const auto drives = listDrives();
        ASSERT_TRUE(drives.ok()) << drives.error().description;
        for (const Drive& drive : *drives) {
            SCOPED_TRACE(drive.name);
            const auto space = driveSpace(drive);
            if (drive.type == static_cast<int>(DriveType::CdRom)) {
                // The script left the CD-ROM drive without a medium: listed, but its space cannot be read.
                ASSERT_FALSE(space.ok());
                // Only the message's prefix is checked; the text after "Windows error " is not.
                EXPECT_NE(space.error().description.find(
                              "(reading the space of " + drive.root + "; Windows error "),
                    std::string::npos)
                    << space.error().description;
                continue;
            }
            ASSERT_TRUE(space.ok()) << space.error().description;
            EXPECT_GT(space->total, 0u);
            // Checked as an upper bound only, not as equality.
            EXPECT_LE(space->used + space->free, space->total);
            if (drive.name == "z:") { // the host's root, whose size the script read with df
                EXPECT_EQ(space->total, std::stoull(fixtureSetting("DIRVEK_ROOT_BYTES")));
            }
        }
    }

    TEST(Drives, ANetworkDriveThatDoesNotAnswerFailsInTimeAndIsNotAskedAgain)
    {
        // Held by shared_ptr so they live as long as any copy of the fake query, even past this
        // scope.
        auto release = std::make_shared<std::atomic<bool>>(false);
        auto asked = std::make_shared<std::atomic<int>>(0);
        // The fake counts each call and blocks until release is set, acting as a drive that never
        // answers.
        setSpaceQueryForTesting([release, asked](const std::string&, SpaceFigures&) {
            ++*asked;
            while (!*release)
                std::this_thread::sleep_for(5ms);
            return 0;
        });
        const Drive share { "n:", "N:\\", static_cast<int>(DriveType::Network), true };
        const auto started = std::chrono::steady_clock::now();
        // Two 100 ms checks of the same drive; asked staying at 1 below shows the second one
        // failed without querying again.
        const auto first = checkAnswering(share, 100ms);
        const auto second = checkAnswering(share, 100ms);
        const auto waited = std::chrono::steady_clock::now() - started;
        *release = true;
        setSpaceQueryForTesting(nullptr);

        ASSERT_FALSE(first.ok());
        EXPECT_EQ(first.error().code, ETIMEDOUT);
        EXPECT_NE(first.error().description.find("N:\\"), std::string::npos) << first.error().description;
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error().code, ETIMEDOUT);
        EXPECT_EQ(*asked, 1);
        // Two seconds is far above the 200 ms the two timeouts add up to.
        EXPECT_LT(waited, 2s);
    }

    TEST(Drives, CurrentDirectoryIsAnAbsoluteWindowsPath)
    {
        const std::string current = currentDirectory();
        ASSERT_GE(current.size(), 3u);
        // For example "C:\work": a drive letter, then a colon and a backslash.
        EXPECT_EQ(current.substr(1, 2), ":\\") << current;
    }

} // namespace
} // namespace dirvek::test
