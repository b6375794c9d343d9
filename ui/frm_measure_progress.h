// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace dirvek::platform {
class MeasureProgress;
}

namespace dirvek::ui {

// Shown while a long measurement runs: what is being read, the counts so far
// and a Cancel button. Esc and the close box cancel too.
class frmMeasureProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmMeasureProgress(QWidget* owner);

    void showProgress(const platform::MeasureProgress& progress);

    QPushButton* cmdCancel = nullptr;

signals:
    void cancelRequested();

public slots:
    void reject() override; // asks the measurement to stop; the runner closes the window

private:
    QLabel* m_folder = nullptr;
    QLabel* m_counts = nullptr;
};

} // namespace dirvek::ui
