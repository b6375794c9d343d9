// SPDX-License-Identifier: MIT
#include "core/text/line_ends.h"

namespace dirvek {

std::string toCrLf(std::string_view boxText)
{
    std::string out;
    // Each LF costs one extra byte. The reserve covers up to one LF per 16 bytes before the string
    // has to grow.
    out.reserve(boxText.size() + boxText.size() / 16);
    for (const char c : boxText) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string fromCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CR LF pair is dropped, and the LF after it is copied. For example,
        // "a\r\r\n" gives "a\r\n".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\r', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // An LF right after the CR belongs to the same line end. When start reaches the end of
        // text, no empty line is added.
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace dirvek
