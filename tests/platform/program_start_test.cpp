// SPDX-License-Identifier: MIT
#include "platform/program_start.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dirvek::test {
namespace {

    // Writes the content through a temporary stream and then sets the mode with chmod. The mode is
    // set afterwards so that the process umask cannot narrow it. The cases depend on the execute
    // bits being exactly 0644, 0700 or 0755.
    void putFile(const std::string& path, const std::string& content, mode_t mode)
    {
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before chmod runs and before the program is started.
        std::ofstream(path, std::ios::binary) << content;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }

    // Reads the whole file at once. A missing file yields an empty string, so a comparison fails
    // instead of throwing.
    std::string contentOf(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Waits up to ten seconds for path to appear; true when it did.
    bool appears(const std::string& path)
    {
        // 200 tries of 50 ms each come to the ten seconds. It returns as soon as access finds the
        // path, with or without content.
        for (int i = 0; i < 200; ++i) {
            if (::access(path.c_str(), F_OK) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // A program that waits up to five seconds for the file GO in folder and
    // then writes DONE: whether it saw GO, and how many arguments it was given.
    // Seeing GO proves that its start returned while it still ran.
    std::string handshakeProgram(const std::string& folder)
    {
        // The script polls 100 times at 0.05 s, about five seconds, and $# gives the argument
        // count. It writes DONE.tmp and then renames it, so appears() never sees a half-written
        // DONE. Each path is put in single quotes, so a folder or tool name with spaces works.
        return "#!/bin/sh\n"
               "i=0\n"
               "while [ ! -e '"
            + folder
            + "/GO' ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n"
              "if [ -e '"
            + folder
            + "/GO' ]; then r=saw-go; else r=gave-up; fi\n"
              "echo \"$r $#\" > '"
            + folder + "/DONE.tmp' && mv '" + folder + "/DONE.tmp' '" + folder + "/DONE'\n";
    }

    // Sets PATH for as long as it lives.
    class PathSetting {
    public:
        // The old PATH is kept and is put back when the object leaves scope. A case that fails
        // still leaves PATH as it was for later tests.
        explicit PathSetting(const std::string& value)
        {
            if (const char* old = std::getenv("PATH"))
                m_old = old;
            ::setenv("PATH", value.c_str(), 1);
        }
        ~PathSetting() { ::setenv("PATH", m_old.c_str(), 1); }

    private:
        std::string m_old;
    };

    // Each case gives its own search path instead of the process's PATH. Expected results are full
    // paths built from the same folders.
    TEST(ProgramStart, AProgramIsFoundInTheFirstFolderOfThePathThatMayRunIt)
    {
        TempFolder tmp;
        for (const char* folder : { "a", "b", "c" })
            makeFolder(tmp / folder);
        // Mode 0644 has no execute bit, so this copy in the first folder must be passed over for
        // the runnable one in b.
        putFile(tmp / "a/kinfocenter", "#!/bin/sh\n", 0644);
        makeFolder(tmp / "a/hardinfo");
        putFile(tmp / "b/kinfocenter", "#!/bin/sh\n", 0755);
        putFile(tmp / "b/hardinfo2", "#!/bin/sh\n", 0755);
        // Mode 0700 lets only the owner run it, and the test runs as that owner. So this copy in a
        // comes before the one in b.
        putFile(tmp / "a/hardinfo2", "#!/bin/sh\n", 0700);
        // The link resolves to a runnable file. It must be reported under the link's own path, not
        // its target.
        std::filesystem::create_symlink(tmp / "b/kinfocenter", tmp / "c/linked");
        // The target never exists, so following the link finds nothing.
        std::filesystem::create_symlink(tmp / "missing", tmp / "c/dangling");

        struct Case {
            const char* name;
            std::string program;
            std::string searchPath;
            std::optional<std::string> found;
        };
        const std::string a = tmp / "a", b = tmp / "b", c = tmp / "c";
        const std::vector<Case> cases {
            { "first folder wins", "hardinfo2", a + ":" + b, a + "/hardinfo2" },
            { "a file that may not run is passed over", "kinfocenter", a + ":" + b, b + "/kinfocenter" },
            { "a folder of that name is no program", "hardinfo", a + ":" + b, std::nullopt },
            { "empty entries are skipped", "kinfocenter", "::" + b + ":", b + "/kinfocenter" },
            { "a folder with a final slash", "kinfocenter", b + "/", b + "/kinfocenter" },
            { "a link to a program is found under its own name", "linked", c, c + "/linked" },
            { "a dangling link is no program", "dangling", c, std::nullopt },
            { "a relative folder is never searched", "kinfocenter", "b", std::nullopt },
            { "a name with a slash is never found", "../b/kinfocenter", a, std::nullopt },
            { "an empty name is never found", "", b, std::nullopt },
            { "an empty search path finds nothing", "kinfocenter", "", std::nullopt },
        };
        const std::string oldDirectory = std::filesystem::current_path().string();
        // From here the relative entry "b" would name a folder that holds the program.
        std::filesystem::current_path(tmp.path());
        for (const Case& row : cases) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(platform::findProgramOnPath(row.program, row.searchPath), row.found);
        }
        // The old working folder is restored so that later tests resolve relative paths as before.
        std::filesystem::current_path(oldDirectory);
    }

    // The cases expect links to be followed. A folder counts as existing, while a link whose
    // target is gone does not.
    TEST(ProgramStart, FileExistsForAnyKindOfFileButNotForADanglingLink)
    {
        TempFolder tmp;
        putFile(tmp / "file", "x", 0600);
        std::filesystem::create_symlink(tmp / "gone", tmp / "dangling");
        struct Case {
            const char* name;
            std::string path;
            bool exists;
        };
        const std::vector<Case> cases {
            { "file", tmp / "file", true },
            { "folder", tmp.path(), true },
            { "missing", tmp / "gone", false },
            { "dangling link", tmp / "dangling", false },
            { "empty path", "", false },
        };
        for (const Case& row : cases) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(platform::fileExists(row.path), row.exists);
        }
    }

    // The program's name has a space, so it must be passed whole rather than split into words.
    TEST(ProgramStart, AStartedProgramRunsOnItsOwnWithNoArgumentsAndLeavesNoChild)
    {
        TempFolder tmp;
        putFile(tmp / "tool with space", handshakeProgram(tmp.path()), 0755);

        // GO is created only after this call returns. If the start waited for the program to end,
        // the script would give up after five seconds and write "gave-up".
        const Result<Done> started = platform::startProgram(tmp / "tool with space");
        ASSERT_TRUE(started) << started.error().description;
        putFile(tmp / "GO", "", 0644);
        ASSERT_TRUE(appears(tmp / "DONE"));
        EXPECT_EQ(contentOf(tmp / "DONE"), "saw-go 0\n");
        // Nothing is left for this process to wait for.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        // ECHILD shows that this process has no child at all, not even one that has exited and is
        // waiting to be reaped.
        EXPECT_EQ(errno, ECHILD);
    }

    // A script whose interpreter line names a missing file fails with ENOENT, though the script
    // itself exists. This is the execve rule.
    TEST(ProgramStart, AProgramThatCannotStartGivesTheErrorNumberAndThePath)
    {
        TempFolder tmp;
        putFile(tmp / "not-executable", "#!/bin/sh\n", 0644);
        putFile(tmp / "no-interpreter", "#!/nonexistent/shell\n", 0755);
        struct Case {
            const char* name;
            std::string path;
            int error;
        };
        const std::vector<Case> cases {
            { "missing", tmp / "missing", ENOENT },
            { "not executable", tmp / "not-executable", EACCES },
            { "a folder", tmp.path(), EACCES },
            { "its interpreter is missing", tmp / "no-interpreter", ENOENT },
            { "empty path", "", ENOENT },
        };
        for (const Case& row : cases) {
            SCOPED_TRACE(row.name);
            const Result<Done> started = platform::startProgram(row.path);
            ASSERT_FALSE(started);
            EXPECT_EQ(started.error().code, row.error);
            EXPECT_NE(started.error().description.find(row.path), std::string::npos)
                << started.error().description;
        }
        // Failed starts must leave no child behind either.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    }

    // Each tool writes its own path below tmp into DONE, so the DONE file names which tool ran.
    // The last case shows that the order of preference among the tools beats the order of the
    // folders in PATH.
    TEST(ProgramStart, TheSystemHostStartsTheFirstDesktopToolOnThePath)
    {
        struct Case {
            const char* name;
            std::vector<std::string> installed; // in folders first, second
            bool started;
            std::string ran; // the tool that wrote DONE
        };
        const std::vector<Case> cases {
            { "none installed", {}, false, "" },
            { "hardinfo alone", { "second/hardinfo" }, true, "second/hardinfo" },
            { "kinfocenter before the others, wherever they lie",
                { "first/hardinfo2", "first/hardinfo", "second/kinfocenter" }, true, "second/kinfocenter" },
        };
        for (const Case& row : cases) {
            SCOPED_TRACE(row.name);
            // A fresh folder for each case, so a DONE left by an earlier case cannot satisfy
            // appears().
            TempFolder tmp;
            makeFolder(tmp / "first");
            makeFolder(tmp / "second");
            for (const std::string& tool : row.installed)
                putFile(tmp / tool,
                    "#!/bin/sh\necho " + tool + " > '" + tmp.path() + "/DONE.tmp' && /bin/mv '" + tmp.path()
                        + "/DONE.tmp' '" + tmp.path() + "/DONE'\n",
                    0755);
            // Neither a shell nor any tool of the machine may be found along the way.
            PathSetting path(tmp / "first" + ":" + tmp / "second");
            // The result is only whether a tool was started. When nothing is installed there is no
            // DONE to wait for.
            EXPECT_EQ(StartSysInfo(platform::systemProgramHost()), row.started);
            if (row.started) {
                ASSERT_TRUE(appears(tmp / "DONE"));
                EXPECT_EQ(contentOf(tmp / "DONE"), row.ran + "\n");
            }
        }
    }

} // namespace
} // namespace dirvek::test
