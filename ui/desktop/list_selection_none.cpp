// SPDX-License-Identifier: MIT
#include "ui/desktop/list_selection.h"

namespace dirvek::ui {

// The platform's own accessibility (UI Automation on Windows) gives lists
// their selection pattern through Qt already.
void offerSelectionToScreenReaders(QAbstractItemView*) { }

} // namespace dirvek::ui
