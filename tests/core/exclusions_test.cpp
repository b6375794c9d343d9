// SPDX-License-Identifier: MIT
#include "core/measure/exclusions.h"

#include <gtest/gtest.h>

namespace dirvek {
namespace {

    // Whether pattern leaves out path, in a walk that starts at start.
    bool leavesOut(const std::string& pattern, const std::string& path, const std::string& start = "/srv")
    {
        const Result<Exclusions> compiled = Exclusions::compile({ pattern });
        EXPECT_TRUE(compiled.ok()) << compiled.error().description;
        return compiled.ok() && compiled->excludesBelow(start, path);
    }

    TEST(Exclusions, PatternsMatchNamesOrWholePaths)
    {
        struct Case {
            const char* pattern;
            const char* path;
            bool excluded;
        };
        const Case cases[] = {
            // Without "/": a name, anywhere, of a file or a folder.
            { "node_modules", "/srv/app/node_modules", true },
            { "node_modules", "/srv/app/node_modules/left-pad/index.js", true },
            { "node_modules", "/srv/app/node_modules_old", false },
            { "*.log", "/srv/a/b/error.log", true },
            { "*.log", "/srv/a/log", false },
            { "*.log", "/srv/a/b.log.gz", false },
            { "core.*", "/srv/core.1234", true },
            { "?.tmp", "/srv/a.tmp", true },
            { "?.tmp", "/srv/ab.tmp", false },
            { "?.tmp", "/srv/\xC3\xA9.tmp", true }, // one character, two bytes
            { "[ab]*", "/srv/backup", true },
            { "[!ab]*", "/srv/backup", false },
            { "[^ab]*", "/srv/cache", true },
            { "[a-c]x", "/srv/bx", true },
            { "[a-c]x", "/srv/dx", false },
            { "[]]", "/srv/]", true },
            { "a*b*c", "/srv/axxbyyc", true },
            { "a*b*c", "/srv/axxbyy", false },
            { "*a*a*a*a*b", "/srv/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false },
            { "\\*", "/srv/*", true },
            { "\\*", "/srv/x", false },
            { "Cache", "/srv/cache", false }, // case counts
            // With "/": the whole path, name by name.
            { "/srv/*/cache", "/srv/ann/cache", true },
            { "/srv/*/cache", "/srv/ann/cache/big", true },
            { "/srv/*/cache", "/srv/ann/x/cache", false },
            { "srv/*/cache", "/srv/ann/cache", true }, // the leading "/" changes nothing
            { "/srv/**/tmp", "/srv/tmp", true },
            { "/srv/**/tmp", "/srv/a/b/c/tmp", true },
            { "/srv/**/tmp", "/srv/a/b/c/tmpx", false },
            { "**/build/*.o", "/srv/x/build/main.o", true },
            { "**/build/*.o", "/srv/x/build/sub/main.o", false },
            { "/srv/**", "/srv/anything/below", true },
            { "/home/*/.cache", "/srv/ann/.cache", false },
            // A path pattern matching where the walk starts applies below it.
            { "/srv/**/x", "/srv/deep/x", true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " on " + c.path);
            EXPECT_EQ(leavesOut(c.pattern, c.path), c.excluded);
        }
        // Windows paths part names at "\" as at "/".
        EXPECT_TRUE(leavesOut("C:/Users/*/AppData", "C:\\Users\\ann\\AppData\\Local", "C:\\Users"));
        EXPECT_TRUE(leavesOut("*.tmp", "C:\\Users\\ann\\x.tmp", "C:\\Users"));
    }

    // A walk descends name by name; the state it keeps is empty where no
    // path pattern can match any more, as for nearly every folder.
    TEST(Exclusions, AWalkKeepsLittleStateBelowWhatNoPatternReaches)
    {
        const Result<Exclusions> exclusions
            = Exclusions::compile({ "*.iso", "/srv/*/cache", "/home/**/trash" });
        ASSERT_TRUE(exclusions.ok());
        const Exclusions::PathState srv = exclusions->stateAt("/srv");
        Exclusions::PathState ann;
        EXPECT_FALSE(exclusions->excludes(srv, "ann", &ann));
        EXPECT_TRUE(exclusions->excludes(ann, "cache"));
        EXPECT_TRUE(exclusions->excludes(ann, "disc.iso"));
        Exclusions::PathState photos;
        EXPECT_FALSE(exclusions->excludes(ann, "photos", &photos));
        EXPECT_TRUE(photos.positions.empty());
        EXPECT_TRUE(exclusions->stateAt("/var/lib").positions.empty());
    }

    TEST(Exclusions, PatternsThatCannotBeReadAreRefused)
    {
        for (const char* bad : { "[abc", "cache/[x", "ends with\\" }) {
            SCOPED_TRACE(bad);
            const Result<Exclusions> compiled = Exclusions::compile({ "*.log", bad });
            ASSERT_FALSE(compiled.ok());
            EXPECT_NE(compiled.error().description.find(std::string("\"") + bad + "\""), std::string::npos)
                << compiled.error().description;
        }
        EXPECT_EQ(Exclusions::compile({ "" }).error().description, "a pattern is empty");
        EXPECT_TRUE(Exclusions::compile({}).value().empty());
    }

} // namespace
} // namespace dirvek
