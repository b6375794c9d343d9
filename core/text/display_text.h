// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dirvek {

// path as a line of the program's own text shows it: every control character
// (bytes 0x00 to 0x1F and 0x7F) becomes "?", as ls shows names on a terminal,
// so that a name holding a line feed or a tab cannot break or shift the line
// it stands in. Every other byte, UTF-8 sequences included, is kept. Only for
// showing: the path that is opened stays as it is.
std::string shownPath(std::string_view path);

// text made fit for a message box, which long unbroken paths would make wider
// and taller than the screen.
// - The line breaks in text stay as they are: LF, and CR LF. Every other
//   character, a lone CR included, belongs to its line. A line break at the
//   very end of text ends the last line and starts no other.
// - Every run of non-blank characters (blank: space or tab) longer than
//   columns code points is broken by LF into pieces of at most columns code
//   points. A piece ends just after the last "/" or "\" that stands among its
//   last columns / 3 code points, when one does; else after exactly columns
//   code points. A UTF-8 sequence is never split: a byte 0x80 to 0xBF counts
//   with the code point before it. columns 0 breaks nothing.
// - When more than maxLines lines result, the first maxLines - 2 lines are
//   kept, then a line holding "…" alone, ended by LF, then the last line, so
//   that exactly maxLines lines remain. maxLines below 3 counts as 3.
// The box may still wrap a line at its blanks.
std::string wrappedForBox(std::string_view text, std::size_t columns, std::size_t maxLines);

} // namespace dirvek
