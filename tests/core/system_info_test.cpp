// SPDX-License-Identifier: MIT
#include "core/help/system_info.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dirvek {
namespace {

    // Registry type code that is neither kRegSz nor kRegDword. The cases use it to show two
    // things: GetKeyValue leaves KeyVal as it was for such a value, and StartSysInfo then tries to
    // start an empty path.
    constexpr std::uint32_t kRegExpandSz = 2;

    // Wraps text as a string value the way the registry stores one, with its terminating NUL
    // appended: text("ab") gives type kRegSz and the three bytes a, b, NUL.
    RegistryValue text(std::string s)
    {
        s += '\0';
        return { kRegSz, std::move(s) };
    }

    using Key = std::pair<std::string, std::string>;

    // Answers from the values map, keyed by key path and value name. It logs every lookup in
    // reads, found or not, so the tests can check which locations were read, in what order, and
    // that no read followed a stop.
    class FakeRegistry : public Registry {
    public:
        std::map<Key, RegistryValue> values;
        std::vector<Key> reads;

        std::optional<RegistryValue> readValue(
            RegistryRoot root, std::string_view keyPath, std::string_view valueName) override
        {
            // Every lookup in these tests goes to the local machine root; another root fails the
            // running test, but the lookup still goes on.
            EXPECT_EQ(root, RegistryRoot::LocalMachine);
            const Key key { std::string(keyPath), std::string(valueName) };
            reads.push_back(key);
            const auto found = values.find(key);
            if (found == values.end())
                return std::nullopt;
            return found->second;
        }
    };

    // Host whose registry, files, programs on the search path and refused starts all come from its
    // public fields. With registryInForce left null the host has no registry; the last test does
    // this and expects a tool from onPath to start.
    class FakeHost : public ProgramHost {
    public:
        Registry* registryInForce = nullptr;
        std::set<std::string> files;
        std::map<std::string, std::string> onPath; // program name -> full path
        std::set<std::string> refusing; // paths that fail to start
        std::vector<std::string> starts; // every start tried, in order

        Registry* registry() override { return registryInForce; }
        bool fileExists(const std::string& path) override { return files.count(path) != 0; }
        std::optional<std::string> findProgram(std::string_view name) override
        {
            const auto found = onPath.find(std::string(name));
            if (found == onPath.end())
                return std::nullopt;
            return found->second;
        }
        Result<Done> startProgram(const std::string& path) override
        {
            starts.push_back(path);
            // An empty path fails, so a case that ends up starting "" reports false while still
            // showing the attempt in starts.
            if (path.empty() || refusing.count(path) != 0)
                return Error { 2, "cannot start " + path };
            return Done {};
        }
    };

    // The first location read in every case. Its value is the full path of the tool, which is
    // started as it stands without a file test.
    const Key kPathLocation { "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH" };
    // Read only when the first location has no value. Its value is a folder, and the program
    // tested and started is that folder with \MSINFO32.EXE appended, as inFolder shows.
    const Key kFolderLocation { "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO" };

