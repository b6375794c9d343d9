// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <functional>

namespace dirvek::ui {

class frmMain;

// A command of the main window: a menu entry, and the button or toolbar
// button that does the same. It reports what it handles itself (questions,
// its own messages) and returns the failures it does not; the menu entries
// and buttons show those in the error box, the toolbar drops them.
using Command = std::function<Result<Done>(frmMain&)>;

} // namespace dirvek::ui
