// SPDX-License-Identifier: MIT
#include "tools/report/report_options.h"

#include "core/measure/exclusions.h"
#include "core/text/text_encoding.h"
#include "core/units/units.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace dirvek {
namespace {

    // Code 0 marks a usage error, which has no system error number to carry.
    Error optionError(std::string description)
    {
        return Error { 0, std::move(description) };
    }

    // Compares in ASCII case only. Each char goes through unsigned char because std::tolower of a
    // negative char is undefined. The sizes are compared first, so std::equal never reads past the
    // end of b.
    bool sameLetters(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    }

    // Scans kUnits in order and returns the index of the first name that matches in any case, so
    // "megabytes" and "MEGABYTES" both give the index of "Megabytes".
    std::optional<int> unitIndexNamed(std::string_view name)
    {
        for (std::size_t i = 0; i < kUnits.size(); ++i) {
            if (sameLetters(kUnits[i].name, name))
                return static_cast<int>(i);
        }
        return std::nullopt;
    }

    // A plain range test, with no locale and no unsigned char cast, unlike the <cctype> functions.
    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // The longest timeout taken: a day, far past any file system that still
    // answers, and well inside what milliseconds can count.
    constexpr double kLongestTimeoutSeconds = 86400;

    // The language and territory part: "de_DE.UTF-8@euro" gives "de_DE".
    std::string_view localeBase(std::string_view name)
    {
        // Without "." or "@", find_first_of gives npos and the whole name is kept: "en_US" stays
        // "en_US".
        return name.substr(0, name.find_first_of(".@"));
    }

} // namespace

std::string reportUsageLine()
{
    return "usage: dirvek-report [--levels 1|2|3] [--threshold N] "
           "[--unit Bytes|Kilobytes|Megabytes|Gigabytes|Terabytes] [--size length|disk] "
           "[--scope folder|drive|all] "
           "[--output FILE|-] [--format summary|csv|json|prometheus] [--locale NAME] [--timeout SECONDS] "
           "[--cross-mounts] [--exclude PATTERN]... [--exclude-from FILE]... [--largest N] "
           "[--compare EARLIER [--with LATER] [--fail-on-growth N]] [-h|--help] [--version] "
           "[FOLDER...]";
}

