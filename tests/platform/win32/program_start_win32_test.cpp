// SPDX-License-Identifier: MIT
// The registry as GetKeyValue reads it, and starting a program without a
// shell, on the values and the program the test script put in place.
#include "core/help/system_info.h"
#include "platform/program_start.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "tests/platform/win32/windows_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <windows.h>

namespace dirvek::test {
namespace {

    using namespace platform;
    using namespace std::chrono_literals;

    // Gives the registry held by the host of system programs, and records a test failure when the
    // host has none.
    Registry& registry()
    {
        Registry* registry = systemProgramHost().registry();
        EXPECT_NE(registry, nullptr);
        return *registry;
    }

    // Every read goes to the machine root under the key the test script created; only the value
    // name and the expected outcome change between cases.
    TEST(Registry, GetKeyValueReadsTextAndNumbersAndLeavesOtherTypesAlone)
    {
        const std::string key = fixtureSetting("DIRVEK_REG_KEY");
        struct Case {
            const char* value;
            std::string expected; // KeyVal afterwards, from "before"
            bool found;
        };
        const std::vector<Case> cases {
            { "Text", fixtureSetting("DIRVEK_REG_TEXT"), true },
            { "Number", fixtureSetting("DIRVEK_REG_NUMBER"), true },
            { "Expandable", "before", true }, // REG_EXPAND_SZ: read, but not turned into text
            { "Absent", "", false },
        };
        for (const Case& item : cases) {
            SCOPED_TRACE(item.value);
            // Primed with "before" so each outcome shows: a text or number replaces it, a value
            // that is found but not converted leaves it unchanged, and an absent value clears it.
            std::string keyValue = "before";
            const Result<bool> read
                = GetKeyValue(registry(), RegistryRoot::LocalMachine, key, item.value, keyValue);
            ASSERT_TRUE(read.ok()) << read.error().description;
            EXPECT_EQ(*read, item.found);
            EXPECT_EQ(keyValue, item.expected);
        }
        std::string keyValue = "before";
        // A key that does not exist is not an error: the read succeeds with false and the output
        // is cleared, as for an absent value.
        const Result<bool> missingKey
            = GetKeyValue(registry(), RegistryRoot::LocalMachine, key + "\\Missing", "Text", keyValue);
        ASSERT_TRUE(missingKey.ok());
        EXPECT_FALSE(*missingKey);
        EXPECT_EQ(keyValue, "");
    }

    // Takes the test executable's full path from GetModuleFileNameW and cuts it at the last
    // backslash; the probe program is looked for in that folder.
    std::string moduleFolder()
    {
        wchar_t path[MAX_PATH * 4];
        const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
        const std::wstring self(path, length);
        return toUtf8(self.substr(0, self.find_last_of(L'\\')));
    }

    // Runs start with DIRVEK_START_MARKER naming a file in folder, and returns
    // the command line the probe wrote there; empty when it did not run in time.
    std::string commandLineOfStart(const TempFolder& folder, const std::function<bool()>& start)
    {
        // The variable is set in this process only for the call to start, so the probe started
        // then can find the marker name and later starts do not get it.
        const std::string marker = folder / "started.txt";
        ::SetEnvironmentVariableW(L"DIRVEK_START_MARKER", toWide(marker).c_str());
        const bool started = start();
        ::SetEnvironmentVariableW(L"DIRVEK_START_MARKER", nullptr);
        EXPECT_TRUE(started);
        // Polls at most 300 times, 50 ms apart, about 15 seconds. The probe moves a finished file
        // into place, so once the name exists its contents are whole. They are UTF-16, so the byte
        // count is halved to get the wchar_t count.
        for (int wait = 0; started && wait < 300; ++wait) {
            if (::GetFileAttributesW(systemPath(marker).c_str()) != INVALID_FILE_ATTRIBUTES) {
                const std::string bytes = fileBytes(marker);
                return toUtf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2));
            }
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    TEST(ProgramStart, AProgramInAFolderWithBlanksStartsWithItsQuotedPathAlone)
    {
        TempFolder root;
        makeFolder(root / "a folder with blanks");
        const std::string program = root / "a folder with blanks\\start probe.exe";
        // The probe is built beside the test executable. The TRUE argument makes the copy fail if
        // the target exists, and GetLastError is printed when it does.
        ASSERT_TRUE(::CopyFileW(
            toWide(moduleFolder() + "\\dirvek_start_probe.exe").c_str(), toWide(program).c_str(), TRUE))
            << ::GetLastError();
        // The blanks in both the folder and the file name must stay inside one quoted argument,
        // with nothing after it.
        EXPECT_EQ(
            commandLineOfStart(root, [&] { return startProgram(program).ok(); }), "\"" + program + "\"");
    }

