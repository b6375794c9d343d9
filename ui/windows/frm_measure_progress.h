// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_style.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace dirvek::platform {
class MeasureProgress;
}

namespace dirvek::ui {

class ElidedLabel;

// Shown while a long measurement runs: the folder being read (on one line,
// shortened in the middle), the counts so far and a Cancel button. Its size
// is fixed, whatever the folder's path. Esc and the close box cancel too.
class frmMeasureProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmMeasureProgress(QWidget* owner);

    // The counts so far, the size written in style.
    void showProgress(const platform::MeasureProgress& progress, const SizeStyle& style);

    QPushButton* cmdCancel = nullptr;
    ElidedLabel* lblFolder = nullptr;
    QLabel* lblCounts = nullptr;

signals:
    void cancelRequested();

public slots:
    void reject() override; // asks the measurement to stop; the runner closes the window
};

} // namespace dirvek::ui
