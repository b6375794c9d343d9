// SPDX-License-Identifier: MIT
#pragma once

#include "core/measurement.h"
#include "platform/size_engine.h"

#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace dirvek::ui {

// Runs a folder measurement on worker threads while the window keeps
// painting, and returns as soon as the walk ends. The window takes no input
// meanwhile, so no other command can start; once the walk has taken longer
// than a double click may take, a progress window with Cancel appears.
class MeasurementRunner {
public:
    using Engine = std::function<Result<Measurement>(const std::string&, platform::MeasureControl*)>;

    explicit MeasurementRunner(QWidget* owner);

    Result<Measurement> run(const std::string& path);

    // The engine that measures; until one is set, run() fails. Tests put a
    // slow or fake engine here.
    void setEngine(Engine engine) { m_engine = std::move(engine); }

    // The first click of a double click may start a long measurement. A
    // double click on watched that arrives while the measurement holds the
    // window's input is handed to onDoubleClick (with its position in
    // watched) once the measurement has ended, unless it was cancelled or
    // failed. Other input that arrives then is dropped.
    void watchDoubleClicks(QWidget* watched, std::function<void(QPoint)> onDoubleClick);

private:
    QWidget* m_owner;
    Engine m_engine;
    QPointer<QWidget> m_watched;
    std::function<void(QPoint)> m_onDoubleClick;
};

} // namespace dirvek::ui
