// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace dirvek {

// What a size counts: the length of the files (what a folder holds, as the
// file properties' "Size" tells it) or the space the file system allocated
// to them (a sparse file takes less than its length, a small file a whole
// block). Length is the start measure: every text in it reads as before
// sizes on disk were known.
enum class SizeMeasure { Length, OnDisk };

// The words a size in the on-disk measure is followed by, after one blank:
// "1,500 Kilobytes on disk".
inline constexpr std::string_view kOnDiskWords = "on disk";

// What follows the program's title on the first line of a totals report, and
// so of a summary file, in the on-disk measure: "Dirvek sizes on disk". A
// reader that knows only lengths refuses such a file for its title rather
// than taking its sizes for lengths.
inline constexpr std::string_view kOnDiskTitleWords = " sizes on disk";

} // namespace dirvek
