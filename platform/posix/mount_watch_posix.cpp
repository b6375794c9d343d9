// SPDX-License-Identifier: MIT
#include "platform/mount_watch.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dirvek::platform {

MountWatch::MountWatch()
    // The table of the mounts this process sees, which the drive list is made from.
    : m_handle(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC))
{
}

MountWatch::~MountWatch()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

int MountWatch::handle() const
{
    return m_handle;
}

void MountWatch::acknowledge()
{
    if (m_handle < 0 || ::lseek(m_handle, 0, SEEK_SET) != 0)
        return;
    // The kernel clears the signal once the table is read again from its start.
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_handle, buffer, sizeof buffer);
        if (count > 0 || (count < 0 && errno == EINTR))
            continue;
        return;
    }
}

} // namespace dirvek::platform
