// SPDX-License-Identifier: MIT
#include "ui/widgets/accessible_names.h"

#include <QLabel>

namespace dirvek::ui {

void captionOf(QLabel* caption, QWidget* control)
{
    caption->setBuddy(control);
    QString name = caption->text();
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    control->setAccessibleName(name.trimmed());
}

} // namespace dirvek::ui
