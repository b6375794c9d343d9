// SPDX-License-Identifier: MIT
#include "tools/report/report_run.h"

#include "core/auto_summary/auto_summary_pass.h"
#include "core/auto_summary/auto_summary_plan.h"
#include "core/drives/drive_line.h"
#include "core/file/summary_file.h"
#include "core/text/display_text.h"
#include "core/totals/totals_report.h"
#include "core/units/units.h"
#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "platform/text_file.h"
#include "platform/volumes.h"
#include "tools/report/report_formats.h"
#include "tools/report/report_locale.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace dirvek::report {

std::atomic<bool> interrupted { false };

namespace {

    // The pipe that wakes the thread of exitOnInterrupt(); -1 without one.
    std::atomic<int> interruptWakeFd { -1 };
    static_assert(std::atomic<int>::is_always_lock_free);

    extern "C" void onInterrupt(int)
    {
        interrupted.store(true);
        const int fd = interruptWakeFd.load();
        if (fd >= 0) {
            const int savedErrno = errno;
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
            errno = savedErrno;
        }
    }

    constexpr std::string_view kEraseLine = "\r\x1b[K";

    // Messages name folders, whose names may hold escape sequences for the
    // terminal: controls are shown as "?", as on the progress line.
    void complain(const std::string& text)
    {
        std::fprintf(stderr, "dirvek-report: %s\n", shownPath(text).c_str());
    }

    // The desktop lists absolute folders without "." or ".." parts or a final
    // separator; a base must be spelled that way for a drive to hold it.
    std::string absoluteFolder(const std::string& given)
    {
        std::filesystem::path path(given);
        if (path.is_relative())
            path = std::filesystem::path(platform::currentDirectory()) / path;
        std::string text = path.lexically_normal().string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    }

    // Forwards the interrupt to the walk and redraws the progress line, from a
    // thread of its own so that the signal handler only stores a flag.
    class ProgressWatch {
    public:
        ProgressWatch(platform::MeasureControl& control, const NumberFormat& format)
            : m_control(control)
            , m_format(format)
            , m_terminal(::isatty(STDERR_FILENO) == 1)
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
                std::fwrite(kEraseLine.data(), 1, kEraseLine.size(), stderr);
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
            const SizeSum bytes = progress.bytes.load();
            std::fprintf(stderr, "\r\x1b[K%s folders, %s files, %s%s bytes  %s",
                formatCount(progress.folders.load(), m_format).c_str(),
                formatCount(progress.files.load(), m_format).c_str(), bytes.moreThan ? "more than " : "",
                formatCount(bytes.value, m_format).c_str(), folder.c_str());
            std::fflush(stderr);
        }

        platform::MeasureControl& m_control;
        const NumberFormat& m_format;
        const bool m_terminal;
        std::mutex m_mutex;
        std::condition_variable m_wake;
        bool m_done = false;
        std::thread m_thread;
    };

    ReportStamp stampNow()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        ::localtime_r(&now, &local);
        char date[32];
        char time[32];
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        return ReportStamp { "Dirvek", std::string("Version ") + DIRVEK_VERSION, date, time };
    }

    // The folder that path leads to, links followed, so that two spellings of
    // one folder are known as one; path itself when it cannot be resolved.
    std::string resolvedFolder(const std::string& path)
    {
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        return error ? path : resolved.string();
    }

    // Whether the resolved folder inner is outer or lies below it.
    bool isWithin(const std::string& inner, const std::string& outer)
    {
        if (!inner.starts_with(outer))
            return false;
        return inner.size() == outer.size() || outer.back() == '/' || inner[outer.size()] == '/';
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
            std::string rest = resolved.substr(outer.resolved.size());
            if (!rest.empty() && rest.front() == '/' && outer.base.path.ends_with('/'))
                rest.erase(0, 1);
            else if (!rest.empty() && rest.front() != '/' && !outer.base.path.ends_with('/'))
                rest.insert(0, "/");
            return outer.base.path + rest;
        }

        std::vector<Planned> m_bases;
    };

    // The pass as the command runs it: walks under the progress line, an
    // interrupt as a stop, and a base that fails told of and passed over.
    class ReportPassServices final : public AutoSummaryServices {
    public:
        ReportPassServices(
            const ReportOptions& options, const DriveSource& source, const NumberFormat& format)
            : m_options(options)
            , m_source(source)
            , m_format(format)
        {
            m_engine.crossMounts = options.crossMounts;
            m_engine.stallTimeout = options.stallTimeout;
        }

        Result<TreeMeasurement> measureTree(
            const std::string& path, int levels, const std::vector<std::string>& leftOut) override
        {
            platform::MeasureControl control;
            ProgressWatch watch(control, m_format);
            return platform::measureFolderTree(path, levels, &control, m_engine, leftOut);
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

    private:
        const ReportOptions& m_options;
        const DriveSource& m_source;
        const NumberFormat& m_format;
        platform::EngineOptions m_engine;
        bool m_failed = false;
    };

} // namespace

void stopOnInterrupt()
{
    struct sigaction action { };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A parent may have started us with these blocked; a pending one then
    // arrives here, after the handler is in place.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &stopping, nullptr);
}

