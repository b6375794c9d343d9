// SPDX-License-Identifier: MIT
#include "ui/desktop/error_box.h"

#include "core/measure/no_answer.h"
#include "ui/desktop/dialogs.h"

namespace dirvek::ui {

QString unanticipatedErrorText(const Error& error)
{
    // The CR LF pair puts the error number and description on a line of their own, and the
    // description is read as UTF-8. For example, code 5 with "Access denied" gives "Unanticipated
    // error! \r\n5: Access denied".
    return QStringLiteral("Unanticipated error! \r\n%1: %2")
        .arg(QString::number(error.code), QString::fromUtf8(error.description.c_str()));
}

void ShowUnanticipatedError(const Error& error)
{
    dialogs().message(unanticipatedErrorText(error), Dialogs::Icon::Warning);
}

void reportFolderFailure(const Error& error, const std::string& path, std::string_view shownInstead)
{
    // Only a folder that did not answer in time gets the plain-words box; any other error shows
    // the generic error box and returns.
    if (!isNoAnswer(error)) {
        ShowUnanticipatedError(error);
        return;
    }
    dialogs().message(
        QString::fromStdString(folderNoAnswerMessage(path, shownInstead)), Dialogs::Icon::Warning);
}

void reportDriveFailure(const Error& error, const std::string& drive)
{
    if (!isNoAnswer(error)) {
        ShowUnanticipatedError(error);
        return;
    }
    dialogs().message(
        QString::fromStdString(driveNoAnswerMessage(drive, kDriveLineWithoutSizes)), Dialogs::Icon::Warning);
}

} // namespace dirvek::ui
