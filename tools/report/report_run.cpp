// SPDX-License-Identifier: MIT
#include "tools/report/report_run.h"

#include "core/auto_summary/auto_summary_pass.h"
#include "core/auto_summary/auto_summary_plan.h"
#include "core/compare/compared_summary.h"
#include "core/compare/comparison_report.h"
#include "core/drives/drive_line.h"
#include "core/drives/path_rules.h"
#include "core/file/summary_file.h"
#include "core/measure/exclusions.h"
#include "core/report/largest_files_text.h"
#include "core/report/report_record.h"
#include "core/text/display_text.h"
#include "core/totals/totals_report.h"
#include "core/units/units.h"
#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "platform/system_error.h"
#include "platform/text_file.h"
#include "platform/volumes.h"
#include "tools/report/report_formats.h"
#include "tools/report/report_locale.h"
#include "tools/report/report_output.h"
#include "tools/report/report_system.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace dirvek::report {

std::atomic<bool> interrupted { false };

namespace {

    // Messages name folders, whose names may hold escape sequences for the
    // terminal: controls are shown as "?", as on the progress line.
    void complain(const std::string& text)
    {
        writeError("dirvek-report: " + shownPath(text) + "\n");
    }

    // Forwards the interrupt to the walk and redraws the progress line, from a
    // thread of its own so that the signal handler only stores a flag.
    class ProgressWatch {
    public:
        ProgressWatch(platform::MeasureControl& control, const NumberFormat& format, SizeMeasure measure)
            : m_control(control)
            , m_format(format)
            , m_measure(measure)
            , m_terminal(errorIsTerminal())
            , m_thread([this] { watch(); })
        {
        }
        ~ProgressWatch()
        {
            {
                std::lock_guard lock(m_mutex);
                m_done = true;
            }
            m_wake.notify_one(); // not a moment's wait after the walk
            m_thread.join();
            if (m_terminal)
                writeError(kEraseLine);
        }

    private:
        void watch()
        {
            std::unique_lock lock(m_mutex);
            while (!m_done) {
                if (interrupted.load())
                    m_control.cancel.store(true);
                if (m_terminal)
                    draw();
                m_wake.wait_for(lock, std::chrono::milliseconds(50));
            }
        }

        void draw()
        {
            const platform::MeasureProgress& progress = m_control.progress;
            // A name may hold escape sequences that would recolour or retitle
            // the terminal; shown as everywhere else, controls are "?".
            std::string folder = shownPath(progress.currentFolder());
            if (folder.size() > 50) {
                std::size_t start = folder.size() - 47;
                while (start < folder.size() && (static_cast<unsigned char>(folder[start]) & 0xC0) == 0x80)
                    ++start; // never half a character
                folder = "..." + folder.substr(start);
            }
            const bool onDisk = m_measure == SizeMeasure::OnDisk;
            const SizeSum bytes = progress.size.load().of(m_measure);
            writeError(std::string(kEraseLine) + formatCount(progress.folders.load(), m_format) + " folders, "
                + formatCount(progress.files.load(), m_format) + " files, "
                + (bytes.moreThan ? "more than " : "") + formatCount(bytes.value, m_format) + " bytes"
                + (onDisk ? " on disk  " : "  ") + folder);
        }

        platform::MeasureControl& m_control;
        const NumberFormat& m_format;
        const SizeMeasure m_measure;
        const bool m_terminal;
        std::mutex m_mutex;
        std::condition_variable m_wake;
        bool m_done = false;
        std::thread m_thread;
    };

    ReportStamp stampNow()
    {
        const std::tm local = localTime(std::time(nullptr));
        char date[32];
        char time[32];
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        return ReportStamp { "Dirvek", std::string("Version ") + DIRVEK_VERSION, date, time };
    }

    // Whether the resolved folder inner is outer or lies below it.
    bool isWithin(const std::string& inner, const std::string& outer)
    {
        if (!inner.starts_with(outer))
            return false;
        const char separator = pathSeparator();
        return inner.size() == outer.size() || outer.back() == separator || inner[outer.size()] == separator;
    }

