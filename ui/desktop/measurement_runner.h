// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/units/size_style.h"
#include "platform/size_engine.h"
#include "ui/desktop/measure_progress_window.h"

#include <QPoint>
#include <QPointer>

#include <functional>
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

    // Measures path; the progress window counts in style.
    Result<Measurement> run(const std::string& path, const SizeStyle& style);
    // The same for a tree measurement; a double click held meanwhile is dropped.
    Result<TreeMeasurement> runTree(
        const std::string& path, int depth, const std::vector<std::string>& leftOut, const SizeStyle& style);

    // The engines that measure; until one is set, its run fails. Tests put a
    // slow or fake engine here.
    void setEngine(Engine engine) { m_engine = std::move(engine); }
    void setTreeEngine(TreeEngine engine) { m_treeEngine = std::move(engine); }

    // The first click of a double click may start a long measurement. A
    // double click on watched that arrives while the measurement holds the
    // window's input is handed to onDoubleClick (with its position in
    // watched) once the measurement has ended, unless it was cancelled or
    // failed. Other input that arrives then is dropped.
    void watchDoubleClicks(QWidget* watched, std::function<void(QPoint)> onDoubleClick);

private:
    // Runs job on a thread of its own while the window waits as described
    // above; fails only when the thread cannot start.
    std::optional<Error> runOnWorker(const std::string& path, const SizeStyle& style,
        const std::function<void(platform::MeasureControl*)>& job);

    QWidget* m_owner;
    MeasureProgressWindowMaker m_makeProgressWindow;
    Engine m_engine;
    TreeEngine m_treeEngine;
    std::optional<QPoint> m_heldDoubleClick; // of the last run
    QPointer<QWidget> m_watched;
    std::function<void(QPoint)> m_onDoubleClick;
};

} // namespace dirvek::ui
