// SPDX-License-Identifier: MIT
#include "ui/widgets/accessible_names.h"

#include <QLabel>
#include <QPushButton>

namespace dirvek::ui {

// Example: the caption "&Free space:" gives the name "Free space": every ampersand is removed,
// then one trailing colon, then surrounding blanks.
void captionOf(QLabel* caption, QWidget* control)
{
    caption->setBuddy(control);
    QString name = caption->text();
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    control->setAccessibleName(name.trimmed());
}

QPushButton* describedButton(
    QWidget* parent, const char* name, const QString& caption, const QString& toolTip)
{
    // The button is created with parent as its Qt parent, which then owns and deletes it.
    auto* push = new QPushButton(caption, parent);
    push->setObjectName(QLatin1String(name));
    push->setToolTip(toolTip);
    push->setAccessibleDescription(toolTip);
    return push;
}

} // namespace dirvek::ui