    // The bases of the folders given, each folder measured and reported once.
    // A folder given twice (in any spelling) keeps its first place. Of two
    // folders one inside the other, on the same drive, the outer one is kept,
    // in the place of the first of them given: its walk holds the inner one.
    // An inner folder on a drive of its own stays a base of its own, as the
    // drives of scope all do, and the outer walk leaves it out.
    class GivenBases {
    public:
        void add(AutoSummaryBase base)
        {
            std::string resolved = resolvedFolder(base.path);
            for (const Planned& kept : m_bases) {
                if (isWithin(resolved, kept.resolved)
                    && (resolved == kept.resolved || base.drive.root == kept.base.drive.root))
                    return;
            }
            for (Planned& kept : m_bases) {
                if (isWithin(resolved, kept.resolved))
                    kept.base.leftOut.push_back(spelledBelow(kept, resolved));
            }
            std::optional<std::size_t> place;
            for (std::size_t i = 0; i < m_bases.size();) {
                const Planned& kept = m_bases[i];
                if (!isWithin(kept.resolved, resolved)) {
                    ++i;
                    continue;
                }
                if (kept.base.drive.root != base.drive.root) {
                    base.leftOut.push_back(spelledBelow(Planned { base, resolved }, kept.resolved));
                    ++i;
                    continue;
                }
                // Its walk is part of the new one's; what it left out, so does the new one.
                for (const std::string& leftOut : kept.base.leftOut)
                    base.leftOut.push_back(spelledBelow(Planned { base, resolved }, resolvedFolder(leftOut)));
                if (!place)
                    place = i;
                m_bases.erase(m_bases.begin() + static_cast<std::ptrdiff_t>(i));
            }
            Planned planned { std::move(base), std::move(resolved) };
            if (place)
                m_bases.insert(m_bases.begin() + static_cast<std::ptrdiff_t>(*place), std::move(planned));
            else
                m_bases.push_back(std::move(planned));
        }

        std::vector<AutoSummaryBase> bases() const
        {
            std::vector<AutoSummaryBase> out;
            for (const Planned& planned : m_bases)
                out.push_back(planned.base);
            return out;
        }

    private:
        struct Planned {
            AutoSummaryBase base;
            std::string resolved;
        };

        // The folder at resolved, below outer, as outer's walk spells it.
        static std::string spelledBelow(const Planned& outer, const std::string& resolved)
        {
            const char separator = pathSeparator();
            std::string rest = resolved.substr(outer.resolved.size());
            if (!rest.empty() && rest.front() == separator && outer.base.path.ends_with(separator))
                rest.erase(0, 1);
            else if (!rest.empty() && rest.front() != separator && !outer.base.path.ends_with(separator))
                rest.insert(0, 1, separator);
            return outer.base.path + rest;
        }

        std::vector<Planned> m_bases;
    };

    // A folder's totals from a walk, as a live comparison looks them up.
    struct WalkedFolder {
        SizePair size;
        bool complete = true;
    };

    // The pass as the command runs it: walks under the progress line, an
    // interrupt as a stop, and a base that fails told of and passed over.
    // With walkDepth past the pass's levels, each walk goes that deep, and the
    // totals of every folder it passed are kept for walked() to find.
    class ReportPassServices final : public AutoSummaryServices {
    public:
        // lookedFor: the folders walked() must find, their names shown when keysShown.
        ReportPassServices(const ReportOptions& options, const DriveSource& source,
            const NumberFormat& format, std::vector<std::string> lookedFor, bool keysShown)
            : m_options(options)
            , m_source(source)
            , m_format(format)
            , m_lookedFor(std::move(lookedFor))
            , m_keysShown(keysShown)
        {
            m_engine.crossMounts = options.crossMounts;
            m_engine.stallTimeout = options.stallTimeout;
            // The options were checked when read: patterns that do not compile never reach here.
            if (Result<Exclusions> exclusions = Exclusions::compile(options.exclusions))
                m_engine.exclusions = std::make_shared<const Exclusions>(std::move(exclusions.value()));
            m_engine.largestFiles = options.largest;
            m_engine.largestBy = options.measure;
        }

        Result<TreeMeasurement> measureTree(
            const std::string& path, int levels, const std::vector<std::string>& leftOut) override
        {
            const int depth = std::max(levels, depthLookedFor(path));
            platform::MeasureControl control;
            const auto start = std::chrono::steady_clock::now();
            Result<TreeMeasurement> tree = [&] {
                ProgressWatch watch(control, m_format, m_options.measure);
                return platform::measureFolderTree(path, depth, &control, m_engine, leftOut);
            }();
            m_seconds[path] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!tree || m_lookedFor.empty())
                return tree;
            for (const FolderTotal& folder : tree->folders) {
                m_walked.insert_or_assign(m_keysShown ? shownPath(folder.path) : folder.path,
                    WalkedFolder { folder.size, folder.opened && folder.unreadableFolders == 0 });
            }
            std::erase_if(
                tree.value().folders, [levels](const FolderTotal& folder) { return folder.depth > levels; });
            return tree;
        }
        Result<std::uint64_t> usedSpace(const Drive& drive) override
        {
            const Result<DriveSpace> space = m_source.space(drive);
            if (!space)
                return Error { space.error().code,
                    "cannot read the space of " + drive.name + ": " + space.error().description };
            return space->used;
        }
        bool stopRequested() override { return interrupted.load(); }
        double threshold() override { return m_options.threshold; }
        bool goOnAfter(const AutoSummaryBase&, const Error& error) override
        {
            complain(error.description);
            m_failed = true;
            return true;
        }

