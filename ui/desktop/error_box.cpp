// SPDX-License-Identifier: MIT
#include "ui/desktop/error_box.h"

#include "ui/desktop/dialogs.h"

namespace dirvek::ui {

QString unanticipatedErrorText(const Error& error)
{
    return QStringLiteral("Unanticipated error! \r\n%1: %2")
        .arg(QString::number(error.code), QString::fromUtf8(error.description.c_str()));
}

void ShowUnanticipatedError(const Error& error)
{
    dialogs().message(unanticipatedErrorText(error), Dialogs::Icon::Warning);
}

} // namespace dirvek::ui
