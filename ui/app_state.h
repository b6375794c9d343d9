// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <QString>

namespace dirvek::ui {

// Program-wide state and the one report of unexpected failures.
inline const QString kAppTitle = QStringLiteral("Dirvek");

// "Version 1.0.1"
QString versionText();

// The application description that the splash shows; empty.
extern QString strAppDescription;

// Index of the unit in force; always the selected index of the unit selector.
extern int intSizeType;

// The error box: "Unanticipated error! ", CR LF, the error number, ": " and
// the description, with an OK button and the warning icon.
void ShowUnanticipatedError(const Error& error);

// The error box's text, for the box and for tests.
QString unanticipatedErrorText(const Error& error);

} // namespace dirvek::ui
