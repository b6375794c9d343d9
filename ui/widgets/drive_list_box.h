// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace dirvek::ui {

// The drive list: one entry per drive, with one current drive.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    void setDrives(std::vector<Drive> drives);
    const std::vector<Drive>& drives() const { return m_drives; }

    int listCount() const { return static_cast<int>(m_drives.size()); }
    int listIndex() const { return currentIndex(); }
    // The current drive; nullptr while the list is empty.
    const Drive* drive() const;
    // Makes the drive holding path current, as the program does when the
    // folder list moves; raises no Change.
    void followFolder(const std::string& path);
    // Selects entry index without raising Change.
    void setListIndexQuietly(int index);

signals:
    // The user has picked another drive; drive() already names it.
    void change();

private:
    std::vector<Drive> m_drives;
    int m_lastIndex = -1;
};

} // namespace dirvek::ui
