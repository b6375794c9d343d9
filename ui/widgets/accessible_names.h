// SPDX-License-Identifier: MIT
#pragma once

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace dirvek::ui {

// The caption beside a control names it for a screen reader, as a sighted
// user reads it: the label becomes the control's buddy (its "labelled by"
// relation) and its text, without the colon, the control's accessible name.
void captionOf(QLabel* caption, QWidget* control);

// A push button named name (its object name, as tests find it), whose tool
// tip tells what it does and is read out as its accessible description.
QPushButton* describedButton(
    QWidget* parent, const char* name, const QString& caption, const QString& toolTip);

} // namespace dirvek::ui
