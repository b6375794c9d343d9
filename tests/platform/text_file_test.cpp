// SPDX-License-Identifier: MIT
#include "platform/text_file.h"
#include "tests/platform/tree_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dirvek::test {
namespace {

    using platform::readWholeFile;
    using platform::replaceFileAtomically;

    std::set<std::string> namesIn(const std::string& folder)
    {
        std::set<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.insert(name);
            }
            ::closedir(dir);
        }
        return names;
    }

    void putFile(const std::string& path, const std::string& content)
    {
        const auto written = replaceFileAtomically(path, content);
        ASSERT_TRUE(written.ok()) << written.error().description;
    }

    mode_t modeOf(const std::string& path)
    {
        struct stat status { };
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << std::strerror(errno);
        return status.st_mode & 07777;
    }

    TEST(TextFile, WrittenContentReadsBackAndReplacesTheOld)
    {
        std::string large(3 * 1024 * 1024 + 7, '\0');
        for (std::size_t i = 0; i < large.size(); ++i)
            large[i] = static_cast<char>(i * 7 % 251);
        struct Case {
            const char* name;
            std::string content;
        };
        const std::vector<Case> cases {
            { "empty", "" },
            { "summary text", "Dirvek\r\n/home/J\xc3\xbcrgen\r\n      8 Kilobytes \r\n" },
            { "NUL and invalid UTF-8", std::string("\0\xff\xfe\r\n\0", 6) },
            { "several megabytes", large },
        };
        TempFolder root;
        const std::string path = root / "summ\xc3\xa4ry.txt";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            putFile(path, c.content);
            const auto read = readWholeFile(path);
            ASSERT_TRUE(read.ok()) << read.error().description;
            EXPECT_EQ(*read, c.content);
            // Nothing is left beside the file.
            EXPECT_EQ(namesIn(root.path()), std::set<std::string> { "summ\xc3\xa4ry.txt" });
        }
    }

    TEST(TextFile, FilesOfUnknownSizeAreReadToTheirEnd)
    {
        const auto read = readWholeFile("/proc/self/status");
        ASSERT_TRUE(read.ok()) << read.error().description;
        EXPECT_NE(read->find("Pid:"), std::string::npos);
    }

    TEST(TextFile, ReadFailuresCarryTheErrorNumberAndThePath)
    {
        TempFolder root;
        putFile(root / "file", "x");
        putFile(root / "locked", "x");
        ASSERT_EQ(::chmod((root / "locked").c_str(), 0), 0);
        struct Case {
            std::string path;
            int error;
        };
        for (const Case& c : { Case { root / "missing", ENOENT }, Case { root.path(), EISDIR },
                 Case { root / "file/below", ENOTDIR }, Case { root / "locked", EACCES } }) {
            SCOPED_TRACE(c.path);
            // Root reads every file; without that override the locked file is refused.
            const std::string answer = runInChild([&] {
                if (!dropPermissionOverride())
                    return std::string("cannot drop capabilities");
                const auto read = readWholeFile(c.path);
                return read.ok() ? std::string("read")
                                 : std::to_string(read.error().code) + " " + read.error().description;
            });
            EXPECT_EQ(answer.substr(0, answer.find(' ')), std::to_string(c.error)) << answer;
            EXPECT_NE(answer.find("(reading " + c.path + ")"), std::string::npos) << answer;
        }
    }

    TEST(TextFile, ReplacingKeepsTheOldPermissionBitsAndANewFileFollowsTheUmask)
    {
        TempFolder root;
        for (const mode_t mode : { 0600, 0640, 0755, 0444 }) {
            SCOPED_TRACE(mode);
            const std::string path = root / ("kept" + std::to_string(mode));
            putFile(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            putFile(path, "new");
            EXPECT_EQ(modeOf(path), mode);
        }
        const std::string answer = runInChild([&] {
            ::umask(027);
            const auto written = replaceFileAtomically(root / "fresh", "new");
            return written.ok() ? std::to_string(modeOf(root / "fresh")) : written.error().description;
        });
        EXPECT_EQ(answer, std::to_string(0640));
    }

    TEST(TextFile, ReplacingThroughALinkReplacesItsTargetAndKeepsTheLink)
    {
        TempFolder root;
        makeFolder(root / "real");
        putFile(root / "real/notes.txt", "old");
        makeSymlink("real/notes.txt", root / "link.txt");
        putFile(root / "link.txt", "new");
        struct stat status { };
        ASSERT_EQ(::lstat((root / "link.txt").c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_EQ(readWholeFile(root / "real/notes.txt").value(), "new");
        EXPECT_EQ(namesIn(root / "real"), std::set<std::string> { "notes.txt" });
    }

    // Each failure names its operation and the path, leaves the old file as it was
    // and leaves no temporary file behind.
    TEST(TextFile, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile)
    {
        const std::string content(256 * 1024, 'n');
        struct Case {
            const char* name;
            std::function<std::string(const TempFolder&)> prepare; // "" when ready, else what failed
            std::function<std::string()> wrapChild; // runs in the child before the write
            int error;
            const char* operation;
        };
        const std::vector<Case> cases {
            { "folder not writable",
                [](const TempFolder& root) { return ::chmod(root.path().c_str(), 0555) == 0 ? "" : "chmod"; },
                [] {
                    return dropPermissionOverride() ? std::string() : std::string("cannot drop capabilities");
                },
                EACCES, "(creating a file beside " },
            // Ignoring SIGXFSZ turns the size limit into a write that fails halfway.
            { "write fails halfway", [](const TempFolder&) { return std::string(); },
                [] {
                    ::signal(SIGXFSZ, SIG_IGN);
                    const rlimit limit { 64 * 1024, 64 * 1024 };
                    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string() : std::string("setrlimit");
                },
                EFBIG, "(writing " },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TempFolder root;
            const std::string path = root / "notes.txt";
            putFile(path, "old");
            const std::string trouble = c.prepare(root);
            ASSERT_EQ(trouble, "");
            const std::string answer = runInChild([&] {
                if (const std::string why = c.wrapChild(); !why.empty())
                    return why;
                const auto written = replaceFileAtomically(path, content);
                return written.ok()
                    ? std::string("written")
                    : std::to_string(written.error().code) + " " + written.error().description;
            });
            ::chmod(root.path().c_str(), 0755);
            EXPECT_EQ(answer.substr(0, answer.find(' ')), std::to_string(c.error)) << answer;
            EXPECT_NE(answer.find(c.operation + path + ")"), std::string::npos) << answer;
            EXPECT_EQ(readWholeFile(path).value(), "old");
            EXPECT_EQ(namesIn(root.path()), std::set<std::string> { "notes.txt" });
        }
    }

    TEST(TextFile, WritingIntoAMissingFolderFails)
    {
        TempFolder root;
        const auto written = replaceFileAtomically(root / "missing/notes.txt", "new");
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().code, ENOENT);
        EXPECT_NE(written.error().description.find(root / "missing/notes.txt"), std::string::npos);
        EXPECT_TRUE(namesIn(root.path()).empty());
    }

    TEST(TextFile, AReadOnlyFileSystemLeavesTheOldFile)
    {
        TempFolder root;
        makeFolder(root / "ram");
        MountGuard mounts;
        if (!mounts.mount("tmpfs", root / "ram", "tmpfs", 0))
            GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
        const std::string path = root / "ram/notes.txt";
        putFile(path, "old");
        ASSERT_EQ(::mount("tmpfs", (root / "ram").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        const auto written = replaceFileAtomically(path, "new");
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().code, EROFS);
        EXPECT_NE(written.error().description.find(path), std::string::npos);
        EXPECT_EQ(readWholeFile(path).value(), "old");
        EXPECT_EQ(namesIn(root / "ram"), std::set<std::string> { "notes.txt" });
    }

} // namespace
} // namespace dirvek::test
