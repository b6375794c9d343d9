// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dirvek::ui {

// Program-wide state: the title, the version and the unit in force.
inline const QString kAppTitle = QStringLiteral("Dirvek");

// "Version 1.0.1"
QString versionText();

// The application description that the splash shows; empty.
extern QString strAppDescription;

// Index of the unit in force; always the selected index of the unit selector.
extern int intSizeType;

} // namespace dirvek::ui
