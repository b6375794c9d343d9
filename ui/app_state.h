// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dirvek::ui {

// Program-wide state: the title, the version and the Auto Summary settings.
inline const QString kAppTitle = QStringLiteral("Dirvek");

// "Version 1.0.1"
QString versionText();

// The application description that the splash shows; empty.
extern QString strAppDescription;

// The Auto Summary settings: the levels below the base folder (1 to 3), the
// scope (1 current folder, 0 current drive, -1 all drives, as AutoScope
// numbers them) and whether the dialog was last left with Cancel.
extern int intAutoLevels;
extern int intAutoScope;
extern bool blnAutoCancelled;

} // namespace dirvek::ui
