// SPDX-License-Identifier: MIT
// How dirvek-report spells the folders given on Windows, and tells two
// spellings of one folder apart from two folders.
#include "platform/win32/wide_text.h"
#include "tests/platform/win32/windows_fixture.h"
#include "tools/report/report_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <windows.h>

namespace dirvek::test {
namespace {

    // Makes folder the current folder while it lives.
    class CurrentFolder {
    public:
        explicit CurrentFolder(const std::string& folder)
        {
            wchar_t old[MAX_PATH + 1];
            m_old.assign(old, ::GetCurrentDirectoryW(MAX_PATH + 1, old));
            EXPECT_TRUE(::SetCurrentDirectoryW(platform::toWide(folder).c_str()));
        }
        ~CurrentFolder() { ::SetCurrentDirectoryW(m_old.c_str()); }
        CurrentFolder(const CurrentFolder&) = delete;
        CurrentFolder& operator=(const CurrentFolder&) = delete;

    private:
        std::wstring m_old;
    };

    std::string upper(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
            [](char c) { return std::toupper(static_cast<unsigned char>(c)); });
        return text;
    }

    std::string withSlashes(std::string text)
    {
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }

    TEST(ReportSystemWindows, GivenFoldersAreSpelledAsTheDesktopListsThem)
    {
        TempFolder tree;
        makeFolder(tree / "sub");
        makeFolder(tree / "sub\\inner");
        ASSERT_FALSE(HasFatalFailure());
        const CurrentFolder current(tree.path());
        const std::string drive = tree.path().substr(0, 2); // "C:"
        struct Case {
            std::string given;
            std::string spelled;
        };
        const Case cases[] = {
            { "sub", tree / "sub" },
            { "sub\\..\\sub\\.\\", tree / "sub" },
            { ".", tree.path() },
            { "sub/inner/", tree / "sub\\inner" },
            { withSlashes(tree / "sub") + "//", tree / "sub" },
            { drive + "sub", tree / "sub" }, // from the drive's own current folder
            { drive + "\\", drive + "\\" }, // a root keeps its separator
            { drive + "\\..", drive + "\\" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.given);
            EXPECT_EQ(report::absoluteFolder(c.given), c.spelled);
        }
    }

    TEST(ReportSystemWindows, SpellingsOfOneFolderResolveAlike)
    {
        TempFolder tree;
        makeFolder(tree / "Sub");
        ASSERT_FALSE(HasFatalFailure());
        const std::string resolved = report::resolvedFolder(tree / "Sub");
        EXPECT_EQ(resolved.find("\\\\?\\"), std::string::npos) << resolved;
        EXPECT_TRUE(resolved.ends_with("\\Sub")) << resolved;
        // The file system's own case, whatever the case given.
        EXPECT_EQ(report::resolvedFolder(upper(tree / "Sub")), resolved);
        EXPECT_EQ(report::resolvedFolder(tree / "sub"), resolved);
        // A folder that is not there stays as given.
        EXPECT_EQ(report::resolvedFolder(tree / "missing"), tree / "missing");
    }

} // namespace
} // namespace dirvek::test
