// SPDX-License-Identifier: MIT
#include "platform/posix/engine_pseudo_fs.h"

#include <algorithm>
#include <array>
#include <linux/magic.h>

namespace dirvek::platform {

namespace {

    // Not in every <linux/magic.h>: the kernel defines them in the file systems' own sources.
    constexpr unsigned long configFsMagic = 0x62656570;
    constexpr unsigned long mqueueMagic = 0x19800202;
    constexpr unsigned long fuseControlMagic = 0x65735543;

    constexpr std::array<unsigned long, 22> pseudoMagics = {
        PROC_SUPER_MAGIC,
        SYSFS_MAGIC,
        CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC,
        DEVPTS_SUPER_MAGIC,
        DEBUGFS_MAGIC,
        TRACEFS_MAGIC,
        SECURITYFS_MAGIC,
        PSTOREFS_MAGIC,
        BPF_FS_MAGIC,
        configFsMagic,
        mqueueMagic,
        HUGETLBFS_MAGIC,
        AUTOFS_SUPER_MAGIC,
        BINFMTFS_MAGIC,
        EFIVARFS_MAGIC,
        fuseControlMagic,
        NSFS_MAGIC,
        SELINUX_MAGIC,
        SMACK_MAGIC,
        RDTGROUP_SUPER_MAGIC,
        DEVMEM_MAGIC,
    };

} // namespace

bool isKernelPseudoFileSystem(long fileSystemType)
{
    // f_type is a signed long, and magics with the top bit set (SELINUX_MAGIC)
    // come back sign-extended on some ABIs: compare the low 32 bits.
    const unsigned long type = static_cast<unsigned long>(fileSystemType) & 0xffffffffUL;
    return std::find(pseudoMagics.begin(), pseudoMagics.end(), type) != pseudoMagics.end();
}

} // namespace dirvek::platform
