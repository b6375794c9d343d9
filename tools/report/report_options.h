// SPDX-License-Identifier: MIT
#pragma once

#include "core/auto_summary/auto_summary_plan.h"
#include "core/result.h"
#include "core/units/number_format.h"
#include "core/units/size_measure.h"
#include "core/units/units.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// The command line of dirvek-report, read apart from the operating system.

enum class ReportFormat { Summary, Csv, Json, Prometheus };

struct ReportOptions {
    int levels = 1; // 1 to 3
    double threshold = 0; // in the unit, 0 or more
    int unitIndex = kStartUnit; // index in kUnits: Kilobytes unless given
    // The files' length unless given, so that the summary files open in the
    // desktop as they always have.
    SizeMeasure measure = SizeMeasure::Length;
    AutoScope scope = AutoScope::CurrentFolder;
    std::string output; // empty: standard output ("--output -" too)
    ReportFormat format = ReportFormat::Summary;
    std::string locale; // empty: none given, take the environment's
    // How long a folder may give no answer before the walk gives it up.
    std::chrono::milliseconds stallTimeout { 5000 };
    bool crossMounts = false; // walk into file systems mounted below the folders
    // A summary, CSV or JSON to compare with: what changed since, instead of the report.
    std::string compare;
    // With compare: the later file, compared with no walk; no folder is then given.
    std::string compareWith;
    // With compare: a growth (in the unit) past which the run ends with kExitGrowth.
    std::optional<double> failOnGrowth;
    // Files and folders left out, by pattern (core/measure/exclusions.h):
    // those of --exclude in the order given, then those of --exclude-from.
    std::vector<std::string> exclusions;
    std::vector<std::string> exclusionFiles; // --exclude-from, read by addExclusionFiles()
    // How many of the largest files below each folder to list; 0 for none.
    std::size_t largest = 0;
    bool help = false;
    bool version = false;
    std::vector<std::string> folders; // in the order given
};

// The one-line usage text, without a line end.
std::string reportUsageLine();

// Reads the arguments after the program name. Options take their value as
// the next argument or after "=" ("--levels 2", "--levels=2"); "--" ends the
// options, so a folder may begin with "-". "-h" is "--help". Fails (code 0, a
// description that names the offending argument) on an unknown option, a
// missing or invalid value, no folder with scope folder or drive, or a folder
// with scope all. Valid values: levels 1, 2 or 3; a unit, scope or format of
// the listed names, units in any case ("megabytes"), scopes, formats and
// sizes ("length", "disk") exactly; a threshold that is a plain number of 0 or more (see
// plainNumber()), and so a growth for --fail-on-growth; a timeout that is a plain number of seconds above 0
// and at most 86400, rounded up to whole milliseconds; an output that is not empty;
// --compare and --with file names that are not empty. --with and
// --fail-on-growth need --compare, and --with takes no folder.
// --exclude and --exclude-from may be given more than once; a pattern must
// be one Exclusions::compile() takes (not empty, every "[" closed). --largest
// takes a whole number from 1 to kMostLargestFiles. The format prometheus
// takes no --compare.
// With --help or --version nothing else is checked.
Result<ReportOptions> parseReportOptions(const std::vector<std::string_view>& arguments);

// The most files --largest lists below a folder.
inline constexpr std::size_t kMostLargestFiles = 100000;

// The patterns of an --exclude-from file's text: one a line (LF or CR LF),
// lines that are empty or start with "#" passed over, each pattern as it
// stands otherwise. Fails (code 0, naming fileName) for text that is not
// UTF-8, or a pattern Exclusions::compile() refuses.
Result<std::vector<std::string>> exclusionsFromFile(std::string_view text, std::string_view fileName);

// text read as a plain decimal number: digits with at most one "." among or
// after them ("12", "0.5", "5.", ".5"), optionally followed by an exponent
// ("1.5e2", "2E-1"). Nothing else: no sign, blank, group separator, unit,
// "inf", "nan" or hexadecimal; nullopt for those and for a value too large
// for a double.
std::optional<double> plainNumber(std::string_view text);

// The number format for a locale name such as "de_DE.UTF-8" or "en_IN@x",
// from a small table, for where the system has no data for the locale (see
// numberFormatForLocale()): "C", "POSIX", "" and every name not in it: no
// grouping; "en_IN": "," in groups of 3 then 2; other "en_*": "," in groups
// of 3; "de_*": "." in groups of 3.
NumberFormat numberFormatFromTable(std::string_view name);

// The locale name that governs numbers when none is given: the first of
// LC_ALL, LC_NUMERIC and LANG that is set and not empty (null: not set),
// else "C".
std::string numbersLocale(const char* lcAll, const char* lcNumeric, const char* lang);

} // namespace dirvek
