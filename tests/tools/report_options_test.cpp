// SPDX-License-Identifier: MIT
#include "tools/report/report_options.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace dirvek {
namespace {

    // The views point at string literals, which live for the whole program, so the vector can be
    // passed on safely as arguments.
    std::vector<std::string_view> words(std::initializer_list<std::string_view> list)
    {
        return std::vector<std::string_view>(list);
    }

    TEST(ReportOptions, DefaultsWithOneFolder)
    {
        // With only a folder every option keeps its default; unit index 1 is Kilobytes and the
        // stall timeout is five seconds.
        const Result<ReportOptions> parsed = parseReportOptions(words({ "/srv" }));
        ASSERT_TRUE(parsed.ok()) << parsed.error().description;
        EXPECT_EQ(parsed->levels, 1);
        EXPECT_EQ(parsed->threshold, 0);
        EXPECT_EQ(parsed->unitIndex, 1);
        EXPECT_EQ(parsed->scope, AutoScope::CurrentFolder);
        EXPECT_EQ(parsed->format, ReportFormat::Summary);
        EXPECT_TRUE(parsed->output.empty());
        EXPECT_TRUE(parsed->locale.empty());
        EXPECT_EQ(parsed->stallTimeout, std::chrono::seconds(5));
        EXPECT_FALSE(parsed->crossMounts);
        EXPECT_EQ(parsed->measure, SizeMeasure::Length);
        EXPECT_EQ(parsed->folders, std::vector<std::string> { "/srv" });
    }

    TEST(ReportOptions, EveryOptionInBothSpellings)
    {
        // Each option is given as separate words and as name=value, and both must parse alike;
        // --cross-mounts takes no value in either form.
        for (const bool withEquals : { false, true }) {
            SCOPED_TRACE(withEquals);
            const std::vector<std::string_view> arguments = withEquals
                ? words({ "--levels=3", "--threshold=1.5e2", "--unit=Gigabytes", "--scope=drive",
                    "--output=w.txt", "--format=json", "--locale=de_DE", "--timeout=2.5", "--cross-mounts",
                    "--size=disk", "/a", "/b" })
                : words({ "--levels", "3", "--threshold", "1.5e2", "--unit", "Gigabytes", "--scope", "drive",
                    "--output", "w.txt", "--format", "json", "--locale", "de_DE", "--timeout", "2.5",
                    "--cross-mounts", "--size", "disk", "/a", "/b" });
            const Result<ReportOptions> parsed = parseReportOptions(arguments);
            ASSERT_TRUE(parsed.ok()) << parsed.error().description;
            EXPECT_EQ(parsed->levels, 3);
            // 1.5e2 in exponent form is 150; likewise the timeout of 2.5 seconds becomes 2500 ms.
            EXPECT_DOUBLE_EQ(parsed->threshold, 150);
            EXPECT_EQ(parsed->unitIndex, 3);
            EXPECT_EQ(parsed->scope, AutoScope::CurrentDrive);
            EXPECT_EQ(parsed->output, "w.txt");
            EXPECT_EQ(parsed->format, ReportFormat::Json);
            EXPECT_EQ(parsed->locale, "de_DE");
            EXPECT_EQ(parsed->stallTimeout, std::chrono::milliseconds(2500));
            EXPECT_TRUE(parsed->crossMounts);
            EXPECT_EQ(parsed->measure, SizeMeasure::OnDisk);
            EXPECT_EQ(parsed->folders, (std::vector<std::string> { "/a", "/b" }));
        }
    }

    TEST(ReportOptions, TwoFilesAreComparedWithNoFolder)
    {
        // --compare takes its file as the next word and --with after an equals sign; with both
        // files given, no folder is needed.
        const Result<ReportOptions> parsed = parseReportOptions(
            words({ "--compare", "mon.csv", "--with=tue.csv", "--fail-on-growth", "1.5" }));
        ASSERT_TRUE(parsed.ok()) << parsed.error().description;
        EXPECT_EQ(parsed->compare, "mon.csv");
        EXPECT_EQ(parsed->compareWith, "tue.csv");
        EXPECT_EQ(parsed->failOnGrowth, 1.5);
        EXPECT_TRUE(parsed->folders.empty());
    }

