// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/units/size_style.h"
#include "platform/size_engine.h"
#include "ui/desktop/measure_progress_window.h"

#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace dirvek::ui {

// Runs a folder measurement on worker threads while the window keeps
// painting, and returns as soon as the walk ends. The window takes no input
// meanwhile, so no other command can start; once the walk has taken longer
// than a double click may take, a progress window with Cancel appears.
class MeasurementRunner {
public:
    using Engine = std::function<Result<Measurement>(const std::string&, platform::MeasureControl*)>;
    // A measurement that also totals every folder down to depth, leaving
    // the folders of leftOut out.
    using TreeEngine = std::function<Result<TreeMeasurement>(const std::string& path, int depth,
        const std::vector<std::string>& leftOut, platform::MeasureControl*)>;

    // The progress window, made by makeProgressWindow, stands over owner.
    MeasurementRunner(QWidget* owner, MeasureProgressWindowMaker makeProgressWindow);
    // Cancels the checks still running and waits for them to end.
    ~MeasurementRunner();

    // Measures path; the progress window counts in style.
    Result<Measurement> run(const std::string& path, const SizeStyle& style);
    // The same for a tree measurement; a double click held meanwhile is dropped.
    Result<TreeMeasurement> runTree(
        const std::string& path, int depth, const std::vector<std::string>& leftOut, const SizeStyle& style);

    // A check: a tree measurement of path at every level that runs while the
    // window takes input as usual, with no progress window, replacing the
    // check that ran before (which is cancelled). onEnded gets its result on
    // the window's thread, unless cancelCheck() or waitForCheck() came first.
    // Fails only when no thread can start.
    std::optional<Error> startCheck(
        const std::string& path, std::function<void(Result<TreeMeasurement>)> onEnded);
    // Stops the running check soon; its onEnded is not called.
    void cancelCheck();
    // The folder of the running check; empty when none runs.
    std::string checking() const;
    // Waits for the running check as run() waits for a walk (the progress
    // window after a moment, its Cancel cancelling the check) and gives its
    // result, which then reaches no onEnded. Fails with ECANCELED when no
    // check runs.
    Result<TreeMeasurement> waitForCheck(const SizeStyle& style);

    // The engines that measure; until one is set, its run fails. Tests put a
    // slow or fake engine here, or one that counts its calls around the
    // engine set before.
    void setEngine(Engine engine) { m_engine = std::move(engine); }
    void setTreeEngine(TreeEngine engine) { m_treeEngine = std::move(engine); }
    const Engine& engine() const { return m_engine; }
    const TreeEngine& treeEngine() const { return m_treeEngine; }

    // The first click of a double click may start a long measurement. A
    // double click on watched that arrives while the measurement holds the
    // window's input is handed to onDoubleClick (with its position in
    // watched) once the measurement has ended, unless it was cancelled or
    // failed. Other input that arrives then is dropped.
    void watchDoubleClicks(QWidget* watched, std::function<void(QPoint)> onDoubleClick);

private:
    struct Check;

    // Runs job on a thread of its own while the window waits as described
    // above, the progress window showing control's progress and its Cancel
    // setting control's cancel; fails only when the thread cannot start.
    std::optional<Error> runOnWorker(const std::string& path, const SizeStyle& style,
        platform::MeasureControl& control, const std::function<void(platform::MeasureControl*)>& job);
    // On the window's thread, once check's walk has ended.
    void checkEnded(const std::shared_ptr<Check>& check);
    // check's thread is joined when its end is told; until then it is kept.
    void letEnd(std::shared_ptr<Check> check);

    QWidget* m_owner;
    MeasureProgressWindowMaker m_makeProgressWindow;
    Engine m_engine;
    TreeEngine m_treeEngine;
    std::optional<QPoint> m_heldDoubleClick; // of the last run
    QPointer<QWidget> m_watched;
    std::function<void(QPoint)> m_onDoubleClick;
    // Tells the window's thread that a check ended; goes last, with the checks.
    std::unique_ptr<QObject> m_relay;
    std::shared_ptr<Check> m_check; // the running one
    std::vector<std::shared_ptr<Check>> m_endingChecks; // cancelled or taken, not yet joined
};

} // namespace dirvek::ui