Result<ReportOptions> parseReportOptions(const std::vector<std::string_view>& arguments)
{
    ReportOptions options;
    bool optionsEnded = false;
    // Options that take a value take one only: of two, neither is surely the one meant.
    std::vector<std::string_view> valuesGiven;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" and an empty argument both count as folders, as does everything after "--".
        // The empty one is then refused instead of being kept.
        if (optionsEnded || !argument.starts_with("-") || argument == "-") {
            // An unset variable in a cron line would otherwise measure whatever
            // the current folder happens to be.
            if (argument.empty())
                return optionError("a folder given is empty");
            options.folders.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        if (argument == "--cross-mounts") {
            options.crossMounts = true;
            continue;
        }
        // Without "=", name is the whole argument and value stays empty. Flags that take no value
        // were handled above, so an unknown option still reaches the final else.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (name == "--levels" || name == "--threshold" || name == "--unit" || name == "--size"
            || name == "--scope" || name == "--output" || name == "--format" || name == "--locale"
            || name == "--timeout" || name == "--compare" || name == "--with" || name == "--fail-on-growth"
            || name == "--exclude" || name == "--exclude-from" || name == "--largest") {
            if (i + 1 >= arguments.size())
                return optionError("option " + std::string(name) + " needs a value");
            // The next argument is consumed whatever it looks like, so "--output -" writes to
            // standard output and "--exclude -x" takes "-x" as its pattern.
            value = arguments[++i];
        }
        const bool repeatable = name == "--exclude" || name == "--exclude-from";
        // The check runs before the value is read. "--levels=2 --levels 3" fails as given twice,
        // even if both values are valid.
        if (std::find(valuesGiven.begin(), valuesGiven.end(), name) != valuesGiven.end())
            return optionError("option " + std::string(name) + " is given twice");
        // Only "--" names are recorded; single-dash arguments other than "-h" fall through to the
        // unknown-option error.
        if (name.starts_with("--") && !repeatable)
            valuesGiven.push_back(name);

        if (name == "--levels") {
            if (value != "1" && value != "2" && value != "3")
                return optionError("--levels must be 1, 2 or 3, not \"" + std::string(value) + "\"");
            // The value is exactly "1", "2" or "3", so subtracting '0' gives 1 to 3.
            options.levels = value[0] - '0';
        } else if (name == "--threshold") {
            // Unlike the desktop's box, which takes what it can read, a script's
            // typo ("55,000", "60000x") must not quietly become another threshold.
            const std::optional<double> threshold = plainNumber(value);
            // plainNumber() takes no sign, so a threshold is never negative.
            if (!threshold)
                return optionError("--threshold must be a plain number, not \"" + std::string(value) + "\"");
            options.threshold = *threshold;
        } else if (name == "--unit") {
            const std::optional<int> unit = unitIndexNamed(value);
            if (!unit)
                return optionError("unknown unit \"" + std::string(value) + "\"");
            options.unitIndex = *unit;
        } else if (name == "--size") {
            if (value == "length")
                options.measure = SizeMeasure::Length;
            else if (value == "disk")
                options.measure = SizeMeasure::OnDisk;
            else
                return optionError("unknown size \"" + std::string(value) + "\"");
        } else if (name == "--scope") {
            if (value == "folder")
                options.scope = AutoScope::CurrentFolder;
            else if (value == "drive")
                options.scope = AutoScope::CurrentDrive;
            else if (value == "all")
                options.scope = AutoScope::AllDrives;
            else
                return optionError("unknown scope \"" + std::string(value) + "\"");
        } else if (name == "--output") {
            if (value.empty())
                return optionError("--output needs a file name");
            // "-" is stored as the empty string, the same as no --output at all: standard output.
            options.output = value == "-" ? std::string() : std::string(value);
        } else if (name == "--format") {
            if (value == "summary")
                options.format = ReportFormat::Summary;
            else if (value == "csv")
                options.format = ReportFormat::Csv;
            else if (value == "json")
                options.format = ReportFormat::Json;
            else if (value == "prometheus")
                options.format = ReportFormat::Prometheus;
            else
                return optionError("unknown format \"" + std::string(value) + "\"");
        } else if (name == "--compare" || name == "--with") {
            if (value.empty())
                return optionError(std::string(name) + " needs a file name");
            (name == "--compare" ? options.compare : options.compareWith) = value;
        } else if (name == "--fail-on-growth") {
            options.failOnGrowth = plainNumber(value);
            if (!options.failOnGrowth)
                return optionError(
                    "--fail-on-growth must be a plain number, not \"" + std::string(value) + "\"");
        } else if (name == "--exclude") {
            // Each pattern is compiled alone so that an error names it at once; the compiled
            // result is dropped here.
            if (const Result<Exclusions> checked = Exclusions::compile({ std::string(value) }); !checked)
                return optionError("--exclude: " + checked.error().description);
            options.exclusions.emplace_back(value);
        } else if (name == "--exclude-from") {
            if (value.empty())
                return optionError("--exclude-from needs a file name");
            options.exclusionFiles.emplace_back(value);
        } else if (name == "--largest") {
            // At most six digits keeps std::stoul far from overflow. Anything else gives 0, which
            // fails the range check: "0", "" and "1e3" are all refused.
            const bool digits = !value.empty() && value.size() <= 6
                && std::all_of(value.begin(), value.end(), [](char c) { return isDigit(c); });
            const std::size_t count = digits ? std::stoul(std::string(value)) : 0;
            if (count < 1 || count > kMostLargestFiles)
                return optionError("--largest must be a whole number from 1 to 100000, not "
                                   " + std::string(value) + "
                                   "");
            options.largest = count;
        } else if (name == "--locale") {
            // The name is not checked here; an unknown locale is only met when the number format
            // is looked up.
            options.locale = value;
        } else if (name == "--timeout") {
            const std::optional<double> seconds = plainNumber(value);
            // "0.0004" passes as above 0 and becomes 0.4 ms, which ceil() rounds to 1 ms, so a
            // timeout is never 0 ms. 86400 gives 86,400,000 ms.
            if (!seconds || *seconds <= 0 || *seconds > kLongestTimeoutSeconds)
                return optionError("--timeout must be a number of seconds above 0 and at most 86400, not \""
                    + std::string(value) + "\"");
            options.stallTimeout
                = std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(*seconds * 1000)));
        } else {
            return optionError("unknown option " + std::string(argument));
        }
    }
    // With --help or --version, none of the cross checks below run, so "--help --with x" still
    // succeeds.
    if (options.help || options.version)
        return options;
    if (options.compare.empty() && !options.compareWith.empty())
        return optionError("--with needs --compare");
    if (options.compare.empty() && options.failOnGrowth)
        return optionError("--fail-on-growth needs --compare");
    if (!options.compare.empty() && options.format == ReportFormat::Prometheus)
        return optionError("--format prometheus writes measurements, not a comparison");
    // --with needs no folder, so it returns before the scope checks. The scope it was given then
    // has no effect.
    if (!options.compareWith.empty()) {
        if (!options.folders.empty())
            return optionError("--with compares two files and takes no folder");
        return options;
    }
    if (options.scope == AutoScope::AllDrives && !options.folders.empty())
        return optionError("--scope all takes no folder");
    if (options.scope != AutoScope::AllDrives && options.folders.empty())
        return optionError("no folder given");
    return options;
}