    TEST(ProgramStart, SystemInformationStartsFromThePathInTheRegistry)
    {
        // The script named the probe as the system information tool in the prefix's registry.
        TempFolder root;
        const std::string commandLine
            = commandLineOfStart(root, [] { return StartSysInfo(systemProgramHost()); });
        // The expected line is the quoted probe path the script stored in the registry, so the
        // tool's location must come from there.
        EXPECT_EQ(commandLine, "\"" + fixtureSetting("DIRVEK_SYSINFO_PROGRAM") + "\"");
    }

    TEST(ProgramStart, WhatCannotStartFailsWithItsErrorNumber)
    {
        TempFolder root;
        writeFile(root / "not a program.exe", 10);
        struct Case {
            std::string path;
            int error;
        };
        // A missing file, an empty path and a name holding a quote all fail with ENOENT. The
        // 10-byte file of 'x' characters is not a program and fails with ENOEXEC.
        for (const Case& item : { Case { root / "missing.exe", ENOENT }, Case { "", ENOENT },
                 Case { root / "quote\"d.exe", ENOENT }, Case { root / "not a program.exe", ENOEXEC } }) {
            SCOPED_TRACE(item.path);
            const auto started = startProgram(item.path);
            ASSERT_FALSE(started.ok());
            EXPECT_EQ(started.error().code, item.error);
            // An empty path leaves just "(starting" in the description, so the space goes in only
            // when there is a path to name.
            const std::string named = item.path.empty() ? "" : " " + item.path;
            EXPECT_NE(started.error().description.find("(starting" + named), std::string::npos)
                << started.error().description;
        }
    }

    TEST(ProgramStart, ProgramsAreFoundInAbsoluteFoldersOfTheSearchPathOnly)
    {
        TempFolder root;
        makeFolder(root / "bin");
        writeFile(root / "bin\\tool.exe", 1);
        makeFolder(root / "bin\\folder.exe");
        const std::string bin = root / "bin";
        struct Case {
            std::string name;
            std::string searchPath;
            std::optional<std::string> found;
        };
        // A bare name gains ".exe", a missing folder is passed over, and a trailing backslash is
        // accepted. Relative and empty entries are skipped, a folder named like a program is not a
        // program, a name with its own folder part is not searched for, and an empty name finds
        // nothing.
        const std::vector<Case> cases {
            { "tool", "C:\\nowhere;" + bin, bin + "\\tool.exe" },
            { "tool.exe", bin + "\\", bin + "\\tool.exe" },
            { "tool", "bin;;relative\\bin", std::nullopt },
            { "folder.exe", bin, std::nullopt },
            { "bin\\tool.exe", root.path(), std::nullopt },
            { "", bin, std::nullopt },
        };
        for (const Case& item : cases) {
            SCOPED_TRACE(item.name + " on " + item.searchPath);
            EXPECT_EQ(findProgramOnPath(item.name, item.searchPath), item.found);
        }
        // fileExists is true for a folder as well, unlike findProgramOnPath, which rejected
        // "folder.exe".
        EXPECT_TRUE(fileExists(bin + "\\tool.exe"));
        EXPECT_TRUE(fileExists(bin));
        EXPECT_FALSE(fileExists(bin + "\\missing.exe"));
    }

} // namespace
} // namespace dirvek::test
