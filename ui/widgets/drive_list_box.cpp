// SPDX-License-Identifier: MIT
#include "ui/widgets/drive_list_box.h"

#include "core/drives/path_rules.h"
#include "core/text/display_text.h"

#include <QSignalBlocker>
#include <QStyle>

namespace dirvek::ui {

DriveListBox::DriveListBox(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index != m_lastIndex) {
            m_lastIndex = index;
            emit change();
        }
    });
}

void DriveListBox::setDrives(std::vector<Drive> drives)
{
    const QSignalBlocker quiet(this);
    m_drives = std::move(drives);
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const Drive& drive : m_drives)
        addItem(icon, QString::fromStdString(shownPath(drive.name)));
    m_lastIndex = currentIndex();
}

const Drive* DriveListBox::drive() const
{
    const int index = currentIndex();
    if (index < 0 || index >= listCount())
        return nullptr;
    return &m_drives[static_cast<std::size_t>(index)];
}

void DriveListBox::followFolder(const std::string& path)
{
    if (const Drive* holder = driveHolding(path, m_drives))
        setListIndexQuietly(static_cast<int>(holder - m_drives.data()));
}

void DriveListBox::setListIndexQuietly(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    m_lastIndex = index;
}

} // namespace dirvek::ui
