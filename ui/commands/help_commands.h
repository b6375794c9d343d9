// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::ui {

struct CommandContext;

// ReadMe: a new ReadMe viewer on the ReadMe file beside the executable,
// modal over the main window; returns when it closes.
void showReadMe(CommandContext& context);

// About: a new About box, modal over the main window, whose System Info
// button uses the system's own programs; returns when it closes.
void showAbout(CommandContext& context);

} // namespace dirvek::ui
