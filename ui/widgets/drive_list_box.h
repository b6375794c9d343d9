// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"

#include <QComboBox>
#include <QStringList>

#include <vector>

namespace dirvek {
class DriveList;
}

namespace dirvek::ui {

// The drive list box: shows a DriveList, one entry per drive, the current
// drive selected. The list is the window's; the box only shows it and tells
// when the user picks another entry.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // Shows list, which must outlive the box or be shown again: its drives
    // (the entries are filled again only when they changed) and its current
    // drive. Raises no Change.
    void showList(const DriveList& list);

    // The drives shown, in their order.
    const std::vector<Drive>& drives() const;
    int listCount() const { return static_cast<int>(drives().size()); }
    int listIndex() const { return currentIndex(); }
    // The drive of the entry selected; nullptr while the list is empty.
    const Drive* drive() const;

signals:
    // The user has picked another entry; listIndex() already names it.
    void change();

private:
    const DriveList* m_list = nullptr;
    QStringList m_shownNames;
    int m_lastIndex = -1;
};

} // namespace dirvek::ui
