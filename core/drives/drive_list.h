// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"

#include <string>
#include <vector>

namespace dirvek {

// The drives the drive list shows, in its order, and the current one: the
// drive of the folder open in the folder list, or the one the user picked.
class DriveList {
public:
    const std::vector<Drive>& drives() const { return m_drives; }
    // The current drive's index; -1 while the list is empty.
    int currentIndex() const { return m_current; }
    // The current drive; nullptr while the list is empty.
    const Drive* current() const;

    // The drives read afresh; the first becomes current (none when there is none).
    void replace(std::vector<Drive> drives);
    // The drive at index becomes current; an index out of range changes nothing.
    void choose(int index);
    // The drive holding path becomes current; nothing changes when no listed drive holds it.
    void follow(const std::string& path);

private:
    std::vector<Drive> m_drives;
    int m_current = -1;
};

} // namespace dirvek
