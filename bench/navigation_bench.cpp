// SPDX-License-Identifier: MIT
// dirvek-navigation-bench FOLDER [--samples N]: the time from selecting a
// folder to its size line, as the main window makes it (run it offscreen:
// QT_QPA_PLATFORM=offscreen). FOLDER is measured first, as when the window
// opens on it; that walk keeps the size of every folder below it. Then N
// folders below it (default 200, spread over the first three levels) are
// selected one after the other: each line comes from the kept sizes. Then a
// few of them are selected with nothing kept, each measured by a walk of its
// own, as before sizes were kept. Prints the times, the folders kept and the
// memory the kept sizes and the whole process take.
#include "bench/bench_time.h"
#include "core/drives/drive_list.h"
#include "core/measure/folder_probe.h"
#include "core/measure/kept_sizes.h"
#include "core/summary/summary_document.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/windows/frm_measure_progress.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using dirvek::bench::median;
using dirvek::bench::millisecondsOf;

// The process's peak resident memory, in MiB, as the kernel counts it.
double peakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// A main window's probe and the services it goes through, over the machine's drives.
struct Window {
    QWidget owner;
    dirvek::DriveList drives;
    dirvek::SummaryDocument document;
    dirvek::ui::MeasurementRunner runner { &owner, &dirvek::ui::frmMeasureProgress::centredOver };
    dirvek::ui::DesktopServices services { drives, runner, document };
    dirvek::FolderProbe probe;

    Window() { drives.replace(services.listDrives().value()); }

    // Selects path as a click does; false when its line could not be shown.
    bool select(const std::string& path, bool* kept = nullptr)
    {
        const dirvek::ProbeRequest request { path, true, 1, dirvek::ProbeTrigger::User };
        const dirvek::ProbeOutcome outcome
            = probe.run(request, services, dirvek::NumberFormat { ",", { 3 } });
        if (kept)
            *kept = outcome.kept;
        return outcome.kind == dirvek::ProbeOutcome::Kind::Shown && !outcome.line.empty();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::string folder;
    std::size_t samples = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc)
            samples = static_cast<std::size_t>(std::atoi(argv[++i]));
        else
            folder = argv[i];
    }
    if (folder.empty() || samples == 0) {
        std::fprintf(stderr, "usage: dirvek-navigation-bench FOLDER [--samples N]\n");
        return 64;
    }

    Window window;
    bool ok = true;
    const double firstWalk = millisecondsOf([&] { ok = window.select(folder); });
    if (!ok) {
        std::fprintf(stderr, "dirvek-navigation-bench: %s could not be measured\n", folder.c_str());
        return 1;
    }
    const std::size_t keptFolders = window.services.keptSizes().folders();
    const std::size_t keptBytes = window.services.keptSizes().memoryUsed();
    std::printf("%s walked in %.0f ms; %zu folders kept in %.1f MiB (%.0f bytes a folder, names included)\n",
        folder.c_str(), firstWalk, keptFolders, keptBytes / 1048576.0,
        keptFolders ? static_cast<double>(keptBytes) / static_cast<double>(keptFolders) : 0.0);

    const std::optional<dirvek::TreeMeasurement> levels = window.services.keptSizes().treeOf(folder, 3);
    if (!levels || levels->folders.empty()) {
        std::fprintf(stderr, "dirvek-navigation-bench: no folders kept below %s\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> picked;
    const std::size_t step = std::max<std::size_t>(1, levels->folders.size() / samples);
    for (std::size_t i = 0; i < levels->folders.size() && picked.size() < samples; i += step)
        picked.push_back(levels->folders[i].path);

    std::vector<double> fromKept;
    for (const std::string& path : picked) {
        bool kept = false;
        fromKept.push_back(millisecondsOf([&] { ok = window.select(path, &kept); }));
        if (!ok || !kept) {
            std::fprintf(
                stderr, "dirvek-navigation-bench: %s was not shown from the kept sizes\n", path.c_str());
            return 1;
        }
    }
    std::printf("click to line, kept: median %.3f ms, max %.3f ms (%zu folders)\n", median(fromKept),
        *std::max_element(fromKept.begin(), fromKept.end()), fromKept.size());

    // The same folders without kept sizes: each one a walk of its own.
    std::vector<double> walked;
    Window fresh;
    for (std::size_t i = 0; i < picked.size() && walked.size() < 10;
         i += std::max<std::size_t>(1, picked.size() / 10)) {
        fresh.services.keptSizes().drop(folder);
        walked.push_back(millisecondsOf([&] { ok = fresh.select(picked[i]); }));
    }
    std::printf("click to line, walked: median %.3f ms, max %.3f ms (%zu folders)\n", median(walked),
        *std::max_element(walked.begin(), walked.end()), walked.size());
    std::printf("peak resident memory of the process: %.0f MiB\n", peakResidentMiB());
    return 0;
}
