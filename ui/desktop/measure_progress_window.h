// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_style.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace dirvek::platform {
class MeasureProgress;
}

namespace dirvek::ui {

// What the measurement runner needs of the window it shows while a long
// measurement runs: the progress so far, and the user's wish to stop. The
// window itself is the windows' own (frmMeasureProgress); the runner is
// handed a maker of it, so that it needs no window of theirs.
class MeasureProgressWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // The counts so far, the size written in style.
    virtual void showProgress(const platform::MeasureProgress& progress, const SizeStyle& style) = 0;

signals:
    // The user asked the measurement to stop; the runner closes the window
    // once it has.
    void cancelRequested();
};

// Makes the progress window, placed over its owner and not yet shown.
using MeasureProgressWindowMaker = std::function<std::unique_ptr<MeasureProgressWindow>(QWidget* owner)>;

} // namespace dirvek::ui