Result<Done> exitOnInterrupt()
{
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        stopOnInterrupt();
        return Error { error, std::string("cannot make a pipe: ") + std::strerror(error) };
    }
    // The reading end blocks: the thread sleeps until the handler writes.
    ::fcntl(wake[0], F_SETFL, ::fcntl(wake[0], F_GETFL) & ~O_NONBLOCK);
    try {
        std::thread([readFd = wake[0]] {
            char byte = 0;
            while (::read(readFd, &byte, 1) < 0 && errno == EINTR) { }
            std::this_thread::sleep_for(kInterruptGrace);
            // Only calls that are safe while other threads hold locks: the
            // main thread may be anywhere, a worker inside the kernel.
            if (::isatty(STDERR_FILENO) == 1) {
                [[maybe_unused]] const ssize_t written
                    = ::write(STDERR_FILENO, kEraseLine.data(), kEraseLine.size());
            }
            ::_exit(kExitInterrupted);
        }).detach();
    } catch (const std::system_error& error) {
        ::close(wake[0]);
        ::close(wake[1]);
        stopOnInterrupt();
        return Error { error.code().value(), std::string("cannot start a thread: ") + error.what() };
    }
    interruptWakeFd.store(wake[1]);
    stopOnInterrupt();
    return Done {};
}

DriveSource systemDrives()
{
    return DriveSource { [] { return platform::listDrives(); },
        [](const Drive& drive) { return platform::driveSpace(drive); } };
}

int runReport(const ReportOptions& options, const DriveSource& source)
{
    const NumberFormat format = numberFormatForLocale(options.locale.empty()
            ? numbersLocale(std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG"))
            : options.locale);

    const Result<std::vector<Drive>> listed = source.list();
    if (!listed) {
        complain("cannot list the drives: " + listed.error().description);
        return kExitFolderFailed;
    }
    const DriveLines driveLines = buildDriveLines(listed.value(), source.space, options.unitIndex, format);
    const std::vector<Drive> drives = drivesWithLines(listed.value(), driveLines.lines.size());

    int status = kExitOk;
    GivenBases givenBases;
    for (const std::string& given : options.folders) {
        const std::string folder = absoluteFolder(given);
        // The test the desktop makes before it measures a folder; the error names it.
        if (const Result<Done> opened = platform::checkFolder(folder); !opened) {
            complain(opened.error().description);
            status = kExitFolderFailed;
            continue;
        }
        std::vector<AutoSummaryBase> found = autoSummaryBases(options.scope, drives, folder, folder);
        if (found.empty()) {
            complain("cannot open " + given + ": no listed drive holds it");
            status = kExitFolderFailed;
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

    ReportPassServices services(options, source, format);
    const AutoSummaryOutcome outcome
        = runAutoSummary(bases, options.levels, options.unitIndex, format, services);
    if (outcome.cancelled)
        return kExitInterrupted;
    if (services.failed())
        status = kExitFolderFailed;

    // Nothing could be walked: a report of nothing would replace the last
    // good one (and open in the desktop as an empty summary).
    if (status != kExitOk && outcome.bases.empty())
        return status;

    const std::string& summaryText = outcome.entries;
    std::vector<ReportRow> rows;
    for (const AutoSummaryBaseResult& base : outcome.bases) {
        for (const AutoSummaryRow& row : base.rows)
            rows.push_back({ row.path, row.size.value, row.complete, row.size.moreThan });
    }
    const std::uint64_t unreadableCount = outcome.unreadableFolders;
    const std::string& firstUnreadable = outcome.firstUnreadable;
    // The drive blocks of the drives holding the bases, in the list's order.
    const std::vector<DriveLine> reportDrives = walkedDriveLines(outcome, drives, driveLines.lines);

    std::string output;
    switch (options.format) {
    case ReportFormat::Summary: {
        std::string report
            = summaryTotalsReport(summaryText, reportDrives, options.unitIndex, format, stampNow());
        // The file must not pass for a complete one once it is apart from the
        // run's messages; Open reads no line of the report but the unit line.
        if (unreadableCount > 0)
            report += "\r\n" + reportIncompleteLine(unreadableCount, firstUnreadable, format) + "\r\n";
        output = summaryFileText(report, summaryText);
        break;
    }
    case ReportFormat::Csv:
        output = reportCsv(rows, options.unitIndex);
        break;
    case ReportFormat::Json:
        output = reportJson(rows, options.unitIndex, levelTotals(summaryText));
        break;
    }
    if (interrupted.load())
        return kExitInterrupted;

    if (options.output.empty()) {
        if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size()
            || std::fflush(stdout) != 0) {
            complain(std::string("cannot write to standard output: ") + std::strerror(errno));
            return kExitFolderFailed;
        }
    } else if (const Result<Done> written = platform::replaceFileAtomically(options.output, output);
               !written) {
        complain(written.error().description);
        return kExitFolderFailed;
    }

    if (unreadableCount > 0) {
        std::fprintf(stderr, "%s\n", reportUnreadableNote(unreadableCount, firstUnreadable, format).c_str());
        if (status == kExitOk)
            status = kExitIncomplete;
    }
    return status;
}

} // namespace dirvek::report
