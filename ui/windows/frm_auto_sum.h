// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace dirvek::ui {

// The Auto Summary dialog: the scope, the number of levels and the
// threshold. OK and Cancel hide it; it stays loaded, so the threshold text
// lasts from one showing to the next. The close box and Esc act as Cancel.
class frmAutoSum : public QDialog {
    Q_OBJECT
public:
    explicit frmAutoSum(QWidget* parent = nullptr);

    // Load: the levels "1", "2", "3"; intAutoLevels and intAutoScope 1; the threshold "0".
    void Load();

    // Activate, then shows the dialog modal over owner; returns when it is hidden.
    // unitName is the unit in force, shown beside the threshold.
    void showModal(QWidget* owner, const QString& unitName);

    // The threshold as typed.
    QString threshold() const;

    void cmdOK_Click();
    void cmdCancel_Click();

    QRadioButton* optAll = nullptr;
    QRadioButton* optDrive = nullptr;
    QRadioButton* optFolder = nullptr;
    QComboBox* cboLevels = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtSize = nullptr;
    QLabel* lblSizeType = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void reject() override;

private:
    void Activate(const QString& unitName);

    int m_savedLevels = 1; // intSavedLevels
    int m_savedScope = 1; // intSavedScope
};

} // namespace dirvek::ui
