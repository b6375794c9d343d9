// SPDX-License-Identifier: MIT
#include "ui/windows/frm_about.h"

#include "core/help/about_info.h"
#include "core/help/system_info.h"
#include "core/text/line_ends.h"
#include "ui/app_state.h"
#include "ui/desktop/dialogs.h"
#include "ui/qt_text.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/twips.h"
#include "ui/windows/window_placement.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace dirvek::ui {
namespace {

    // Sets the label's text colour to black, whatever colour the palette in force gives window
    // text.
    void paintBlack(QLabel* label)
    {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }

    // Two lines on one spot, a white one two pixels high under a grey one, make an etched rule.
    QFrame* rule(QWidget* parent, const char* name, QColor colour, int thickness)
    {
        auto* line = new QFrame(parent);
        line->setObjectName(QLatin1String(name));
        // Every rule covers the same spot: x 8, y 144, 368 pixels wide (twips 120 and 2160 round
        // to 8 and 144, and 376 less 8 is 368); only thickness and colour differ.
        line->setGeometry(twips(120), twips(2160), twips(5640) - twips(120), thickness);
        // Without auto-fill the frame paints no background, so the Window colour set below would
        // not show.
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, colour);
        line->setPalette(palette);
        return line;
    }

    // The contact lines come from build-time macros, in postal, town, web, email order.
    const ContactLines kContacts { DIRVEK_CONTACT_POSTAL, DIRVEK_CONTACT_TOWN, DIRVEK_CONTACT_WEB,
        DIRVEK_CONTACT_EMAIL };

} // namespace

frmAbout::frmAbout(ProgramHost& host, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(programIcon());
    // twips(5865) is (5865 + 7) / 15 = 391 and twips(3990) is 266, so the box is fixed at 391 by
    // 266 pixels.
    setFixedSize(twips(5865), twips(3990));

    cmdOK = placed(new QPushButton(QStringLiteral("OK"), this), "cmdOK", twipsRect(4200, 3480, 1467, 345));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Image2 = placed(new QLabel(this), "Image2", twipsRect(120, 120, 855, 855));
    // The 64-pixel icon is scaled into the label's 57-pixel square (855 twips).
    Image2->setScaledContents(true);
    Image2->setPixmap(programIcon().pixmap(64, 64));
    Image2->setAccessibleName(QStringLiteral("Dirvek"));

    lblTitle = placed(
        new QLabel(QStringLiteral("Application Title"), this), "lblTitle", twipsRect(1050, 240, 4095, 720));
    QFont title = font();
    title.setPointSize(24);
    title.setBold(true);
    title.setItalic(true);
    lblTitle->setFont(title);
    paintBlack(lblTitle);

    lblVersion
        = placed(new QLabel(QStringLiteral("Version"), this), "lblVersion", twipsRect(1080, 1080, 4095, 225));
    QFont version = font();
    version.setPointSizeF(9.75);
    version.setBold(true);
    lblVersion->setFont(version);

    lblDescription = placed(
        new QLabel(QStringLiteral("Description"), this), "lblDescription", twipsRect(1050, 1365, 4095, 570));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paintBlack(lblDescription);

    Line1[0] = rule(this, "Line1(0)", QColor(0xff, 0xff, 0xff), 2);
    // The grey rule is created second, so as the later sibling it sits above the white one at the
    // same top edge, and the white one's second pixel row shows below it.
    Line1[1] = rule(this, "Line1(1)", QColor(0x80, 0x80, 0x80), 1);

    Picture1 = placed(new QLabel(this), "Picture1", twipsRect(120, 2280, 3990, 555));
    Picture1->setPixmap(bannerPicture(devicePixelRatioF()));
    // adjustSize replaces the placed 266 by 37 pixels with the pixmap's own size, 262 by 33
    // logical pixels.
    Picture1->adjustSize();
    Picture1->setAccessibleName(QStringLiteral("Dirvek banner"));

    cmdSysInfo = placed(new QPushButton(QStringLiteral("&System Info..."), this), "cmdSysInfo",
        twipsRect(4200, 2520, 1452, 345));
    // Focusing it doesn't take the default role from OK, so Enter still presses OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    Text1 = placed(new QPlainTextEdit(this), "Text1", twipsRect(120, 2880, 3975, 975));
    Text1->setAccessibleName(QStringLiteral("Contact"));
    // The contact box shows no scroll bars on either side, whatever its text's length.
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Set on the document's default option, so every line Load puts there later is centred too.
    QTextOption centred = Text1->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    Text1->document()->setDefaultTextOption(centred);

    // OK comes first in the tab order, so it holds the focus when the box opens.
    setTabOrder(cmdOK, cmdSysInfo);
    setTabOrder(cmdSysInfo, Text1);
    cmdOK->setFocus();

    // Load runs last, once every widget it writes exists.
    Load();
}

void frmAbout::Load()
{
    lblVersion->setText(versionText());
    lblTitle->setText(kAppTitle);
    lblDescription->setText(strAppDescription);
    // The contact lines pass through fromCrLf before they become the QString shown.
    Text1->setPlainText(toQt(fromCrLf(contactText(kContacts))));
}

void frmAbout::StartSysInfo()
{
    // On failure the message box is the only feedback; the About box stays open.
    if (!dirvek::StartSysInfo(m_host))
        dialogs().message(toQt(kSysInfoUnavailable), Dialogs::Icon::None);
}

void frmAbout::showModal(QWidget* owner)
{
    // Returns only when the box closes, through OK, Esc or the close box.
    execCentredOver(*this, owner);
}

} // namespace dirvek::ui
