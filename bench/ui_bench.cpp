// SPDX-License-Identifier: MIT
// dirvek-ui-bench [FOLDER]: what the desktop program adds to the platform's
// own time, printed rather than asserted (run it offscreen:
// QT_QPA_PLATFORM=offscreen). FOLDER is a scratch folder for the trees it
// makes (default: the system's temporary folder).
//   probe:       a folder of ten files measured through the window's runner
//                against the bare engine, median of 100 each;
//   folder list: a folder of 100,000 subfolders listed, then shown in the
//                folder list; a million names shown, to see it stay linear.
#include "bench/bench_time.h"
#include "platform/folder_list.h"
#include "platform/size_engine.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/windows/frm_measure_progress.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using dirvek::bench::median;
using dirvek::bench::millisecondsOf;

// Files f0, f1 and on, each sized 1000 times its number plus one by ftruncate with nothing
// written; ten files come to 55,000 bytes. A file that cannot be opened is skipped.
void makeFiles(const std::string& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const int fd
            = ::open((folder + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        if (::ftruncate(fd, 1000 * (i + 1)) != 0)
            std::perror("dirvek-ui-bench: making its files");
        ::close(fd);
    }
}

// mkdir failures, such as a folder that already exists, are ignored.
void makeSubfolders(const std::string& folder, int count)
{
    for (int i = 0; i < count; ++i)
        ::mkdir((folder + "/folder" + std::to_string(i)).c_str(), 0755);
}

void benchProbe(const std::string& scratch)
{
    const std::string folder = scratch + "/ten";
    ::mkdir(folder.c_str(), 0755);
    makeFiles(folder, 10);

    QWidget owner;
    dirvek::ui::MeasurementRunner runner(&owner, &dirvek::ui::frmMeasureProgress::centredOver);
    // The runner uses the same measureFolder as the bare loop, so the difference between the two
    // is what the runner adds.
    runner.setEngine([](const std::string& path, dirvek::platform::MeasureControl* control) {
        return dirvek::platform::measureFolder(path, control);
    });
    std::vector<double> bare;
    std::vector<double> through;
    // Each round times the bare call and then the runner, so both see much the same cache state.
    for (int i = 0; i < 100; ++i) {
        bare.push_back(millisecondsOf([&] { dirvek::platform::measureFolder(folder); }));
        through.push_back(millisecondsOf([&] { runner.run(folder, {}); }));
    }
    // The added time is the difference of the two medians, not the median of each round's
    // difference.
    std::printf(
        "probe of ten files: engine %.3f ms, through the runner %.3f ms, added %.3f ms (median of 100)\n",
        median(bare), median(through), median(through) - median(bare));
}

void benchFolderList(const std::string& scratch)
{
    const std::string folder = scratch + "/wide";
    ::mkdir(folder.c_str(), 0755);
    std::printf("making 100,000 subfolders...\n");
    makeSubfolders(folder, 100000);

    dirvek::ui::FolderListBox list;
    // Given a size and shown, so processEvents really paints it.
    list.resize(300, 400);
    list.show();
    std::vector<double> listing;
    std::vector<double> showing;
    for (int i = 0; i < 5; ++i) {
        std::vector<std::string> names;
        // Only the listing is timed here; the names are then moved into the show below, which is
        // why each round lists again.
        listing.push_back(millisecondsOf([&] { names = dirvek::platform::listSubfolders(folder).value(); }));
        showing.push_back(millisecondsOf([&] {
            // Starts from an unlisted folder and swaps in the names just read, so the timed part
            // is only the showing and painting.
            dirvek::platform::FolderListing listing = dirvek::platform::unlistedFolder(folder);
            listing.names = std::move(names);
            list.showFolder(std::move(listing));
            QApplication::processEvents(); // and paint it
        }));
    }
    std::printf("folder of 100,000 subfolders: listing %.1f ms, shown in the folder list %.1f ms more "
                "(median of 5)\n",
        median(listing), median(showing));

    // Names built in memory with no disk involved; ten times as many names should take about ten
    // times as long if showing is linear.
    for (const int count : { 100000, 1000000 }) {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            std::vector<std::string> names;
            names.reserve(static_cast<std::size_t>(count));
            // The names are built outside the timed lambda, so only showing and painting are
            // measured.
            for (int n = 0; n < count; ++n)
                names.push_back("folder" + std::to_string(n));
            times.push_back(millisecondsOf([&] {
                dirvek::platform::FolderListing listing = dirvek::platform::unlistedFolder("/somewhere");
                listing.names = std::move(names);
                list.showFolder(std::move(listing));
                QApplication::processEvents();
            }));
        }
        std::printf("%d names shown: %.1f ms (median of 3)\n", count, median(times));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder and
    // everything made in it when scratch is destroyed.
    QTemporaryDir scratch(
        base.isEmpty() ? QDir::tempPath() + "/dirvek-ui-bench-XXXXXX" : base + "/dirvek-ui-bench-XXXXXX");
    // isValid is false when the folder could not be created.
    if (!scratch.isValid()) {
        std::fprintf(stderr, "dirvek-ui-bench: cannot make a scratch folder\n");
        return 1;
    }
    // Both benches make their trees under the same scratch folder, the probe's folder first.
    benchProbe(scratch.path().toStdString());
    benchFolderList(scratch.path().toStdString());
    return 0;
}
