// SPDX-License-Identifier: MIT
// Gives the window's moc output a translation unit of its own.
#include "ui/desktop/measure_progress_window.h"
