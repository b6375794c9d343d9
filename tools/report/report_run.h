// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "core/result.h"
#include "tools/report/report_options.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace dirvek::report {

// The exit statuses of dirvek-report.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFolderFailed = 1; // a given folder could not be opened, or the output not written
inline constexpr int kExitIncomplete = 2; // folders below could not be read; the report was written
inline constexpr int kExitUsage = 64;
inline constexpr int kExitInterrupted = 130;
// With --compare and --fail-on-growth: a folder grew by more than the size given.
inline constexpr int kExitGrowth = 3;

// Set (from a signal handler, or the console's control handler on Windows)
// to stop the run: the walk in progress is cancelled and nothing is written.
extern std::atomic<bool> interrupted;
static_assert(std::atomic<bool>::is_always_lock_free);

// Makes SIGINT and SIGTERM set interrupted, also when the process was
// started with them blocked (a pending one then arrives at once). On Windows
// the interrupts are the console's control events (SetConsoleCtrlHandler):
// Ctrl+C, also when the parent started the process with it ignored, Ctrl+Break
// and the console's close, logoff and shutdown, after which the system ends
// the process itself once the handler has returned.
void stopOnInterrupt();

// How long the run has after an interrupt to end by itself under
// exitOnInterrupt().
inline constexpr std::chrono::milliseconds kInterruptGrace { 200 };

// stopOnInterrupt(), and more, for the command's own process: when the run
// has not returned kInterruptGrace after the first SIGINT or SIGTERM, the
// process ends there with kExitInterrupted, its progress line on a terminal
// erased. A worker stuck in the kernel (a file system that stopped
// answering) can hold up the walk, never the end of the process. Nothing
// more is written then; an output file being replaced at that moment keeps
// its old content and may leave the temporary file beside it. Fails (the
// error number) only when no pipe or thread can be made; the interrupt then
// works as under stopOnInterrupt() alone. On Windows the control handler
// itself waits and ends the process (TerminateProcess); it fails only when
// the handler cannot be set, and an interrupt then ends the process as the
// system ends any console program.
Result<Done> exitOnInterrupt();

// Where the drives come from: the system's list and space, or a test's.
struct DriveSource {
    std::function<Result<std::vector<Drive>>()> list;
    std::function<Result<DriveSpace>(const Drive&)> space;
};
DriveSource systemDrives();

// Runs the pass that options describe and writes its output. Errors and notes
// go to standard error, and progress too when it is a terminal. Returns the
// exit status.
int runReport(const ReportOptions& options, const DriveSource& drives = systemDrives());

} // namespace dirvek::report
