// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_sum.h"

#include <ostream>

namespace dirvek {

// How GoogleTest shows a SizeSum in a failed check.
inline void PrintTo(const SizeSum& size, std::ostream* out)
{
    *out << (size.moreThan ? "more than " : "") << size.value;
}

} // namespace dirvek
