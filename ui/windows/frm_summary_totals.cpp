// SPDX-License-Identifier: MIT
#include "ui/windows/frm_summary_totals.h"

#include "ui/widgets/icons.h"
#include "ui/widgets/twips.h"
#include "ui/windows/window_placement.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace dirvek::ui {

frmSummaryTotals::frmSummaryTotals(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSummaryTotals"));
    setWindowTitle(QStringLiteral("Summary Totals"));
    setWindowIcon(programIcon());
    setFixedSize(twips(7335), twips(5865));

    txtSummaryTotals = new QPlainTextEdit(this);
    txtSummaryTotals->setObjectName(QStringLiteral("txtSummaryTotals"));
    // Lines are not wrapped, so the report's columns stay aligned and long lines scroll sideways.
    txtSummaryTotals->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSummaryTotals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSummaryTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSummaryTotals->setGeometry(twipsRect(120, 360, 7095, 4935));
    txtSummaryTotals->setAccessibleName(QStringLiteral("Summary Totals"));
    txtSummaryTotals->setAccessibleDescription(QStringLiteral("Totals of the summary by folder level"));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(3240, 5400, 855, 375));
    cmdOK->setDefault(true);
    // OK is connected to hide rather than accept, so the window and its text are kept for the next
    // showing.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::hide);
}

void frmSummaryTotals::setReport(const QString& report)
{
    // setPlainText replaces any edits and clears the box's undo history.
    txtSummaryTotals->setPlainText(report);
}

QString frmSummaryTotals::report() const
{
    // Returns the box's current text, including any user edits.
    return txtSummaryTotals->toPlainText();
}

void frmSummaryTotals::showModal(QWidget* owner)
{
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    execCentredOver(*this, owner);
}

} // namespace dirvek::ui