        bool failed() const { return m_failed; }
        // How long the walk of a base took, in seconds.
        double secondsOf(const std::string& path) const
        {
            const auto found = m_seconds.find(path);
            return found == m_seconds.end() ? 0 : found->second;
        }
        // A folder below a base that a walk passed, with its totals; null when none did.
        const WalkedFolder* walked(const std::string& path) const
        {
            const auto found = m_walked.find(path);
            return found == m_walked.end() ? nullptr : &found->second;
        }
        // A folder measured alone, as the walks measure them; nullopt when
        // the run was interrupted.
        std::optional<Result<Measurement>> measureAlone(const std::string& path)
        {
            platform::MeasureControl control;
            Result<Measurement> measured = [&] {
                ProgressWatch watch(control, m_format, m_options.measure);
                return platform::measureFolder(path, &control, m_engine);
            }();
            if (interrupted.load() || (measured && measured->cancelled))
                return std::nullopt;
            return measured;
        }

    private:
        // How deep below path the folders looked for lie, at most as deep as a walk totals.
        int depthLookedFor(const std::string& path) const
        {
            int depth = 0;
            const std::size_t level = folderLevel(path);
            for (const std::string& folder : m_lookedFor) {
                if (liesBelow(folder, path))
                    depth = std::max(
                        depth, static_cast<int>(std::min<std::size_t>(folderLevel(folder) - level, 3)));
            }
            return depth;
        }

        const ReportOptions& m_options;
        const DriveSource& m_source;
        const NumberFormat& m_format;
        // Its own copy: the measuring path passes no list that would outlive it.
        const std::vector<std::string> m_lookedFor;
        const bool m_keysShown;
        platform::EngineOptions m_engine;
        std::unordered_map<std::string, WalkedFolder> m_walked;
        std::unordered_map<std::string, double> m_seconds;
        bool m_failed = false;
    };

} // namespace

DriveSource systemDrives()
{
    return DriveSource { [] { return platform::listDrives(); },
        [](const Drive& drive) { return platform::driveSpace(drive); } };
}

namespace {

    // Reports of 100,000 folders and more in JSON pass the desktop's limit for summary files.
    constexpr std::uint64_t kLargestComparedFile = 256 * 1024 * 1024;

    // Writes output where options say, unless the run was interrupted; the exit status.
    int writeOutput(const ReportOptions& options, const std::string& output)
    {
        if (interrupted.load())
            return kExitInterrupted;
        if (const Result<Done> written = writeReport(options.output, output, options.format); !written) {
            complain(written.error().description);
            return kExitFolderFailed;
        }
        return kExitOk;
    }

    Result<ComparedSummary> readCompared(const std::string& path)
    {
        const Result<std::string> text = platform::readTextFile(path, kLargestComparedFile);
        if (!text)
            return text.error();
        Result<ComparedSummary> summary = readComparedFile(text.value(), "Dirvek");
        if (!summary)
            return Error { 0, path + ": " + summary.error().description };
        // Compared as every comparison was before reports recorded their reach.
        if (!summary->reach)
            complain(path
                + " does not record the levels, threshold and folders it was made with (a summary the "
                  "desktop "
                  "saved, or a report of an earlier version): a folder outside them may be called new or "
                  "gone.");
        return summary;
    }

    // Writes what changed from earlier to later; the exit status.
    int writeComparison(const ReportOptions& options, const ComparedSummary& earlier,
        const ComparedSummary& later, std::string_view laterName, const NumberFormat& format)
    {
        const Result<SummaryComparison> comparison = compareSummaries(earlier, later);
        if (!comparison) {
            complain(comparison.error().description);
            return kExitFolderFailed;
        }
        std::string output;
        switch (options.format) {
        case ReportFormat::Summary:
            output = comparisonText(*comparison, options.compare, laterName, options.unitIndex, format);
            break;
        case ReportFormat::Csv:
            output = comparisonCsv(*comparison);
            break;
        case ReportFormat::Json:
        case ReportFormat::Prometheus: // refused with --compare when read
            output = comparisonJson(*comparison);
            break;
        }
        if (const int written = writeOutput(options, output); written != kExitOk)
            return written;
        if (options.failOnGrowth && anyFolderGrewBy(*comparison, *options.failOnGrowth, options.unitIndex))
            return kExitGrowth;
        return kExitOk;
    }

