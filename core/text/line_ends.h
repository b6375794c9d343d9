// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// The summary text the core reads, builds on, saves, copies and prints ends its
// lines with CR LF on every platform. A text box keeps its own line breaks, a
// lone LF each; these two turn one form into the other at the box's edge.

// Every LF becomes CR LF, whatever precedes it: fromCrLf(toCrLf(t)) == t for
// any t, so a text that goes to the box and back is unchanged.
std::string toCrLf(std::string_view boxText);

// Every CR LF becomes LF; a lone CR and a lone LF stay as they are.
std::string fromCrLf(std::string_view text);

// The lines of text, without their line ends. A line ends at CR LF or at a lone
// CR; a lone LF stays inside its line. Text after the last line end is one more
// line when it is not empty, so "a\r\nb" and "a\r\nb\r\n" both give {"a", "b"},
// "" gives no line and "\r\n" one empty line. The views point into text.
std::vector<std::string_view> splitLines(std::string_view text);

} // namespace dirvek
