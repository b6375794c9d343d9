// SPDX-License-Identifier: MIT
#include "platform/posix/engine_short_reads.h"

#include <linux/magic.h>

namespace dirvek::platform {

bool shortFolderReadMeansEnd(long fileSystemType)
{
    // ext4's readdir (linear and hashed) and tmpfs's dcache_readdir only stop
    // early when the next entry does not fit. The tests measure trees on both
    // (a folder of 50,000 files takes many reads) against find.
    const unsigned long type = static_cast<unsigned long>(fileSystemType) & 0xffffffffUL;
    return type == EXT4_SUPER_MAGIC || type == TMPFS_MAGIC;
}

} // namespace dirvek::platform