// The scan before std::from_chars takes only digits, one ".", and an optional exponent. from_chars
// alone would also accept "-5", "inf" and "nan". Example: "1.5e2" scans through, and from_chars
// gives 150.
std::optional<double> plainNumber(std::string_view text)
{
    std::size_t i = 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    // "." alone and "e5" have no digit before the exponent and end here.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        // "1e" and "1e+" have no digit in the exponent.
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value too large, such as "1e400", makes from_chars report result_out_of_range.
    // std::isfinite is a second guard against an infinite result.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Result<std::vector<std::string>> exclusionsFromFile(std::string_view text, std::string_view fileName)
{
    const auto refused = [fileName](std::string_view why) {
        return Error { 0, "--exclude-from " + std::string(fileName) + ": " + std::string(why) };
    };
    // Text in any other encoding is refused before any line is read.
    if (detectTextEncoding(text) != TextEncoding::Utf8)
        return refused("the file is not UTF-8 text");
    std::vector<std::string> patterns;
    // After the last "\n", start becomes text.size(), so a final line end adds no empty line.
    // Without a final "\n", the last line runs to the end of the text.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Only one "\r" is dropped, so a CR LF line gives the same pattern as an LF line.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Only a "#" in the first column marks a comment; " #x" is kept as a pattern.
        if (line.empty() || line.starts_with('#'))
            continue;
        patterns.emplace_back(line);
    }
    // All patterns are compiled together; compile's own description follows the file name.
    if (const Result<Exclusions> checked = Exclusions::compile(patterns); !checked)
        return refused(checked.error().description);
    return patterns;
}

// "en_IN" must be tested before the "en_" prefix, or India's 3-then-2 grouping would become plain
// groups of 3. A name like "C" has base "C" and falls to the last line: no separator, no groups.
NumberFormat numberFormatFromTable(std::string_view name)
{
    const std::string_view base = localeBase(name);
    if (base == "en_IN")
        return NumberFormat { ",", { 3, 2 } };
    if (base.starts_with("en_"))
        return NumberFormat { ",", { 3 } };
    if (base.starts_with("de_"))
        return NumberFormat { ".", { 3 } };
    return NumberFormat { "", {} };
}

// An empty string counts the same as unset. With LC_ALL="" and LANG="de_DE.UTF-8", the result is
// "de_DE.UTF-8".
std::string numbersLocale(const char* lcAll, const char* lcNumeric, const char* lang)
{
    for (const char* value : { lcAll, lcNumeric, lang }) {
        if (value && *value)
            return value;
    }
    return "C";
}

} // namespace dirvek
