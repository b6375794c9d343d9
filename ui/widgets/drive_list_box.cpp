// SPDX-License-Identifier: MIT
#include "ui/widgets/drive_list_box.h"

#include "core/drives/drive_list.h"
#include "core/text/display_text.h"

#include <QSignalBlocker>
#include <QStyle>

namespace dirvek::ui {

DriveListBox::DriveListBox(QWidget* parent)
    : QComboBox(parent)
{
    // activated arrives with every user pick, including the entry already selected; comparing with
    // m_lastIndex means change() is raised only for a different entry.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index != m_lastIndex) {
            m_lastIndex = index;
            emit change();
        }
    });
}

void DriveListBox::showList(const DriveList& list)
{
    const QSignalBlocker quiet(this);
    m_list = &list;
    QStringList names;
    for (const Drive& drive : list.drives())
        names << QString::fromStdString(shownPath(drive.name));
    // Entries are rebuilt only when the names or their count differ, so showing the same drives
    // again leaves the box as it is.
    if (names != m_shownNames || count() != names.size()) {
        clear();
        const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
        for (const QString& name : names)
            addItem(icon, name);
        m_shownNames = std::move(names);
    }
    setCurrentIndex(list.currentIndex());
    // Recorded after the programmatic selection, so a later user pick of this same drive raises no
    // change().
    m_lastIndex = currentIndex();
}

const std::vector<Drive>& DriveListBox::drives() const
{
    // Before the first showList there is no list, so an empty vector is returned: listCount() is 0
    // and drive() gives nullptr.
    static const std::vector<Drive> none;
    return m_list ? m_list->drives() : none;
}

const Drive* DriveListBox::drive() const
{
    const int index = currentIndex();
    if (index < 0 || index >= listCount())
        return nullptr;
    return &drives()[static_cast<std::size_t>(index)];
}

} // namespace dirvek::ui