    // --compare EARLIER --with LATER: two files, no walk.
    int compareFiles(const ReportOptions& options, const NumberFormat& format)
    {
        const Result<ComparedSummary> earlier = readCompared(options.compare);
        const Result<ComparedSummary> later = earlier ? readCompared(options.compareWith) : earlier;
        if (!later) {
            complain(later.error().description);
            return kExitFolderFailed;
        }
        return writeComparison(options, *earlier, *later, options.compareWith, format);
    }

    std::string_view scopeName(AutoScope scope)
    {
        switch (scope) {
        case AutoScope::CurrentDrive:
            return "drive";
        case AutoScope::AllDrives:
            return "all";
        case AutoScope::CurrentFolder:
            break;
        }
        return "folder";
    }

    // What a run measured, ready to be written or compared.
    struct Measured {
        int status = kExitOk; // kExitFolderFailed when a folder given could not be opened or walked
        std::vector<ReportRow> rows;
        ReportRecord record;
        std::string summaryText; // the summary's entries
        std::vector<DriveLine> drives; // the drive blocks of the drives holding the folders walked
        std::vector<LargestBelow> largest; // of each folder walked, when asked for
        std::vector<FolderRun> runs; // of each folder walked or given
        std::int64_t ended = 0; // when the walks ended, seconds since 1970
    };

    // The folders given, each checked and planned, and the pass over them;
    // else the exit status: kExitInterrupted, or the failure when nothing
    // could be walked.
    std::variant<Measured, int> measure(const ReportOptions& options, const DriveSource& source,
        const NumberFormat& format, ReportPassServices& services)
    {
        Measured measured;
        ReportRecord& record = measured.record;
        record.levels = options.levels;
        record.threshold = options.threshold;
        record.unitIndex = options.unitIndex;
        record.measure = options.measure;
        record.scope = scopeName(options.scope);
        record.excluded = options.exclusions;
        const std::time_t now = std::time(nullptr);
        record.created = isoTime(localTime(now), universalTime(now));

        const Result<std::vector<Drive>> listed = source.list();
        if (!listed) {
            complain("cannot list the drives: " + listed.error().description);
            return kExitFolderFailed;
        }
        const DriveLines driveLines
            = buildDriveLines(listed.value(), source.space, options.unitIndex, format);
        const std::vector<Drive> drives = drivesWithLines(listed.value(), driveLines.lines.size());

        GivenBases givenBases;
        for (const std::string& given : options.folders) {
            const std::string folder = absoluteFolder(given);
            // The test the desktop makes before it measures a folder; the error names it.
            if (const Result<Done> opened = platform::checkFolder(folder); !opened) {
                complain(opened.error().description);
                record.notOpened.push_back(
                    { folder, platform::systemError(opened.error().code, "", "").description });
                measured.status = kExitFolderFailed;
                continue;
            }
            std::vector<AutoSummaryBase> found = autoSummaryBases(options.scope, drives, folder, folder);
            if (found.empty()) {
                complain("cannot open " + given + ": no listed drive holds it");
                record.notOpened.push_back({ folder, "no listed drive holds it" });
                measured.status = kExitFolderFailed;
                continue;
            }
            for (AutoSummaryBase& base : found)
                givenBases.add(std::move(base));
        }
        // Scope all takes no folder: its bases are the drives, nested ones left
        // out of the walks of the drives holding them.
        const std::vector<AutoSummaryBase> bases = options.scope == AutoScope::AllDrives
            ? autoSummaryBases(options.scope, drives, {}, {})
            : givenBases.bases();

        const AutoSummaryOutcome outcome
            = runAutoSummary(bases, options.levels, options.unitIndex, format, options.measure, services);
        if (outcome.cancelled)
            return kExitInterrupted;
        if (services.failed())
            measured.status = kExitFolderFailed;
        // Nothing could be walked: a report of nothing would replace the last
        // good one (and open in the desktop as an empty summary).
        if (measured.status != kExitOk && outcome.bases.empty())
            return measured.status;

        measured.ended = static_cast<std::int64_t>(std::time(nullptr));
        for (const AutoSummaryBaseResult& base : outcome.bases) {
            record.folders.push_back(base.base.path);
            for (const AutoSummaryRow& row : base.rows)
                measured.rows.push_back({ row.path, row.size, row.complete, base.base.path, {} });
            if (options.largest > 0)
                measured.largest.push_back({ base.base.path, base.largestFiles });
            measured.runs.push_back(
                { base.base.path, services.secondsOf(base.base.path), base.unreadableFolders, true });
        }
        for (const NotOpenedFolder& folder : record.notOpened) {
            measured.rows.push_back({ folder.path, {}, false, folder.path, folder.error });
            measured.runs.push_back({ folder.path, 0, 0, false });
        }
        record.unreadableFolders = outcome.unreadableFolders;
        record.firstUnreadable = outcome.firstUnreadable;
        measured.summaryText = outcome.entries;
        measured.drives = walkedDriveLines(outcome, drives, driveLines.lines);
        return measured;
    }

