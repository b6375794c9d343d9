// SPDX-License-Identifier: MIT
#pragma once

class QLabel;
class QWidget;

namespace dirvek::ui {

// The caption beside a control names it for a screen reader, as a sighted
// user reads it: the label becomes the control's buddy (its "labelled by"
// relation) and its text, without the colon, the control's accessible name.
void captionOf(QLabel* caption, QWidget* control);

} // namespace dirvek::ui
