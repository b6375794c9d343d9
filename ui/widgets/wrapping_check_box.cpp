// SPDX-License-Identifier: MIT
#include "ui/widgets/wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace dirvek::ui {

// The caption's area runs from one pixel past the indicator's right edge plus the style's label
// spacing to the widget's right edge, over the full height; an indicator ending at x 12 with a
// spacing of 4 gives a rectangle starting at x 17.
QRect WrappingCheckBox::textRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    return QRect(indicator.right() + 1 + gap, 0, width() - indicator.right() - 1 - gap, height());
}

void WrappingCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption is taken out of the option so that drawControl paints only the indicator; the
    // text is drawn after it, wrapped, inside textRect.
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    // A disabled box draws its caption in the Disabled group's window-text colour.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect area = textRect();
    painter.drawText(
        area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame fits the wrapped text's bounding box, one pixel larger on each side, not
        // the whole caption area.
        focus.rect = painter.boundingRect(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, caption)
                         .adjusted(-1, -1, 1, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const
{
    // Any point inside the widget counts as a hit, so a click on any line of the wrapped caption
    // toggles the box.
    return rect().contains(pos);
}

} // namespace dirvek::ui
