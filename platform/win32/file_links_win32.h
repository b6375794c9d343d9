// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dirvek::platform {

// Hard links on Windows. A folder's entries (FILE_FULL_DIR_INFO) carry no
// link count, and the count comes only from the file itself
// (GetFileInformationByHandle), one open per file. So the walk asks the
// volume once whether its files can have several links at all, and opens a
// file only where they can, and only when the file takes up room (a file of
// no length and no allocation adds nothing however often it is counted).

// Whether files in folder (a systemPath()) can have several hard links: the
// volume says so (FILE_SUPPORTS_HARD_LINKS), or it is NTFS, which always
// could, though older systems and some drivers leave the flag out. False
// when the volume cannot be asked; FAT, exFAT, CDFS and UDF give false.
bool volumeHasHardLinks(const std::wstring& folder);

// A file with more than one hard link: what keys it over the whole walk (the
// volume's serial number and the file's index on it) and its length and
// allocation size as the file itself gives them (the entries in the folders
// of its other links may be old).
struct LinkedFile {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::uint64_t allocated = 0;
};

// The file at path (a systemPath()) when it has several hard links; nullopt
// when it has one, or when it cannot be opened or asked (a file the system
// keeps open for itself, such as the paging file), so that the caller counts
// it by its folder entry alone. Asks the file once, and a second time for
// its allocation size only when it has several links. May throw
// std::bad_alloc.
std::optional<LinkedFile> linkedFile(const std::wstring& path);

} // namespace dirvek::platform