    // A moment as ISO 8601 local time with its offset.
    std::string isoTimeOf(std::int64_t moment)
    {
        const auto time = static_cast<std::time_t>(moment);
        return isoTime(localTime(time), universalTime(time));
    }

    // A moment as the summary's lines show it: "2026-12-13 09:41:07", local time.
    std::string summaryTimeOf(std::int64_t moment)
    {
        const std::tm local = localTime(static_cast<std::time_t>(moment));
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        return text;
    }

    // The report of what was measured, in the format asked for.
    std::string reportText(const ReportOptions& options, const Measured& measured, const NumberFormat& format)
    {
        switch (options.format) {
        case ReportFormat::Summary: {
            std::vector<std::string> incomplete;
            for (const ReportRow& row : measured.rows) {
                if (!row.complete)
                    incomplete.push_back(row.path);
            }
            // The file must not pass for a complete one once it is apart from
            // the run's messages; Open reads no line of the report but the unit line.
            const std::string report = summaryTotalsReport(measured.summaryText, measured.drives,
                                           options.unitIndex, format, stampNow(), options.measure)
                + reportRecordLines(measured.record, incomplete, format);
            std::string text = summaryFileText(report, measured.summaryText);
            if (options.largest > 0)
                text += largestFilesText(
                    measured.largest, options.unitIndex, options.measure, format, summaryTimeOf);
            return text;
        }
        case ReportFormat::Csv:
            return reportCsv(measured.rows, measured.record, measured.largest, isoTimeOf);
        case ReportFormat::Json:
            return reportJson(measured.rows, measured.record,
                levelTotals(measured.summaryText, options.measure), measured.largest, isoTimeOf);
        case ReportFormat::Prometheus:
            return reportPrometheus(measured.rows, measured.runs, measured.ended);
        }
        return {};
    }

    // The later side of a live comparison: the tree itself. Every folder of
    // the earlier summary within the folders walked is looked up in the
    // walks' totals, or measured alone where no walk totalled it (deeper than
    // a walk totals, or another file system), whatever the levels and the
    // threshold, so that a folder is gone only when it is. nullopt when the
    // run was interrupted.
    std::optional<ComparedSummary> walkedTree(const ReportOptions& options, const Measured& measured,
        const ComparedSummary& earlier, ReportPassServices& services)
    {
        ComparedSummary now;
        now.measure = options.measure;
        now.pathsShown = earlier.pathsShown;
        now.reach = SummaryReach { 0, false, measured.record.folders, options.exclusions };
        std::unordered_set<std::string> listed;
        for (const ReportRow& row : measured.rows) {
            if (!row.error.empty())
                continue;
            now.entries.push_back({ row.path, row.size.of(options.measure), row.complete });
            listed.insert(earlier.pathsShown ? shownPath(row.path) : row.path);
        }
        for (const ComparedSummary::Entry& entry : earlier.entries) {
            if (listed.contains(entry.path))
                continue;
            const bool within = std::any_of(measured.record.folders.begin(), measured.record.folders.end(),
                [&](const std::string& folder) { return liesBelow(entry.path, folder); });
            if (!within)
                continue;
            if (const WalkedFolder* folder = services.walked(entry.path)) {
                now.entries.push_back({ entry.path, folder->size.of(options.measure), folder->complete });
                continue;
            }
            if (const Result<Done> there = platform::checkFolder(entry.path); !there) {
                // Gone; else there, but not to be read now. (A name that a
                // summary file shows with "?" for a control character names
                // no folder, and counts as gone where no walk totalled it.)
                if (there.error().code != ENOENT && there.error().code != ENOTDIR)
                    now.entries.push_back({ entry.path, {}, false });
                continue;
            }
            const std::optional<Result<Measurement>> alone = services.measureAlone(entry.path);
            if (!alone)
                return std::nullopt;
            if (*alone)
                now.entries.push_back(
                    { entry.path, (*alone)->size.of(options.measure), (*alone)->unreadableFolders == 0 });
            else
                now.entries.push_back({ entry.path, {}, false });
        }
        return now;
    }

