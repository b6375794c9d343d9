// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dirvek {

// The maker's contact lines that the About box shows, as the build fixes them.
struct ContactLines {
    std::string postalBox; // the maker's postal box line, shown as it is
    std::string town; // the maker's town line, shown as it is
    std::string web; // the web address alone, without "Web: "
    std::string email; // the e-mail address alone, without "Email: "
};

// The four lines in this order, joined by CR LF with no line end after the
// last: the postal box line, the town line, "Web: " and the web address,
// "Email: " and the e-mail address. Empty parts stay as empty lines, so the
// text always has four lines.
std::string contactText(const ContactLines& lines);

} // namespace dirvek
