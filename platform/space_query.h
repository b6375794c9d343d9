// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <string>

namespace dirvek::platform {

struct SpaceFigures; // platform/volumes.h

// The two calls each back end gives driveSpace() and checkAnswering() of
// platform/volumes.h, which wait on a drive with a time limit the same way on
// every system.

// Reads the space of the drive whose root is root into figures: 0, or the
// system's error number (errno's on POSIX systems, GetLastError()'s on
// Windows). May block for as long as the drive does not answer.
int querySystemSpace(const std::string& root, SpaceFigures& figures);

// The Error for a number that querySystemSpace (or a test's replacement for
// it) gave for root, in the system's numbering.
Error spaceQueryError(int errorNumber, const std::string& root);

} // namespace dirvek::platform