    // The output step of both paths, once the report or the comparison has
    // been written (written: how that ended): the note of the folders left
    // out, and the run's exit status: a folder that could not be opened
    // first, then the growth a cron job waits for, then folders left out below.
    int endRun(const Measured& measured, int written, const NumberFormat& format)
    {
        if (written == kExitFolderFailed || written == kExitInterrupted)
            return written;
        const std::uint64_t unreadable = measured.record.unreadableFolders;
        if (unreadable > 0)
            writeError(reportUnreadableNote(unreadable, measured.record.firstUnreadable, format) + "\n");
        if (measured.status == kExitFolderFailed)
            return measured.status;
        if (written == kExitGrowth)
            return written;
        return unreadable > 0 ? kExitIncomplete : kExitOk;
    }

    // The measuring path: the walks, then the report in the format asked for.
    int reportTree(const ReportOptions& options, const DriveSource& source, const NumberFormat& format)
    {
        ReportPassServices services(options, source, format, {}, false);
        std::variant<Measured, int> run = measure(options, source, format, services);
        if (const int* status = std::get_if<int>(&run))
            return *status;
        const Measured& measured = std::get<Measured>(run);
        return endRun(measured, writeOutput(options, reportText(options, measured, format)), format);
    }

    // The comparing path: the walks, each folder of earlier looked for in
    // them, then what changed since earlier.
    int compareTree(const ReportOptions& options, const DriveSource& source, const NumberFormat& format,
        const ComparedSummary& earlier)
    {
        std::vector<std::string> lookedFor;
        for (const ComparedSummary::Entry& entry : earlier.entries)
            lookedFor.push_back(entry.path);
        ReportPassServices services(options, source, format, lookedFor, earlier.pathsShown);
        std::variant<Measured, int> run = measure(options, source, format, services);
        if (const int* status = std::get_if<int>(&run))
            return *status;
        const Measured& measured = std::get<Measured>(run);
        const std::optional<ComparedSummary> now = walkedTree(options, measured, earlier, services);
        if (!now)
            return kExitInterrupted;
        const ReportStamp stamp = stampNow();
        return endRun(measured,
            writeComparison(options, earlier, *now, "measured " + stamp.date + " " + stamp.time, format),
            format);
    }

    // The summary that --compare names, of the run's measure; the exit
    // status when it cannot be compared.
    std::variant<ComparedSummary, int> readEarlier(const ReportOptions& options)
    {
        Result<ComparedSummary> read = readCompared(options.compare);
        if (!read) {
            complain(read.error().description);
            return kExitFolderFailed;
        }
        if (read->measure != options.measure) {
            complain(std::string(kMixedMeasuresMessage) + " (--size "
                + (read->measure == SizeMeasure::OnDisk ? "disk" : "length") + " matches " + options.compare
                + ")");
            return kExitFolderFailed;
        }
        return std::move(read).value();
    }

} // namespace

int runReport(const ReportOptions& options, const DriveSource& source)
{
    const NumberFormat format
        = numberFormatForLocale(options.locale.empty() ? defaultNumbersLocale() : options.locale);
    if (!options.compareWith.empty())
        return compareFiles(options, format);
    // Read before the walk, which may take long, so that a wrong file fails at once.
    std::optional<ComparedSummary> earlier;
    if (!options.compare.empty()) {
        std::variant<ComparedSummary, int> read = readEarlier(options);
        if (const int* status = std::get_if<int>(&read))
            return *status;
        earlier = std::move(std::get<ComparedSummary>(read));
    }
    // An output that cannot be written is found now, not after hours of walking.
    if (!options.output.empty()) {
        if (const Result<Done> writable = platform::checkReplaceable(options.output); !writable) {
            complain(writable.error().description);
            return kExitFolderFailed;
        }
    }
    return earlier ? compareTree(options, source, format, *earlier) : reportTree(options, source, format);
}

} // namespace dirvek::report
