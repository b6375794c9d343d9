// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace dirvek::ui {

// A one-line label that shows as much of its text as its width allows,
// eliding the rest (in the middle for paths). Unlike QLabel it never asks
// for the width of its whole text, so a long text cannot widen its window.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showElided();

    Qt::TextElideMode m_mode;
    QString m_fullText;
};

} // namespace dirvek::ui
