// SPDX-License-Identifier: MIT
#include "core/print/paper_size.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace dirvek {

Paper defaultPaper(std::string_view territory)
{
    // Where Letter is the usual office paper; the rest of the world uses A4.
    static constexpr std::array<std::string_view, 14> letterTerritories { "BZ", "CA", "CL", "CO", "CR", "GT",
        "MX", "NI", "PA", "PH", "PR", "SV", "US", "VE" };
    std::string code(territory);
    std::transform(code.begin(), code.end(), code.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool letter
        = std::find(letterTerritories.begin(), letterTerritories.end(), code) != letterTerritories.end();
    return letter ? Paper::Letter : Paper::A4;
}

} // namespace dirvek
