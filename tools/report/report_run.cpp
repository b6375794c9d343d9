// SPDX-License-Identifier: MIT
#include "tools/report/report_run.h"

#include "core/auto_summary_plan.h"
#include "core/drive_line.h"
#include "core/measurement_note.h"
#include "core/report_formats.h"
#include "core/summary_file.h"
#include "core/totals_report.h"
#include "core/units.h"
#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "platform/text_file.h"
#include "platform/volumes.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace dirvek::report {

std::atomic<bool> interrupted { false };

namespace {

    extern "C" void onInterrupt(int)
    {
        interrupted.store(true);
    }

    void complain(const std::string& text)
    {
        std::fprintf(stderr, "dirvek-report: %s\n", text.c_str());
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
                std::fputs("\r\x1b[K", stderr);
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
            std::string folder = progress.currentFolder();
            if (folder.size() > 50)
                folder = "..." + folder.substr(folder.size() - 47);
            std::fprintf(stderr, "\r\x1b[K%s folders, %s files, %s bytes  %s",
                formatCount(progress.folders.load(), m_format).c_str(),
                formatCount(progress.files.load(), m_format).c_str(),
                formatCount(progress.bytes.load(), m_format).c_str(), folder.c_str());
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
    const DriveLines driveLines = buildDriveLines(
        listed.value(), source.space, options.unitIndex,
        format);
    // Only drives with a line take part, as in the desktop's list.
    std::vector<Drive> drives = listed.value();
    drives.resize(std::min(drives.size(), driveLines.lines.size()));

    int status = kExitOk;
    std::vector<AutoSummaryBase> bases;
    const auto addBases = [&bases](std::vector<AutoSummaryBase> found) {
        for (AutoSummaryBase& base : found) {
            const bool known = std::any_of(bases.begin(), bases.end(),
                [&base](const AutoSummaryBase& b) { return b.path == base.path; });
            if (!known)
                bases.push_back(std::move(base));
        }
    };
    if (options.scope == AutoScope::AllDrives)
        addBases(autoSummaryBases(options.scope, drives, {}, {}));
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
        addBases(std::move(found));
    }

    std::string summaryText;
    std::vector<ReportRow> rows;
    std::vector<std::string> reportedRoots;
    std::uint64_t unreadableCount = 0;
    std::string firstUnreadable;
    for (const AutoSummaryBase& base : bases) {
        if (interrupted.load())
            return kExitInterrupted;
        platform::MeasureControl control;
        Result<TreeMeasurement> tree = Error {};
        {
            ProgressWatch watch(control, format);
            tree = platform::measureFolderTree(base.path, options.levels, &control, {}, base.leftOut);
        }
        if (interrupted.load() || (tree.ok() && tree->whole.cancelled))
            return kExitInterrupted;
        if (!tree) {
            complain(tree.error().description);
            status = kExitFolderFailed;
            continue;
        }
        std::uint64_t baseBytes = tree->whole.bytes;
        if (base.driveRoot) {
            const Result<DriveSpace> space = source.space(base.drive);
            if (!space) {
                complain("cannot read the space of " + base.drive.name + ": " + space.error().description);
                status = kExitFolderFailed;
                continue;
            }
            baseBytes = space->used;
        }
        summaryText += autoSummaryEntries(
            base.path, baseBytes, tree->folders, options.threshold, options.unitIndex, format);
        if (options.format != ReportFormat::Summary) {
            rows.push_back({ base.path, baseBytes });
            for (const FolderTotal& folder : tree->folders) {
                // The rule autoSummaryEntries() keeps folders by.
                if (folder.opened && toUnits(folder.bytes, options.unitIndex) > options.threshold)
                    rows.push_back({ folder.path, folder.bytes });
            }
        }
        if (unreadableCount == 0)
            firstUnreadable = tree->whole.firstUnreadable;
        unreadableCount += tree->whole.unreadableFolders;
        reportedRoots.push_back(base.drive.root);
    }

    // Nothing could be walked: a report of nothing would replace the last
    // good one (and open in the desktop as an empty summary).
    if (status != kExitOk && reportedRoots.empty())
        return status;

    // The drive blocks of the drives holding the bases, in the list's order.
    std::vector<DriveLine> reportDrives;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        if (std::find(reportedRoots.begin(), reportedRoots.end(), drives[i].root) != reportedRoots.end())
            reportDrives.push_back(driveLines.lines[i]);
    }

    std::string output;
    switch (options.format) {
    case ReportFormat::Summary:
        output = summaryFileText(
            summaryTotalsReport(summaryText, reportDrives, options.unitIndex, format, stampNow()),
            summaryText);
        break;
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
        complain(autoSummaryUnreadableNote(unreadableCount, firstUnreadable, format));
        if (status == kExitOk)
            status = kExitIncomplete;
    }
    return status;
}

} // namespace dirvek::report
