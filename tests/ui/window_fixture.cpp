// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "platform/size_engine.h"
#include "platform/volumes.h"
#include "ui/app_state.h"
#include "ui/commands/main_window_commands.h"
#include "ui/desktop/measurement_runner.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/windows/frm_auto_sum.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_measure_progress.h"
#include "ui/windows/frm_summary_totals.h"

#include "core/units/units.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

void writeFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.resize(size);
}

} // namespace

LoadedWindow::LoadedWindow()
{
    const QString root = tree.path();
    std::filesystem::create_directories((root + "/data/a").toStdString());
    std::filesystem::create_directories((root + "/data/b").toStdString());
    writeFile(root + "/data/big.bin", 1536000 - 2048 - 4096);
    writeFile(root + "/data/a/f", 2048);
    writeFile(root + "/data/b/f", 4096);

    oldDirectory = std::filesystem::current_path().string();
    std::filesystem::current_path(path("data"));
    dirvek::ui::setDialogs(&dialogs);
    dirvek::ui::intSizeType = dirvek::kStartUnit;
    main = std::make_unique<dirvek::ui::frmMain>();
    dirvek::ui::bindMainWindowCommands(*main);
    main->measurementRunner().setEngine(
        [count = m_measurements](const std::string& folder, dirvek::platform::MeasureControl* control) {
            ++*count;
            return dirvek::platform::measureFolder(folder, control);
        });
    totals = new dirvek::ui::frmSummaryTotals(main.get());
    main->setSummaryTotalsWindow(totals);
    autoSum = new dirvek::ui::frmAutoSum(main.get());
    main->setAutoSumWindow(autoSum);
    main->Load();
    autoSum->Load();
}

LoadedWindow::~LoadedWindow()
{
    main.reset();
    dirvek::ui::setDialogs(nullptr);
    std::filesystem::current_path(oldDirectory);
}

std::string LoadedWindow::path(const char* relative) const
{
    return std::filesystem::canonical(tree.path().toStdString()).string() + "/" + relative;
}

std::optional<int> LoadedWindow::indexOf(const std::string& wanted) const
{
    const dirvek::ui::FolderListBox* list = main->dirListing;
    const int chain = list->entryCount() - list->listCount();
    for (int index = -chain; index < list->listCount(); ++index) {
        if (list->list(index) == wanted)
            return index;
    }
    return std::nullopt;
}

bool LoadedWindow::select(const std::string& wanted)
{
    const std::optional<int> index = indexOf(wanted);
    if (!index)
        return false;
    dirvek::ui::FolderListBox* list = main->dirListing;
    list->setCurrentIndex(list->model()->index(*index + list->entryCount() - list->listCount(), 0));
    QCoreApplication::sendPostedEvents(list);
    return true;
}

void LoadedWindow::addDrive(const dirvek::Drive& drive)
{
    std::vector<dirvek::Drive> drives = main->drvDrive->drives();
    drives.push_back(drive);
    const int current = main->drvDrive->listIndex();
    main->drvDrive->setDrives(drives);
    main->drvDrive->setListIndexQuietly(current);
}

dirvek::ui::MeasurementRunner::Engine engineLeavingOut(
    std::string partial, std::uint64_t bytes, std::uint64_t unreadable, std::string first)
{
    return [=](const std::string& path, dirvek::platform::MeasureControl*) {
        dirvek::Measurement m;
        m.bytes = bytes;
        if (path == partial) {
            m.unreadableFolders = unreadable;
            m.firstUnreadable = first;
            m.firstUnreadableError = dirvek::Error { 13, "Permission denied" };
        }
        return dirvek::Result<dirvek::Measurement>(m);
    };
}

SilentDrive::SilentDrive(std::string root)
{
    dirvek::platform::setSpaceQueryForTesting(
        [root, release = m_release](const std::string& asked, dirvek::platform::SpaceFigures&) {
            while (asked == root && !*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 0;
        });
}

SilentDrive::~SilentDrive()
{
    *m_release = true;
    dirvek::platform::setSpaceQueryForTesting(nullptr);
}

void untilTheProgressWindowDoes(QObject* context, std::function<bool(dirvek::ui::frmMeasureProgress*)> act)
{
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* progress = qobject_cast<dirvek::ui::frmMeasureProgress*>(QApplication::activeModalWidget());
        if (progress && progress->isVisible() && act(progress)) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

void cancelTheProgressWindowWhenItShows(QObject* context)
{
    untilTheProgressWindowDoes(context, [](dirvek::ui::frmMeasureProgress* progress) {
        progress->cmdCancel->click();
        return true;
    });
}
