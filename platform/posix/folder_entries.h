// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace dirvek::platform {

// One entry as getdents64 writes it; glibc has no public declaration of it.
// type is a DT_ value (DT_UNKNOWN where the file system does not tell).
struct FolderEntry {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1]; // null-terminated, up to 255 bytes
};

// The longest entry getdents64 writes: its 19-byte header and a 255-byte
// name with its terminator, rounded up to 8 bytes.
constexpr std::size_t maxFolderEntryLength = 280;

// Calls visit(const FolderEntry&) for each entry in the first length bytes
// that getdents64 wrote to buffer, in the order written; "." and ".." are
// passed over.
template <typename Visit> inline void forEachFolderEntry(const char* buffer, long length, Visit&& visit)
{
    for (long offset = 0; offset < length;) {
        const auto* entry = reinterpret_cast<const FolderEntry*>(buffer + offset);
        offset += entry->length;
        const char* name = entry->name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        visit(*entry);
    }
}

} // namespace dirvek::platform
