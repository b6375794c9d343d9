// SPDX-License-Identifier: MIT
#include "ui/measurement_runner.h"

#include "ui/frm_measure_progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <thread>

namespace dirvek::ui {
namespace {

constexpr int kPollMilliseconds = 100;
constexpr int kProgressDelayMilliseconds = 500;

} // namespace

MeasurementRunner::MeasurementRunner(QWidget* owner)
    : m_owner(owner)
    , m_engine([](const std::string& path, platform::MeasureControl* control) {
        return platform::measureFolder(path, control);
    })
{
}

Result<Measurement> MeasurementRunner::run(const std::string& path)
{
    platform::MeasureControl control;
    std::optional<Result<Measurement>> result;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        result.emplace(m_engine(path, &control));
        finished = true;
    });

    // Progress is read from the engine's counters by a timer on this thread:
    // queued signals from the workers would run other code inside the probe.
    QElapsedTimer clock;
    clock.start();
    QEventLoop quietLoop;
    frmMeasureProgress* progress = nullptr;
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (finished) {
            quietLoop.quit();
            if (progress)
                progress->done(QDialog::Accepted);
        } else if (progress) {
            progress->showProgress(control.progress);
        } else if (clock.elapsed() >= kProgressDelayMilliseconds) {
            quietLoop.quit();
        }
    });
    poll.start();
    quietLoop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!finished) {
        frmMeasureProgress window(m_owner);
        progress = &window;
        QObject::connect(&window, &frmMeasureProgress::cancelRequested, [&] { control.cancel = true; });
        window.showProgress(control.progress);
        // The hourglass stays over the main window; the Cancel button needs a pointer.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        window.exec();
        QApplication::restoreOverrideCursor();
        progress = nullptr;
    }
    poll.stop();
    worker.join();
    return std::move(*result);
}

} // namespace dirvek::ui
