// SPDX-License-Identifier: MIT
#include "platform/mount_watch.h"

namespace dirvek::platform {

// Windows tells of drives that come and go by a message to a window
// (WM_DEVICECHANGE), not by a handle to poll, so this watch has no handle and
// never signals: the drive list stays as it was made until something else
// asks for it again.
MountWatch::MountWatch() = default;

MountWatch::~MountWatch() = default;

int MountWatch::handle() const
{
    return m_handle;
}

void MountWatch::acknowledge() { }

} // namespace dirvek::platform