    TEST(ReportOptions, ThresholdAndTimeoutArePlainNumbers)
    {
        struct Case {
            const char* text;
            std::optional<double> value; // nullopt: refused
        };
        // plainNumber takes digits with at most one point and an optional exponent, and nothing
        // else: no sign, spaces, grouping, hex, inf or nan. 1e400, past the range of a double, is
        // refused too.
        const Case cases[] = {
            { "0", 0 },
            { "60000", 60000 },
            { "0.5", 0.5 },
            { "5.", 5 },
            { ".25", 0.25 },
            { "1.5e2", 150 },
            { "25E-1", 2.5 },
            { "abc", std::nullopt },
            { "60000x", std::nullopt },
            { "55,000", std::nullopt },
            { "55.000.1", std::nullopt },
            { "", std::nullopt },
            { ".", std::nullopt },
            { " 5", std::nullopt },
            { "5 ", std::nullopt },
            { "-5", std::nullopt },
            { "+5", std::nullopt },
            { "1e", std::nullopt },
            { "1e+", std::nullopt },
            { "e5", std::nullopt },
            { "0x10", std::nullopt },
            { "inf", std::nullopt },
            { "nan", std::nullopt },
            { "1e400", std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(plainNumber(c.text), c.value);
            // The same text as a threshold must be accepted exactly when plainNumber accepts it,
            // and a refusal must quote the text.
            const Result<ReportOptions> threshold
                = parseReportOptions(words({ "--threshold", c.text, "/a" }));
            ASSERT_EQ(threshold.ok(), c.value.has_value());
            if (threshold.ok())
                EXPECT_DOUBLE_EQ(threshold->threshold, *c.value);
            else
                EXPECT_NE(
                    threshold.error().description.find(std::string("\"") + c.text + "\""), std::string::npos)
                    << threshold.error().description;
        }
    }

    TEST(ReportOptions, TimeoutInSecondsRoundedUpToMilliseconds)
    {
        // Seconds become milliseconds rounded up: 0.0001 s is 0.1 ms and gives 1, and 1.0005 s is
        // 1000.5 ms and gives 1001. 86400, one day, is the largest accepted.
        const std::pair<const char*, std::int64_t> accepted[]
            = { { "5", 5000 }, { "0.0001", 1 }, { "1.0005", 1001 }, { "86400", 86400000 } };
        for (const auto& [text, milliseconds] : accepted) {
            SCOPED_TRACE(text);
            const Result<ReportOptions> parsed = parseReportOptions(words({ "--timeout", text, "/a" }));
            ASSERT_TRUE(parsed.ok()) << parsed.error().description;
            EXPECT_EQ(parsed->stallTimeout.count(), milliseconds);
        }
        // Zero, anything above 86400, a unit suffix, letters and empty text are refused.
        for (const char* refused : { "0", "0.0", "86401", "5s", "abc", "" }) {
            SCOPED_TRACE(refused);
            EXPECT_FALSE(parseReportOptions(words({ "--timeout", refused, "/a" })).ok());
        }
    }

    TEST(ReportOptions, UnitsInAnyCase)
    {
        // Unit names match in any letter case; the index runs from 0 for bytes to 4 for terabytes.
        const std::pair<const char*, int> cases[] = { { "bytes", 0 }, { "KILOBYTES", 1 }, { "megabytes", 2 },
            { "GigaBytes", 3 }, { "terabytes", 4 } };
        for (const auto& [text, index] : cases) {
            SCOPED_TRACE(text);
            const Result<ReportOptions> parsed = parseReportOptions(words({ "--unit", text, "/a" }));
            ASSERT_TRUE(parsed.ok()) << parsed.error().description;
            EXPECT_EQ(parsed->unitIndex, index);
        }
    }

    TEST(ReportOptions, OutputDashIsStandardOutput)
    {
        // A lone dash means standard output and is stored as an empty path, not taken as a folder.
        const Result<ReportOptions> dash = parseReportOptions(words({ "--output", "-", "/a" }));
        ASSERT_TRUE(dash.ok());
        EXPECT_TRUE(dash->output.empty());
        EXPECT_EQ(dash->folders, std::vector<std::string> { "/a" });
        // Only the bare dash is special; ./- stays a file path.
        EXPECT_EQ(parseReportOptions(words({ "--output=./-", "/a" }))->output, "./-");
    }

    TEST(ReportOptions, DoubleDashEndsTheOptions)
    {
        // After --, every word is a folder, even one that looks like an option.
        const Result<ReportOptions> parsed = parseReportOptions(words({ "--", "--levels", "-x" }));
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(parsed->folders, (std::vector<std::string> { "--levels", "-x" }));
    }

    TEST(ReportOptions, HelpAndVersionNeedNoFolder)
    {
        // --help, -h and --version parse without any folder.
        EXPECT_TRUE(parseReportOptions(words({ "--help" }))->help);
        EXPECT_TRUE(parseReportOptions(words({ "-h" }))->help);
        EXPECT_TRUE(parseReportOptions(words({ "--version" }))->version);
    }

    TEST(ReportOptions, ScopeAllTakesNoFolder)
    {
        // Scope all needs no folder and refuses one.
        EXPECT_TRUE(parseReportOptions(words({ "--scope", "all" })).ok());
        EXPECT_FALSE(parseReportOptions(words({ "--scope", "all", "/a" })).ok());
    }

    TEST(ReportOptions, BadCommandLinesAreRefused)
    {
        struct Case {
            const char* name;
            std::vector<std::string_view> arguments;
            const char* named; // what the description must name
        };
        // Each refusal's description names the offending word or option: levels 0 and 4 are out of
        // range, --size is matched in exact case unlike --unit, --with and --fail-on-growth need
        // --compare, and an option given twice is refused even across both spellings.
        const Case cases[] = {
            { "no folder", words({}), "no folder" },
            { "unknown option", words({ "--deep", "/a" }), "--deep" },
            { "levels 0", words({ "--levels", "0", "/a" }), "\"0\"" },
            { "levels 4", words({ "--levels=4", "/a" }), "\"4\"" },
            { "levels missing value", words({ "/a", "--levels" }), "--levels" },
            { "unit misspelt", words({ "--unit", "megabyte", "/a" }), "megabyte" },
            { "threshold with a unit", words({ "--threshold", "60000x", "/a" }), "60000x" },
            { "timeout missing value", words({ "/a", "--timeout" }), "--timeout" },
            { "value on cross-mounts", words({ "--cross-mounts=yes", "/a" }), "--cross-mounts=yes" },
            { "unknown scope", words({ "--scope", "disk", "/a" }), "disk" },
            { "unknown format", words({ "--format", "xml", "/a" }), "xml" },
            { "unknown size", words({ "--size", "blocks", "/a" }), "blocks" },
            { "with and no compare", words({ "--with", "b.txt" }), "--with needs --compare" },
            { "growth and no compare", words({ "--fail-on-growth", "5", "/a" }), "--fail-on-growth needs" },
            { "with and a folder", words({ "--compare", "a.txt", "--with", "b.txt", "/a" }), "no folder" },
            { "growth not a number", words({ "--compare", "a.txt", "--fail-on-growth", "5MB", "/a" }),
                "5MB" },
            { "empty compare", words({ "--compare=", "/a" }), "--compare" },
            { "size in another case", words({ "--size", "Disk", "/a" }), "Disk" },
            { "empty output", words({ "--output=", "/a" }), "--output" },
            { "value on a flag", words({ "--help=yes" }), "--help=yes" },
            { "empty folder", words({ "" }), "empty" },
            { "empty folder among others", words({ "/a", "", "/b" }), "empty" },
            { "empty folder after the options", words({ "--", "" }), "empty" },
            { "format twice", words({ "--format", "csv", "--format", "json", "/a" }), "--format" },
            { "levels twice, both spellings", words({ "--levels=2", "--levels", "2", "/a" }), "--levels" },
            { "output twice", words({ "--output", "a", "--output=b", "/a" }), "--output" },
            { "compare twice", words({ "--compare", "a", "--compare", "b", "/a" }), "--compare" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Result<ReportOptions> parsed = parseReportOptions(c.arguments);
            ASSERT_FALSE(parsed.ok());
            EXPECT_NE(parsed.error().description.find(c.named), std::string::npos)
                << parsed.error().description;
        }
    }

    TEST(ReportLocale, NumberFormatsFromTheTable)
    {
        struct Case {
            const char* name;
            const char* separator;
            std::vector<int> grouping;
        };
        // The table matches language and territory, ignoring a .UTF-8 or @euro suffix. C, POSIX,
        // an empty name and names it lacks, such as fr_FR or english, give no separator and no
        // grouping.
        const Case cases[] = {
            { "C", "", {} },
            { "POSIX", "", {} },
            { "", "", {} },
            { "en_US", ",", { 3 } },
            { "en_GB.UTF-8", ",", { 3 } },
            { "en_IN", ",", { 3, 2 } },
            { "en_IN.UTF-8", ",", { 3, 2 } },
            { "de_DE", ".", { 3 } },
            { "de_AT.UTF-8@euro", ".", { 3 } },
            { "fr_FR", "", {} },
            { "english", "", {} },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const NumberFormat format = numberFormatFromTable(c.name);
            EXPECT_EQ(format.groupSeparator, c.separator);
            EXPECT_EQ(format.grouping, c.grouping);
        }
        // With {3, 2}, 123456789 takes three digits on the right and then pairs: 12,34,56,789.
        EXPECT_EQ(formatCount(123456789, numberFormatFromTable("en_IN")), "12,34,56,789");
    }

    TEST(ReportLocale, EnvironmentOrder)
    {
        // The first of the three names that is neither null nor empty wins; when all are null or
        // empty the result is C.
        EXPECT_EQ(numbersLocale("de_DE", "en_US", "en_GB"), "de_DE");
        EXPECT_EQ(numbersLocale("", "en_US", "en_GB"), "en_US");
        EXPECT_EQ(numbersLocale(nullptr, nullptr, "en_GB"), "en_GB");
        EXPECT_EQ(numbersLocale(nullptr, "", ""), "C");
    }

} // namespace
} // namespace dirvek
