// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"

#include <optional>
#include <string>

namespace dirvek {

// What a measurement of the folder at path alone gives, taken from the tree
// measurement of rootPath instead of a walk of its own: the whole for the
// root, the folder's total for a folder below it. nullopt for a folder the
// tree does not total. The first unreadable folder named is the tree's own
// when it lies in path, else the first folder listed in path that could not
// be opened, else the deepest folder listed in path that holds one.
std::optional<Measurement> measurementOfTreeFolder(
    const TreeMeasurement& tree, const std::string& rootPath, const std::string& path);

} // namespace dirvek
