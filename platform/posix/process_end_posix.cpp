// SPDX-License-Identifier: MIT
#include "platform/process_end.h"

#include <climits>
#include <unistd.h>

namespace dirvek::platform {

void closeHandlesBeforeEnd()
{
    if (::close_range(3, UINT_MAX, 0) == 0)
        return;
    // Kernels before 5.9 have no close_range.
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (limit > 0 ? limit : 1024); ++fd)
        ::close(static_cast<int>(fd));
}

} // namespace dirvek::platform
