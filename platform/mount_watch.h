// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::platform {

// Tells when file systems are mounted or unmounted, so that the drive list
// can be made again. Used from one thread at a time.
class MountWatch {
public:
    // Starts watching; never throws. Where the system offers no way to
    // watch (Windows, which tells of drives by window messages), handle() is
    // -1 and the watch never signals.
    MountWatch();
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    // A handle that polls ready with POLLPRI (and POLLERR) after a file
    // system was mounted or unmounted; -1 where none can be had. It may poll
    // readable at any time: only POLLPRI tells of a change. The handle stays
    // the watch's, to poll and never to read or close.
    int handle() const;

    // Clears the signal, so that the next change signals again (on Linux
    // polling the handle may already have cleared it). Call it before listing
    // the drives again, so that a change made meanwhile still signals.
    void acknowledge();

private:
    int m_handle = -1;
};

} // namespace dirvek::platform
