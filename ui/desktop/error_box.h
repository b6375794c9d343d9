// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <QString>

#include <string>
#include <string_view>

namespace dirvek::ui {

// The error box, the one report of unexpected failures: "Unanticipated
// error! ", CR LF, the error number, ": " and the description, with an OK
// button and the warning icon.
void ShowUnanticipatedError(const Error& error);

// The error box's text, for the box and for tests.
QString unanticipatedErrorText(const Error& error);

// Tells of a failure met on the folder at path: a folder that did not answer
// within the time limit (core/measure/no_answer.h) in plain words, with
// shownInstead, what the window shows instead, in a box with the warning
// icon; any other failure in the error box.
void reportFolderFailure(const Error& error, const std::string& path, std::string_view shownInstead);
// The same for the space of the drive named drive, whose line then shows no sizes.
void reportDriveFailure(const Error& error, const std::string& drive);

} // namespace dirvek::ui
