// SPDX-License-Identifier: MIT
#pragma once

#include "core/measurement.h"
#include "platform/size_engine.h"

#include <functional>

class QWidget;

namespace dirvek::ui {

// Runs a folder measurement on worker threads while the window keeps
// painting. The window takes no input meanwhile, so no other command can
// start; after half a second a progress window with Cancel appears.
class MeasurementRunner {
public:
    using Engine = std::function<Result<Measurement>(const std::string&, platform::MeasureControl*)>;

    explicit MeasurementRunner(QWidget* owner);

    Result<Measurement> run(const std::string& path);

    // Tests put a slow or fake engine here.
    void setEngine(Engine engine) { m_engine = std::move(engine); }

private:
    QWidget* m_owner;
    Engine m_engine;
};

} // namespace dirvek::ui
