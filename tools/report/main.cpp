// SPDX-License-Identifier: MIT
#include "platform/text_file.h"
#include "tools/report/guarded_run.h"
#include "tools/report/report_options.h"
#include "tools/report/report_run.h"
#include "tools/report/report_system.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The text printed under the usage line for --help. It documents options, exit statuses and the
// rule that a folder inside another one given is reported once, as part of the outer one.
constexpr std::string_view kOptionsHelp
    = "Writes a Dirvek summary of the folders given: the folder level totals, then an\n"
      "Auto Summary of each folder. With --compare, writes what changed instead.\n\n"
      "  --levels 1|2|3      folder levels below each folder to list (1)\n"
      "  --threshold N       list folders larger than N units, a plain number (0)\n"
      "  --unit NAME         Bytes, Kilobytes, Megabytes, Gigabytes or Terabytes, any case\n"
      "                      (Kilobytes); a Kilobyte is 1,024 bytes, a Megabyte 1,024 Kilobytes\n"
      "  --size length|disk  what sizes count: length, the files' length (the default); disk,\n"
      "                      the space on disk as du -x -B1 -s counts it, folders and links too\n"
      "  --scope SCOPE       folder: each FOLDER; drive: the drive of each FOLDER;\n"
      "                      all: every fixed, network and RAM drive, no FOLDER (folder)\n"
      "  --output FILE       write to FILE, replaced whole once complete, and checked before\n"
      "                      the walk; - or none: standard output\n"
      "  --format FORMAT     summary, csv, json or prometheus (summary); csv and json lines end\n"
      "                      in LF; prometheus: metrics for node_exporter's textfile collector\n"
      "  --locale NAME       digit grouping of NAME as the system has it, else of C, en_*, en_IN\n"
      "                      or de_* (from LC_ALL, LC_NUMERIC, LANG)\n"
      "  --timeout SECONDS   give up a folder that gives no answer for this long (5)\n"
      "  --cross-mounts      walk into other file systems mounted below the folders\n"
      "  --exclude PATTERN   leave out files and folders: a name (\"*.log\", \"node_modules\"), or\n"
      "                      with a \"/\" a whole path (\"/srv/*/cache\", \"**\" any folders);\n"
      "                      may be given more than once\n"
      "  --exclude-from FILE the patterns of FILE, one a line, \"#\" lines passed over\n"
      "  --largest N         list the N largest files below each folder too\n"
      "  --compare EARLIER   measure the folders and write what changed since EARLIER (a summary\n"
      "                      file, or a csv or json report) instead of the report\n"
      "  --with LATER        with --compare: compare with the file LATER; no folder is given\n"
      "  --fail-on-growth N  with --compare: exit with status 3 when a folder grew by more than\n"
      "                      N units\n"
      "  --help, -h          show this text\n"
      "  --version           show the version\n\n"
      "A folder given twice, or inside another folder given on the same drive, is\n"
      "measured and reported once, as part of the outer one. A folder's level counts\n"
      "from the root of its path: / is 1, /srv 2, /srv/www 3, whatever folder is given.\n"
      "Every report records the options it was made with, so that a comparison never\n"
      "calls a folder new or gone that only one of two reports could list.\n\n"
      "Exit status: 0 done; 1 a folder could not be opened or the output not written;\n"
      "2 folders below could not be read; 3 with --fail-on-growth, a folder grew by more;\n"
      "64 bad options; 130 interrupted.\n";

} // namespace

// Parses the command line, reads every --exclude-from file, answers --help or --version, and
// otherwise hands the report to runGuarded. The value runReport returns, or a usage or interrupt
// status, becomes the process's exit status.
int main(int argc, char** argv)
{
    using namespace dirvek;
    // words owns the argument strings and lives to the end of main, so the string_views in
    // arguments stay valid for parsing.
    const std::vector<std::string> words = report::commandLineArguments(argc, argv);
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    Result<ReportOptions> options = parseReportOptions(arguments);
    // Every command-line fault goes through here: one error line prefixed with the program's name,
    // the usage line, then the usage exit status.
    const auto usageError = [](const std::string& description) {
        report::writeError("dirvek-report: " + description + "\n" + reportUsageLine() + "\n");
        return report::kExitUsage;
    };
    // A failed parse stops before any file is read or folder walked.
    if (!options)
        return usageError(options.error().description);
    // The lists are read before anything is walked: a wrong one is a wrong command line.
    for (const std::string& file : options->exclusionFiles) {
        // An unreadable list file counts as a bad option, not a failed run, so it exits with the
        // usage status before any walk.
        const Result<std::string> text = platform::readWholeFile(file);
        if (!text)
            return usageError("--exclude-from: " + text.error().description);
        // The file's name goes along with its text.
        Result<std::vector<std::string>> patterns = exclusionsFromFile(*text, file);
        if (!patterns)
            return usageError(patterns.error().description);
        // Patterns from the files follow those given by --exclude, each file's in the order the
        // files were named.
        options.value().exclusions.insert(
            options.value().exclusions.end(), patterns->begin(), patterns->end());
    }
    // Help and version are checked only after the list files are read, so a bad --exclude-from
    // fails even next to --help.
    if (options->help) {
        // %.*s prints exactly the view's size of bytes, whatever follows it in memory.
        std::printf("%s\n\n%.*s", reportUsageLine().c_str(), static_cast<int>(kOptionsHelp.size()),
            kOptionsHelp.data());
        return report::kExitOk;
    }
    if (options->version) {
        std::printf("dirvek-report Version %s\n", DIRVEK_VERSION);
        return report::kExitOk;
    }

    // On POSIX the lambda runs in a forked child that has its own copy of options. The captured
    // references stay valid there, and where no child can be made they point into this frame.
    return report::runGuarded([&] {
        // Arming the interrupt handler inside the guarded run puts it where the walk happens. A
        // failure is only reported, and the report still runs.
        if (const Result<Done> armed = report::exitOnInterrupt(); !armed)
            report::writeError(
                "dirvek-report: " + armed.error().description + "; an interrupt waits for the walk\n");
        // The report's own status is what runGuarded passes back when the child tells it.
        return report::runReport(*options);
    });
}
