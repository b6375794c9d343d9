// SPDX-License-Identifier: MIT
#pragma once

#include "core/compare/summary_comparison.h"
#include "core/units/number_format.h"

#include <QDialog>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace dirvek::ui {

class ComparedRows;

// The Compare With Saved Summary window: every folder of the comparison with
// its earlier size, its size now and the change, the unit line, the earlier
// file and the totals per folder level. The list sorts by any column, by its
// header or by the Sort by choice; Copy and Print take the rows in the order
// shown. Close and Esc close it.
class frmCompare : public QDialog {
    Q_OBJECT
public:
    // earlierPath is the file the earlier summary came from, laterName the
    // name of the summary it is compared with; sizes are shown in the unit
    // at unitIndex, or the comparison's own when that is coarser.
    frmCompare(SummaryComparison comparison, std::string earlierPath, std::string laterName, int unitIndex,
        const NumberFormat& format, QWidget* parent = nullptr);

    // Shows the window modal over owner; returns when it is closed.
    void showModal(QWidget* owner);

    // Indexes into the comparison's changes, in the order the list shows them.
    std::vector<std::size_t> shownOrder() const;
    // The list as Copy puts it on the clipboard: a header row, then the rows
    // in the order shown, columns parted by tabs, lines ended with lineEnd.
    std::string tableText(std::string_view lineEnd) const;
    // The comparison as Print prints it, lines ended with CR LF: its first
    // six lines are the header of every page, the folders follow in the
    // order shown.
    std::string printoutText() const;

    void cmdCopy_Click();

    QLabel* lblEarlier = nullptr;
    QLabel* lblUnit = nullptr;
    QTreeView* lstCompare = nullptr;
    QLabel* lblTotals = nullptr;
    QLabel* lblSortBy = nullptr;
    QComboBox* cboSortBy = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

signals:
    // Print was pressed; whoever prints takes printoutText().
    void printRequested();

private:
    void showSortChoice(int column, Qt::SortOrder order);

    std::string m_earlierPath;
    std::string m_laterName;
    int m_unitIndex = 0;
    NumberFormat m_format;
    ComparedRows* m_rows = nullptr; // holds the comparison
};

} // namespace dirvek::ui
