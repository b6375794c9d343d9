// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::ui {

struct CommandContext;

// Folder Map: walks the folder selected in the folder list once, totalling
// its folders three levels down (with the progress window and Cancel of
// every walk), and shows the Folder Map window of that walk. Choosing a
// rectangle selects its folder in the folder list and shows its size line
// from the walk; Add to Summary adds it, as the main window's Add does. A
// double click maps that folder, Up the folder above: each walked once while
// the window is open, a walk cancelled leaving the map as it was. A cancel
// of the first walk, or a failure (shown), opens no window.
void showFolderMap(CommandContext& context);

} // namespace dirvek::ui
