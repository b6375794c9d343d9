// SPDX-License-Identifier: MIT
#include "ui/windows/frm_auto_sum.h"

#include "ui/app_state.h"
#include "ui/widgets/accessible_names.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/twips.h"
#include "ui/windows/window_placement.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextOption>

namespace dirvek::ui {

frmAutoSum::frmAutoSum(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoSum"));
    setWindowTitle(QStringLiteral("Auto Summary"));
    // The layout was drawn for an 8-point sans-serif face, as the main window's.
    QFont small = font();
    // 8.25 points, set on the dialog so every child widget inherits it.
    small.setPointSizeF(8.25);
    setFont(small);
    setWindowIcon(programIcon());
    // twips(3585) is (3585 + 7) / 15 = 239 and twips(3825) is 255: a fixed 239 by 255 pixels.
    setFixedSize(twips(3585), twips(3825));

    optAll = placed(new QRadioButton(QStringLiteral("Summarize All Drives"), this), "optAll",
        twipsRect(360, 120, 2535, 375));
    optDrive = placed(new QRadioButton(QStringLiteral("Summarize Current Drive"), this), "optDrive",
        twipsRect(360, 480, 2535, 375));
    optFolder = placed(new QRadioButton(QStringLiteral("Summarize Current Folder"), this), "optFolder",
        twipsRect(360, 840, 2775, 375));
    // The group, owned by the dialog, holds the three scopes as one exclusive set.
    auto* scopes = new QButtonGroup(this);
    for (QRadioButton* option : { optAll, optDrive, optFolder })
        scopes->addButton(option);

    cboLevels = placed(new QComboBox(this), "cboLevels", twipsRect(240, 1320, 735, 315));
    Label1 = placed(new QLabel(QStringLiteral("Number of Levels to Summarize"), this), "Label1",
        twipsRect(1080, 1320, 2295, 375));
    Label1->setWordWrap(true);
    Label2 = placed(new QLabel(QStringLiteral("Select Folders with sizes greater then"), this), "Label2",
        twipsRect(120, 2160, 3375, 255));
    txtSize = placed(new QPlainTextEdit(this), "txtSize", twipsRect(120, 2520, 1575, 375));
    txtSize->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtSize->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves to the next control instead of typing a tab into the threshold.
    txtSize->setTabChangesFocus(true);
    // The threshold stands at the right of its box, as numbers do, whatever
    // is typed or set there later: the document's own option, not the format
    // of the block that happens to be there.
    QTextOption rightAligned = txtSize->document()->defaultTextOption();
    rightAligned.setAlignment(Qt::AlignRight);
    txtSize->document()->setDefaultTextOption(rightAligned);
    lblSizeType = placed(new QLabel(this), "lblSizeType", twipsRect(1920, 2640, 1575, 255));
    captionOf(Label1, cboLevels);
    captionOf(Label2, txtSize);

    cmdOK = placed(new QPushButton(QStringLiteral("OK"), this), "cmdOK", twipsRect(345, 3240, 1335, 495));
    cmdOK->setDefault(true);
    cmdCancel = placed(
        new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", twipsRect(1905, 3240, 1335, 495));
    // Both buttons go to handlers that hide the dialog; neither calls accept or reject.
    connect(cmdOK, &QPushButton::clicked, this, &frmAutoSum::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAutoSum::cmdCancel_Click);
}

void frmAutoSum::Load()
{
    // Cleared first, so a second Load doesn't list the levels twice.
    cboLevels->clear();
    cboLevels->addItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    // Level 1 is combo index 0 and scope 1 checks Summarize Current Folder, once Activate runs.
    intAutoLevels = 1;
    intAutoScope = 1;
    txtSize->setPlainText(QStringLiteral("0"));
}

void frmAutoSum::Activate(const QString& unitName)
{
    // Kept so that Cancel can put both values back as they were when the dialog opened.
    m_savedLevels = intAutoLevels;
    m_savedScope = intAutoScope;
    // Levels 1 to 3 pick items 0 to 2; scope 0 checks the drive option, 1 the folder, -1 all
    // drives.
    cboLevels->setCurrentIndex(intAutoLevels - 1);
    optDrive->setChecked(intAutoScope == 0);
    optFolder->setChecked(intAutoScope == 1);
    optAll->setChecked(intAutoScope == -1);
    lblSizeType->setText(unitName);
}

void frmAutoSum::showModal(QWidget* owner, const QString& unitName)
{
    Activate(unitName);
    // Activate runs before the dialog shows, so it opens on the current values and unit.
    execCentredOver(*this, owner);
}

QString frmAutoSum::threshold() const
{
    // Returned unparsed; the caller decides what the text means.
    return txtSize->toPlainText();
}

void frmAutoSum::cmdOK_Click()
{
    // Item 0 to 2 gives 1 to 3 levels.
    intAutoLevels = cboLevels->currentIndex() + 1;
    // With no option checked, intAutoScope keeps its value.
    if (optFolder->isChecked())
        intAutoScope = 1;
    else if (optDrive->isChecked())
        intAutoScope = 0;
    else if (optAll->isChecked())
        intAutoScope = -1;
    blnAutoCancelled = false;
    // Hiding ends the modal run; the caller tells OK from Cancel by blnAutoCancelled.
    hide();
}

void frmAutoSum::cmdCancel_Click()
{
    // Restores only the values saved in Activate; the threshold text stays as typed.
    intAutoLevels = m_savedLevels;
    intAutoScope = m_savedScope;
    blnAutoCancelled = true;
    hide();
}

void frmAutoSum::reject()
{
    // Esc and the close box come through here, so they restore and flag like Cancel.
    cmdCancel_Click();
}

} // namespace dirvek::ui
