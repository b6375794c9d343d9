// SPDX-License-Identifier: MIT
// dirvek-start-bench [ROUNDS]: the desktop's start as Main() makes it while
// the splash shows (the main window made and loaded: the drive list, the
// drive summary lines, the current folder listed and measured), timed from
// the first call to the loaded window, median of ROUNDS (21 unless given);
// and the drive list alone. Printed rather than asserted (run it offscreen:
// QT_QPA_PLATFORM=offscreen). A message box the start would show is counted,
// not shown. bench/closed_mounts.sh runs it as the user nobody among none
// and among fifty mounts that user cannot reach.
#include "bench/bench_time.h"
#include "platform/volumes.h"
#include "ui/desktop/dialogs.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/windows/frm_auto_sum.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_summary_totals.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using dirvek::bench::median;
using dirvek::bench::millisecondsOf;

// Counts the boxes instead of waiting for someone to close them.
class CountedDialogs final : public dirvek::ui::Dialogs {
public:
    int shown = 0;
    QString first;
    void message(const QString& text, Icon) override
    {
        if (shown++ == 0)
            first = text;
    }
    bool askYesNo(const QString&, Icon, bool) override { return false; }
    Answer askYesNoCancel(const QString&, Icon) override { return Answer::Cancel; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    void printerSetup(QPrinter&, const QString&) override { }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    CountedDialogs dialogs;
    dirvek::ui::setDialogs(&dialogs);

    std::vector<double> starts;
    int drives = 0;
    for (int i = 0; i < rounds; ++i) {
        starts.push_back(millisecondsOf([&] {
            dirvek::ui::frmMain main;
            auto* totals = new dirvek::ui::frmSummaryTotals(&main);
            auto* autoSum = new dirvek::ui::frmAutoSum(&main);
            main.setSummaryTotalsWindow(totals);
            main.setAutoSumWindow(autoSum);
            main.Load();
            autoSum->Load();
            drives = main.findChild<dirvek::ui::DriveListBox*>("drvDrive")->listCount();
        }));
    }
    std::vector<double> listings;
    for (int i = 0; i < rounds; ++i)
        listings.push_back(millisecondsOf([] { dirvek::platform::listDrives(); }));

    std::printf("start, the main window made and loaded: %.1f ms (median of %d)\n", median(starts), rounds);
    std::printf("the drive list alone: %.1f ms (median of %d)\n", median(listings), rounds);
    std::printf("drives listed: %d; boxes at start: %d\n", drives, dialogs.shown / rounds);
    if (dialogs.shown > 0)
        std::printf("the first box: %s\n", dialogs.first.toUtf8().replace("\r\n", " ").constData());
    dirvek::ui::setDialogs(nullptr);
    return 0;
}
