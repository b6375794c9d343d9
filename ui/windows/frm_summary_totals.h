// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace dirvek::ui {

// The Summary Totals window: the totals report, editable until the next
// build. OK hides the window; it stays loaded for the rest of the run.
class frmSummaryTotals : public QDialog {
    Q_OBJECT
public:
    explicit frmSummaryTotals(QWidget* parent = nullptr);

    void setReport(const QString& report);
    QString report() const;

    // Shows the window modal over owner and returns when it is hidden.
    void showModal(QWidget* owner);

    QPlainTextEdit* txtSummaryTotals = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace dirvek::ui