    TEST(SysInfoGetKeyValue, ValuesBecomeTextByTheirType)
    {
        struct Case {
            const char* name;
            std::optional<RegistryValue> stored;
            Result<bool> expected;
            std::string keyVal; // KeyVal afterwards; it holds "before" on entry
        };
        // A string of kRegistryValueBuffer characters. With its first character dropped and a NUL
        // added, it just fits the buffer and reads back whole. Stored in full with no NUL, it
        // leaves no room for an end, and the read fails with KeyVal untouched.
        const std::string full(kRegistryValueBuffer, 'x');
        // Dword cases are four little-endian bytes: 05 01 00 00 gives 5 + 1 × 256 = 261, and four
        // 0xff bytes give 4294967295. A string is cut at its first NUL. A missing value makes the
        // result false and empties KeyVal.
        const std::vector<Case> cases {
            { "string", text("C:\\Program Files\\msinfo32.exe"), true, "C:\\Program Files\\msinfo32.exe" },
            { "string cut at its first NUL", RegistryValue { kRegSz, std::string("ab\0cd", 5) }, true, "ab" },
            { "string stored without NUL", RegistryValue { kRegSz, "abc" }, true, "abc" },
            { "empty string", text(""), true, "" },
            { "string filling the buffer but its last character", text(full.substr(1)), true,
                full.substr(1) },
            { "string filling the whole buffer without NUL", RegistryValue { kRegSz, full }, Error {},
                "before" },
            { "number 261", RegistryValue { kRegDword, std::string("\x05\x01\x00\x00", 4) }, true, "261" },
            { "largest number", RegistryValue { kRegDword, "\xff\xff\xff\xff" }, true, "4294967295" },
            { "number zero", RegistryValue { kRegDword, std::string(4, '\0') }, true, "0" },
            { "expandable string keeps the old content", RegistryValue { kRegExpandSz, "%windir%\0" }, true,
                "before" },
            { "missing value empties KeyVal", std::nullopt, false, "" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FakeRegistry registry;
            if (c.stored)
                registry.values[{ "K", "V" }] = *c.stored;
            // KeyVal starts as "before" so each case shows whether the call overwrote it, emptied
            // it or left it.
            std::string keyVal = "before";
            const Result<bool> read = GetKeyValue(registry, RegistryRoot::LocalMachine, "K", "V", keyVal);
            // Success must match first; only a successful Result holds a bool, so the value is
            // compared just then.
            ASSERT_EQ(read.ok(), c.expected.ok());
            if (read) {
                EXPECT_EQ(*read, *c.expected);
            }
            EXPECT_EQ(keyVal, c.keyVal);
            // Each case reads exactly once, at the key and value asked for.
            EXPECT_EQ(registry.reads, (std::vector<Key> { { "K", "V" } }));
        }
    }

    TEST(SysInfoStart, TheRegistryNamesTheToolToStart)
    {
        struct Case {
            const char* name;
            std::map<Key, RegistryValue> values;
            std::set<std::string> files;
            std::set<std::string> refusing;
            bool started;
            std::vector<std::string> starts;
            std::vector<Key> reads;
        };
        const std::string tool = "C:\\Program Files\\Common Files\\msinfo32.exe";
        const std::string folder = "C:\\Tools";
        const std::string inFolder = "C:\\Tools\\MSINFO32.EXE";
        // Trace of the third case: the first location names tool, and the host refuses it.
        // StartSysInfo returns false after one start and never reads the folder location, though
        // inFolder exists. A first value with no end within the buffer stops the search the same
        // way.
        const std::vector<Case> cases {
            { "neither location", {}, {}, {}, false, {}, { kPathLocation, kFolderLocation } },
            { "first location starts its path unchanged, without a file test",
                { { kPathLocation, text(tool) } }, {}, {}, true, { tool }, { kPathLocation } },
            { "first location's program does not start: second not read",
                { { kPathLocation, text(tool) }, { kFolderLocation, text(folder) } }, { inFolder }, { tool },
                false, { tool }, { kPathLocation } },
            { "second location's folder holds the program", { { kFolderLocation, text(folder) } },
                { inFolder }, {}, true, { inFolder }, { kPathLocation, kFolderLocation } },
            { "second location's folder without the program", { { kFolderLocation, text(folder) } }, {}, {},
                false, {}, { kPathLocation, kFolderLocation } },
            { "second location's program exists but does not start", { { kFolderLocation, text(folder) } },
                { inFolder }, { inFolder }, false, { inFolder }, { kPathLocation, kFolderLocation } },
            { "first location of another type starts an empty path",
                { { kPathLocation, RegistryValue { kRegExpandSz, "%ProgramFiles%\\msinfo32.exe" } } }, {}, {},
                false, { "" }, { kPathLocation } },
            { "first location without an end stops the search",
                { { kPathLocation, RegistryValue { kRegSz, std::string(kRegistryValueBuffer, 'x') } },
                    { kFolderLocation, text(folder) } },
                { inFolder }, {}, false, {}, { kPathLocation } },
            { "second location without an end",
                { { kFolderLocation, RegistryValue { kRegSz, std::string(1024, 'x') } } }, {}, {}, false, {},
                { kPathLocation, kFolderLocation } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FakeRegistry registry;
            registry.values = c.values;
            FakeHost host;
            // The host hands out this registry and onPath stays empty, so any start here comes
            // from the two registry locations.
            host.registryInForce = &registry;
            host.files = c.files;
            host.refusing = c.refusing;
            EXPECT_EQ(StartSysInfo(host), c.started);
            EXPECT_EQ(host.starts, c.starts);
            // reads shows both order and stop: the folder location appears only when the path
            // location gave no value.
            EXPECT_EQ(registry.reads, c.reads);
        }
    }

    TEST(SysInfoStart, WithoutARegistryTheFirstDesktopToolOnThePathStarts)
    {
        struct Case {
            const char* name;
            std::map<std::string, std::string> onPath;
            std::set<std::string> refusing;
            bool started;
            std::vector<std::string> starts;
        };
        // Candidates are looked for in the order kinfocenter, hardinfo2, hardinfo. The first one
        // findProgram locates is started, and if it fails the search ends with false.
        const std::vector<Case> cases {
            { "none installed", {}, {}, false, {} },
            { "KDE's info centre comes first",
                { { "kinfocenter", "/usr/bin/kinfocenter" }, { "hardinfo2", "/usr/bin/hardinfo2" },
                    { "hardinfo", "/usr/bin/hardinfo" } },
                {}, true, { "/usr/bin/kinfocenter" } },
            { "hardinfo2 before hardinfo",
                { { "hardinfo2", "/opt/h2/hardinfo2" }, { "hardinfo", "/usr/bin/hardinfo" } }, {}, true,
                { "/opt/h2/hardinfo2" } },
            { "hardinfo alone", { { "hardinfo", "/usr/local/bin/hardinfo" } }, {}, true,
                { "/usr/local/bin/hardinfo" } },
            { "the first found does not start: no other is tried",
                { { "kinfocenter", "/usr/bin/kinfocenter" }, { "hardinfo", "/usr/bin/hardinfo" } },
                { "/usr/bin/kinfocenter" }, false, { "/usr/bin/kinfocenter" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // registryInForce stays null, so the host offers no registry and the tool is looked up
            // on the search path.
            FakeHost host;
            host.onPath = c.onPath;
            host.refusing = c.refusing;
            EXPECT_EQ(StartSysInfo(host), c.started);
            EXPECT_EQ(host.starts, c.starts);
        }
    }

} // namespace
} // namespace dirvek
