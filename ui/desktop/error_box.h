// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <QString>

namespace dirvek::ui {

// The error box, the one report of unexpected failures: "Unanticipated
// error! ", CR LF, the error number, ": " and the description, with an OK
// button and the warning icon.
void ShowUnanticipatedError(const Error& error);

// The error box's text, for the box and for tests.
QString unanticipatedErrorText(const Error& error);

} // namespace dirvek::ui
