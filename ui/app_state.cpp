// SPDX-License-Identifier: MIT
#include "ui/app_state.h"

#include "core/units.h"
#include "ui/dialogs.h"

namespace dirvek::ui {

QString strAppDescription;
int intSizeType = kStartUnit;

QString versionText()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(DIRVEK_VERSION_MAJOR)
        .arg(DIRVEK_VERSION_MINOR)
        .arg(DIRVEK_VERSION_PATCH);
}

QString unanticipatedErrorText(const Error& error)
{
    return QStringLiteral("Unanticipated error! \r\n%1: %2")
        .arg(error.code)
        .arg(QString::fromUtf8(error.description.c_str()));
}

void ShowUnanticipatedError(const Error& error)
{
    dialogs().message(unanticipatedErrorText(error), Dialogs::Icon::Warning);
}

} // namespace dirvek::ui
