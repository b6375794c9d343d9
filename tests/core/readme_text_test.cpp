// SPDX-License-Identifier: MIT
#include "core/help/readme_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dirvek {
namespace {

    // Each case pairs a file's text with what is shown; a CR LF or a lone CR ends a line, and
    // every line is shown followed by CR LF.
    TEST(ReadMeText, EveryLineOfTheFileIsShownFollowedByCrLf)
    {
        struct Case {
            const char* name;
            std::string file;
            std::string shown;
        };
        // A lone LF does not end a line, so a file of LF-only lines is one line, shown with a
        // single CR LF after its last LF; in CR CR LF the first CR ends the line, and the CR LF
        // then ends an empty one.
        const std::vector<Case> cases {
            { "empty file shows nothing", "", "" },
            { "lines ending in CR LF", "Dirvek\r\nhelp\r\n", "Dirvek\r\nhelp\r\n" },
            { "last line without a line end gets one", "Dirvek\r\nhelp", "Dirvek\r\nhelp\r\n" },
            { "a lone CR ends a line", "a\rb\r", "a\r\nb\r\n" },
            { "LF-only lines arrive as one line", "a\nb\nc\n", "a\nb\nc\n\r\n" },
            { "empty lines are kept", "a\r\n\r\n\r\nb", "a\r\n\r\n\r\nb\r\n" },
            { "a file of one line end", "\r\n", "\r\n" },
            { "CR CR LF gives an empty line", "a\r\r\n", "a\r\n\r\n" },
            { "non-ASCII bytes pass unchanged", "K\xc3\xb6ln \xe6\x9d\xb1\r\n",
                "K\xc3\xb6ln \xe6\x9d\xb1\r\n" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // These files read successfully, so one fixed folder and separator serve every case.
            EXPECT_EQ(readMeText(Result<std::string>(c.file), "/opt/dirvek", '/'), c.shown);
        }
    }

    TEST(ReadMeText, AFileThatCannotBeReadGivesTheFailureTextWithALowerCaseM)
    {
        struct Case {
            const char* name;
            std::string folder;
            char separator;
            std::string shown;
        };
        // The text is a fixed phrase, the folder, the separator, then Readme.txt with a lower-case
        // m; the error's code and message do not appear in it.
        const std::vector<Case> cases {
            { "POSIX folder", "/opt/dirvek/bin", '/',
                "Problems locating and/or reading /opt/dirvek/bin/Readme.txt" },
            { "Windows folder", "C:\\Program Files\\Dirvek", '\\',
                "Problems locating and/or reading C:\\Program Files\\Dirvek\\Readme.txt" },
            { "folder with spaces and non-ASCII", "/home/j\xc3\xbcrgen/my apps", '/',
                "Problems locating and/or reading /home/j\xc3\xbcrgen/my apps/Readme.txt" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(
                readMeText(Result<std::string>(Error { 2, "No such file" }), c.folder, c.separator), c.shown);
        }
    }

    TEST(ReadMeText, TheFileLookedForIsReadMeInTheProgramFolder)
    {
        // The path looked for is joined with the same separator but ends in ReadMe.txt, with a
        // capital M, unlike the failure text.
        EXPECT_EQ(readMePath("/opt/dirvek/bin", '/'), "/opt/dirvek/bin/ReadMe.txt");
        EXPECT_EQ(readMePath("C:\\Dirvek", '\\'), "C:\\Dirvek\\ReadMe.txt");
    }

} // namespace
} // namespace dirvek
