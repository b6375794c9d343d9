// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <windows.h>

namespace dirvek::report {

// Writes text (UTF-8) to handle as the characters it holds when handle is a
// console (WriteConsoleW), whatever the console's code page; false, with
// nothing written, when handle is no console or the console refuses it.
bool writeConsoleText(HANDLE handle, std::string_view text);

} // namespace dirvek::report
