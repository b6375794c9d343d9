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

// One check: its walk's thread, control and result.
struct MeasurementRunner::Check {
    std::string path;
    platform::MeasureControl control;
    std::optional<Result<TreeMeasurement>> result; // written by the thread before finished
    std::atomic<bool> finished { false };
    std::function<void(Result<TreeMeasurement>)> onEnded; // empty once nobody waits for it
    std::thread thread;
};

MeasurementRunner::MeasurementRunner(QWidget* owner, MeasureProgressWindowMaker makeProgressWindow)
    : m_owner(owner)
    , m_makeProgressWindow(std::move(makeProgressWindow))
    , m_relay(std::make_unique<QObject>())
{
}

MeasurementRunner::~MeasurementRunner()
{
    // A cancelled walk returns within about half a second, even on a file
    // system that stopped answering.
    cancelCheck();
    for (const std::shared_ptr<Check>& check : m_endingChecks) {
        check->control.cancel = true;
        if (check->thread.joinable())
            check->thread.join();
    }
}

std::optional<Error> MeasurementRunner::startCheck(
    const std::string& path, std::function<void(Result<TreeMeasurement>)> onEnded)
{
    cancelCheck();
    if (!m_treeEngine)
        return Error { ENOSYS, "No size engine (measuring folder " + path + ")" };
    auto check = std::make_shared<Check>();
    check->path = path;
    check->onEnded = std::move(onEnded);
    try {
        check->thread = std::thread([check, engine = m_treeEngine, relay = m_relay.get(), this] {
            try {
                check->result.emplace(engine(check->path, platform::kEveryLevel, {}, &check->control));
            } catch (const std::exception& failure) {
                check->result.emplace(Error {
                    ENOMEM, std::string(failure.what()) + " (measuring folder " + check->path + ")" });
            }
            check->finished = true;
            check->finished.notify_all();
            // Dropped, not run, when the runner (and with it the relay) has gone.
            QMetaObject::invokeMethod(
                relay, [this, check] { checkEnded(check); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error& failure) {
        return Error { failure.code().value(), "Cannot start a thread (measuring folder " + path + ")" };
    }
    m_check = std::move(check);
    return std::nullopt;
}

void MeasurementRunner::cancelCheck()
{
    if (!m_check)
        return;
    m_check->control.cancel = true;
    m_check->onEnded = nullptr;
    letEnd(std::move(m_check));
    m_check.reset();
}

std::string MeasurementRunner::checking() const
{
    return m_check ? m_check->path : std::string();
}

void MeasurementRunner::letEnd(std::shared_ptr<Check> check)
{
    m_endingChecks.push_back(std::move(check));
}

void MeasurementRunner::checkEnded(const std::shared_ptr<Check>& check)
{
    check->thread.join();
    std::erase(m_endingChecks, check);
    if (check != m_check)
        return;
    m_check.reset();
    if (check->onEnded && check->result)
        check->onEnded(std::move(*check->result));
}

Result<TreeMeasurement> MeasurementRunner::waitForCheck(const SizeStyle& style)
{
    const std::shared_ptr<Check> check = m_check;
    if (!check)
        return Error { ECANCELED, "No folder is being checked" };
    check->onEnded = nullptr;
    const std::optional<Error> failed = runOnWorker(check->path, style, check->control,
        [&check](platform::MeasureControl*) { check->finished.wait(false); });
    if (failed)
        return *failed;
    // Its thread has ended or is about to: it is joined when it tells so.
    if (m_check == check) {
        letEnd(m_check);
        m_check.reset();
    }
    return std::move(*check->result);
}

void MeasurementRunner::watchDoubleClicks(QWidget* watched, std::function<void(QPoint)> onDoubleClick)
{
    m_watched = watched;
    m_onDoubleClick = std::move(onDoubleClick);
}

std::optional<Error> MeasurementRunner::runOnWorker(const std::string& path, const SizeStyle& style,
    platform::MeasureControl& control, const std::function<void(platform::MeasureControl*)>& job)
{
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
    platform::MeasureControl walkControl;
    const std::optional<Error> failed
        = runOnWorker(path, style, walkControl, [&](platform::MeasureControl* control) {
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
    platform::MeasureControl walkControl;
    const std::optional<Error> failed
        = runOnWorker(path, style, walkControl, [&](platform::MeasureControl* control) {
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
