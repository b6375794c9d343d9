// SPDX-License-Identifier: MIT
#include "platform/engine/measure_progress.h"

namespace dirvek::platform {

void MeasureProgress::setCurrentFolder(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_currentFolder = path;
}

std::string MeasureProgress::currentFolder() const
{
    std::lock_guard lock(m_mutex);
    // A copy taken under the lock, so a reader gets a whole path even while a worker is setting
    // the next one.
    return m_currentFolder;
}

} // namespace dirvek::platform
