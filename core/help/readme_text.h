// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <string>
#include <string_view>

namespace dirvek {

// The ReadMe file lies in the program's own folder under this name.
inline constexpr std::string_view kReadMeFileName = "ReadMe.txt";

// The path of the ReadMe file: programFolder, separator, "ReadMe.txt".
std::string readMePath(std::string_view programFolder, char separator);

// What the ReadMe viewer shows. For a file that was read (file holds its
// bytes): every line of it followed by CR LF, a line ending at CR LF or at a
// lone CR, while a lone LF stays inside its line; text after the last line end
// is one more line, so a non-empty file always gives a text ending in CR LF,
// and an empty file gives the empty text. For a file that could not be read:
// "Problems locating and/or reading " followed by programFolder, separator and
// "Readme.txt", spelled with a lower-case m whatever the file's own name.
std::string readMeText(const Result<std::string>& file, std::string_view programFolder, char separator);

} // namespace dirvek
