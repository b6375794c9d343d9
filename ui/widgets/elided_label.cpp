// SPDX-License-Identifier: MIT
#include "ui/widgets/elided_label.h"

namespace dirvek::ui {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    // Ignored lets the layout give the label any width, and the zero widths of both size hints
    // keep the text from asking for more.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    showElided();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::sizeHint() const
{
    return QSize(0, QLabel::sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showElided();
}

void ElidedLabel::showElided()
{
    // The room excludes frame and margins and is clamped at 0 for a label squeezed smaller than
    // them; m_fullText is kept so each new width elides from the whole text again.
    const int room = contentsRect().width();
    setText(fontMetrics().elidedText(m_fullText, m_mode, std::max(room, 0)));
}

} // namespace dirvek::ui
