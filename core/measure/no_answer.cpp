// SPDX-License-Identifier: MIT
#include "core/measure/no_answer.h"

#include "core/text/display_text.h"

#include <cerrno>

namespace dirvek {

namespace {

    std::string noAnswerMessage(std::string_view what, std::string_view path, std::string_view shownInstead)
    {
        std::string message(what);
        message += ' ';
        message += shownPath(path);
        message += " did not answer within the time limit.\r\n";
        message += shownInstead;
        return message;
    }

} // namespace

bool isNoAnswer(const Error& error)
{
    return error.code == ETIMEDOUT;
}

std::string folderNoAnswerMessage(std::string_view path, std::string_view shownInstead)
{
    return noAnswerMessage("The folder", path, shownInstead);
}

std::string driveNoAnswerMessage(std::string_view driveName, std::string_view shownInstead)
{
    return noAnswerMessage("The drive", driveName, shownInstead);
}

} // namespace dirvek
