// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>

namespace dirvek::ui {

// A check box whose caption wraps over as many lines as its width needs;
// QCheckBox itself keeps its caption on one line.
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect textRect() const;
};

} // namespace dirvek::ui
