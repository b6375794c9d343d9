// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

namespace dirvek::ui {

class frmMain;

// ReadMe: a new ReadMe viewer on the ReadMe file beside the executable,
// modal over the main window; returns when it closes.
Result<Done> showReadMe(frmMain& window);

// About: a new About box, modal over the main window, whose System Info
// button uses the system's own programs; returns when it closes.
Result<Done> showAbout(frmMain& window);

} // namespace dirvek::ui
