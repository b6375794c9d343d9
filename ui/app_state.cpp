// SPDX-License-Identifier: MIT
#include "ui/app_state.h"

namespace dirvek::ui {

QString strAppDescription;
// Defaults: one level below the base folder and scope 1, the current folder, as the header numbers
// it.
int intAutoLevels = 1;
int intAutoScope = 1;
bool blnAutoCancelled = false;

QString versionText()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(DIRVEK_VERSION_MAJOR)
        .arg(DIRVEK_VERSION_MINOR)
        .arg(DIRVEK_VERSION_PATCH);
}

} // namespace dirvek::ui
