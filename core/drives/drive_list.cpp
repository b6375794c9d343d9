// SPDX-License-Identifier: MIT
#include "core/drives/drive_list.h"

#include "core/drives/path_rules.h"

namespace dirvek {

const Drive* DriveList::current() const
{
    // -1 marks an empty list. Otherwise replace, choose and follow only ever set an index inside
    // m_drives.
    return m_current < 0 ? nullptr : &m_drives[static_cast<std::size_t>(m_current)];
}

void DriveList::replace(std::vector<Drive> drives)
{
    m_drives = std::move(drives);
    m_current = m_drives.empty() ? -1 : 0;
}

void DriveList::choose(int index)
{
    if (index >= 0 && index < static_cast<int>(m_drives.size()))
        m_current = index;
}

void DriveList::follow(const std::string& path)
{
    if (const Drive* holder = driveHolding(path, m_drives))
        m_current = static_cast<int>(holder - m_drives.data());
}

} // namespace dirvek
