// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"
#include "tools/report/report_options.h"

#include <string>
#include <string_view>

namespace dirvek::report {

// Writes a report's text (UTF-8) to standard output when path is empty, else
// to path, replaced whole only once the output is complete, as the desktop's
// Save replaces a file (platform::replaceFileAtomically(): a temporary file
// beside it renamed over it; a device or a pipe written into), so that a
// failure keeps the old file as it was.
// The bytes are those the format is read in wherever the text goes:
// - a summary as the desktop's Save writes a summary file, so that the
//   desktop opens it as its own: UTF-8 on POSIX systems; on Windows the
//   system's ANSI code page (Windows-1252 for western languages), where a
//   character the code page lacks is written as '?';
// - CSV, JSON and metrics in UTF-8 on every system; a new metrics file
//   readable by everyone (platform::replaceFileForReaders()).
// A Windows console as standard output shows the characters themselves.
// Fails with the error number and a description that names the file
// (platform::replaceFileAtomically()'s), or "cannot write to standard
// output: " and the system's text.
Result<Done> writeReport(const std::string& path, std::string_view text, ReportFormat format);

} // namespace dirvek::report
