// SPDX-License-Identifier: MIT
#pragma once

#include "ui/desktop/measure_progress_window.h"

class QLabel;
class QPushButton;

namespace dirvek::ui {

class ElidedLabel;

// Shown while a long measurement runs: the folder being read (on one line,
// shortened in the middle), the counts so far and a Cancel button. Its size
// is fixed, whatever the folder's path. Esc and the close box cancel too.
class frmMeasureProgress : public MeasureProgressWindow {
    Q_OBJECT
public:
    explicit frmMeasureProgress(QWidget* owner);
    // The window centred over owner, as the measurement runner shows it.
    static std::unique_ptr<MeasureProgressWindow> centredOver(QWidget* owner);

    void showProgress(const platform::MeasureProgress& progress, const SizeStyle& style) override;

    QPushButton* cmdCancel = nullptr;
    ElidedLabel* lblFolder = nullptr;
    QLabel* lblCounts = nullptr;

public slots:
    void reject() override; // asks the measurement to stop; the runner closes the window
};

} // namespace dirvek::ui
