// SPDX-License-Identifier: MIT
#include "core/help/readme_text.h"

#include "core/text/line_ends.h"

namespace dirvek {

std::string readMePath(std::string_view programFolder, char separator)
{
    std::string path(programFolder);
    path += separator;
    path += kReadMeFileName;
    return path;
}

std::string readMeText(const Result<std::string>& file, std::string_view programFolder, char separator)
{
    if (!file) {
        std::string failure = "Problems locating and/or reading ";
        failure += programFolder;
        failure += separator;
        // The message has always spelled the name this way, though the file looked for is ReadMe.txt.
        failure += "Readme.txt";
        return failure;
    }
    std::string text;
    text.reserve(file->size() + file->size() / 16 + 2);
    for (const std::string_view line : splitLines(*file)) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace dirvek
