// SPDX-License-Identifier: MIT
#pragma once

#include "core/auto_summary_plan.h"
#include "core/number_format.h"
#include "core/result.h"
#include "core/units.h"

#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// The command line of dirvek-report, read apart from the operating system.

enum class ReportFormat { Summary, Csv, Json };

struct ReportOptions {
    int levels = 1; // 1 to 3
    double threshold = 0; // as autoSummaryThreshold() reads the text given
    int unitIndex = kStartUnit; // index in kUnits: Kilobytes unless given
    AutoScope scope = AutoScope::CurrentFolder;
    std::string output; // empty: standard output
    ReportFormat format = ReportFormat::Summary;
    std::string locale; // empty: none given, take the environment's
    bool help = false;
    bool version = false;
    std::vector<std::string> folders; // in the order given
};

// The one-line usage text, without a line end.
std::string reportUsageLine();

// Reads the arguments after the program name. Options take their value as
// the next argument or after "=" ("--levels 2", "--levels=2"); "--" ends the
// options, so a folder may begin with "-". Fails (code 0, a description that
// names the offending argument) on an unknown option, a missing or invalid
// value (levels other than 1, 2, 3; a unit, scope or format outside the
// listed names, matched exactly), no folder with scope folder or drive, or a
// folder with scope all. With --help or --version nothing else is checked.
Result<ReportOptions> parseReportOptions(const std::vector<std::string_view>& arguments);

// The number format for a locale name such as "de_DE.UTF-8" or "en_IN@x",
// from a small table: "C", "POSIX", "" and every name not in it: no grouping;
// "en_IN": "," in groups of 3 then 2; other "en_*": "," in groups of 3;
// "de_*": "." in groups of 3.
NumberFormat numberFormatForLocale(std::string_view name);

// The locale name that governs numbers when none is given: the first of
// LC_ALL, LC_NUMERIC and LANG that is set and not empty (null: not set),
// else "C".
std::string numbersLocale(const char* lcAll, const char* lcNumeric, const char* lang);

} // namespace dirvek
