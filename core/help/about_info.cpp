// SPDX-License-Identifier: MIT
#include "core/help/about_info.h"

namespace dirvek {

std::string contactText(const ContactLines& lines)
{
    // Empty parts stay as empty lines: all four empty gives "\r\n\r\nWeb: \r\nEmail: ".
    return lines.postalBox + "\r\n" + lines.town + "\r\n" + "Web: " + lines.web + "\r\n"
        + "Email: " + lines.email;
}

} // namespace dirvek
