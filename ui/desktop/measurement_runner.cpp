// SPDX-License-Identifier: MIT
#include "ui/desktop/measurement_runner.h"

#include "ui/desktop/measure_progress_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>

#include <cerrno>
#include <optional>
#include <system_error>
#include <thread>

namespace dirvek::ui {
namespace {

    constexpr int kPollMilliseconds = 100;
    constexpr int kProgressDelayMilliseconds = 500;

    bool isUserInput(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
            return true;
        case QEvent::MouseMove:
            return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
        default:
            return false;
        }
    }

    // Holds the program's input while a measurement runs: nothing reaches a
    // command, and a double click on the watched widget is kept for later.
    // Input to the progress window passes.
    class InputHold : public QObject {
    public:
        explicit InputHold(QWidget* watched)
            : m_watched(watched)
        {
            qApp->installEventFilter(this);
        }
        ~InputHold() override { qApp->removeEventFilter(this); }

        void letThrough(QWidget* window) { m_window = window; }
        const std::optional<QPoint>& doubleClick() const { return m_doubleClick; }

    protected:
        bool eventFilter(QObject* target, QEvent* event) override
        {
            // Events reach the window system's window first and a widget after:
            // only the widget's copy is held, so that Qt still sees each press
            // and tells a double click from two clicks.
            const auto* widget = qobject_cast<QWidget*>(target);
            if (!widget || !isUserInput(event))
                return false;
            if (m_window && widget->window() == m_window)
                return false;
            if (event->type() == QEvent::MouseButtonDblClick && m_watched && widget == m_watched)
                m_doubleClick = static_cast<QMouseEvent*>(event)->position().toPoint();
            // An accepted override keeps a shortcut from firing; the key press
            // that follows is then held here too.
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();
            return true;
        }

    private:
        QPointer<QWidget> m_watched;
        QPointer<QWidget> m_window;
        std::optional<QPoint> m_doubleClick;
    };

    int progressDelay()
    {
        // Later than the second click of a double click can come, so that it is
        // never sent to a window that the progress window blocks.
        return std::max(
            kProgressDelayMilliseconds, QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    }

} // namespace

MeasurementRunner::MeasurementRunner(QWidget* owner, MeasureProgressWindowMaker makeProgressWindow)
    : m_owner(owner)
    , m_makeProgressWindow(std::move(makeProgressWindow))
{
}

void MeasurementRunner::watchDoubleClicks(QWidget* watched, std::function<void(QPoint)> onDoubleClick)
{
    m_watched = watched;
    m_onDoubleClick = std::move(onDoubleClick);
}

std::optional<Error> MeasurementRunner::runOnWorker(const std::string& path, const SizeStyle& style,
    const std::function<void(platform::MeasureControl*)>& job)
{
    platform::MeasureControl control;
    std::atomic<bool> finished { false };

    QEventLoop quietLoop;
    MeasureProgressWindow* progress = nullptr;
    // Told by the worker the moment the walk ends, through this thread's queue.
    QObject relay;
    const auto walkEnded = [&] {
        quietLoop.quit();
        if (progress)
            progress->done(QDialog::Accepted);
    };

    InputHold hold(m_watched);
    std::thread worker;
    try {
        worker = std::thread([&] {
            job(&control);
            finished = true;
            QMetaObject::invokeMethod(&relay, walkEnded, Qt::QueuedConnection);
        });
    } catch (const std::system_error& failure) {
        return Error { failure.code().value(), "Cannot start a thread (measuring folder " + path + ")" };
    }

    QTimer::singleShot(progressDelay(), &quietLoop, &QEventLoop::quit);
    // User input stays queued by the system while the walk is short, and
    // reaches the window in its order afterwards.
    quietLoop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!finished) {
        // What the user did meanwhile reaches the hold now, before the
        // progress window would block it: a double click is kept, the rest dropped.
        QCoreApplication::processEvents();
    }
    if (!finished) {
        const std::unique_ptr<MeasureProgressWindow> made = m_makeProgressWindow(m_owner);
        MeasureProgressWindow& window = *made;
        progress = &window;
        hold.letThrough(&window);
        QObject::connect(&window, &MeasureProgressWindow::cancelRequested, [&] { control.cancel = true; });
        window.showProgress(control.progress, style);
        QTimer poll;
        QObject::connect(
            &poll, &QTimer::timeout, &window, [&] { window.showProgress(control.progress, style); });
        poll.start(kPollMilliseconds);
        // The hourglass stays over the main window; the Cancel button needs a pointer.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        if (!finished)
            window.exec();
        QApplication::restoreOverrideCursor();
        progress = nullptr;
    }
    worker.join();
    m_heldDoubleClick = hold.doubleClick();
    return std::nullopt;
}

Result<Measurement> MeasurementRunner::run(const std::string& path, const SizeStyle& style)
{
    if (!m_engine)
        return Error { ENOSYS, "No size engine (measuring folder " + path + ")" };
    std::optional<Result<Measurement>> result;
    const std::optional<Error> failed = runOnWorker(path, style, [&](platform::MeasureControl* control) {
        try {
            result.emplace(m_engine(path, control));
        } catch (const std::exception& failure) {
            result.emplace(
                Error { ENOMEM, std::string(failure.what()) + " (measuring folder " + path + ")" });
        }
    });
    if (failed)
        return *failed;
    if (m_heldDoubleClick && result->ok() && !result->value().cancelled && m_onDoubleClick) {
        QTimer::singleShot(
            0, m_owner, [onDoubleClick = m_onDoubleClick, at = *m_heldDoubleClick] { onDoubleClick(at); });
    }
    return std::move(*result);
}

Result<TreeMeasurement> MeasurementRunner::runTree(
    const std::string& path, int depth, const std::vector<std::string>& leftOut, const SizeStyle& style)
{
    if (!m_treeEngine)
        return Error { ENOSYS, "No size engine (measuring folder " + path + ")" };
    std::optional<Result<TreeMeasurement>> result;
    const std::optional<Error> failed = runOnWorker(path, style, [&](platform::MeasureControl* control) {
        try {
            result.emplace(m_treeEngine(path, depth, leftOut, control));
        } catch (const std::exception& failure) {
            result.emplace(
                Error { ENOMEM, std::string(failure.what()) + " (measuring folder " + path + ")" });
        }
    });
    if (failed)
        return *failed;
    return std::move(*result);
}

} // namespace dirvek::ui
