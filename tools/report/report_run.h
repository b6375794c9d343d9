// SPDX-License-Identifier: MIT
#pragma once

#include "core/report_options.h"

#include <atomic>
#include <string>

namespace dirvek::report {

// The exit statuses of dirvek-report.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFolderFailed = 1; // a given folder could not be opened, or the output not written
inline constexpr int kExitIncomplete = 2; // folders below could not be read; the report was written
inline constexpr int kExitUsage = 64;
inline constexpr int kExitInterrupted = 130;

// Set (from a signal handler) to stop the run: the walk in progress is
// cancelled and nothing is written.
extern std::atomic<bool> interrupted;
static_assert(std::atomic<bool>::is_always_lock_free);

// Runs the pass that options describe and writes its output. Errors and notes
// go to standard error, and progress too when it is a terminal. Returns the
// exit status.
int runReport(const ReportOptions& options);

} // namespace dirvek::report
