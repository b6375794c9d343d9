// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace dirvek {

enum class Paper { A4, Letter };

// The paper a printout goes on where no printer says otherwise, for a
// territory given by its two-letter ISO 3166 code ("US", "DE"): Letter in
// the Americas that use it and the Philippines, A4 everywhere else,
// unknown or empty codes included. Letters are compared without regard to case.
Paper defaultPaper(std::string_view territory);

} // namespace dirvek
