// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek::report {

// The few calls of dirvek-report into the operating system that the platform
// layer does not make for it, one file per system (report_system_posix.cpp,
// report_system_win32.cpp). Text is UTF-8 on this side of every function.

// What erases the progress line on a terminal: back to the line's start,
// then clear to its end.
inline constexpr std::string_view kEraseLine = "\r\x1b[K";

// The arguments after the program's name. On POSIX systems argv as it is,
// bytes that need not be UTF-8; on Windows the wide command line
// (GetCommandLineW, split as CommandLineToArgvW splits it) in UTF-8, so
// that a name outside the ANSI code page arrives whole.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Whether standard error is a terminal that the progress line can be drawn
// on and erased from with kEraseLine: a terminal on POSIX systems; on
// Windows a console, which is asked to take those sequences (every console
// of Windows 10 and later does). False for a file or a pipe.
bool errorIsTerminal();

// Writes text to standard error, unbuffered: as its bytes, or, on a Windows
// console, as the characters they are (WriteConsoleW), whatever the
// console's code page.
void writeError(std::string_view text);

// Writes kEraseLine to standard error when it is a terminal. Only calls that
// are safe in a signal handler and while other threads hold any lock (no
// allocation, no stdio), for the moment the process ends from an interrupt.
void eraseProgressLine() noexcept;

// The local time of a moment, and its time in UTC.
std::tm localTime(std::time_t moment);
std::tm universalTime(std::time_t moment);

// The character that separates folders in the paths the platform layer
// gives: '/', or '\' on Windows.
char pathSeparator();

// A folder given on the command line, spelled as the desktop lists folders
// (so that a drive can hold it): absolute (from the current directory, and
// on Windows from the drive's own current directory for "D:name"), without
// "." or ".." parts and without a final separator unless it is the root
// ("/", "C:\"). On Windows '/' becomes '\'.
std::string absoluteFolder(const std::string& given);

// The folder that path (absolute) leads to, links followed, so that two
// spellings of one folder are known as one; on Windows also in the case the
// file system keeps. path itself when it cannot be resolved (a folder that
// does not exist).
std::string resolvedFolder(const std::string& path);

} // namespace dirvek::report
