// SPDX-License-Identifier: MIT
#include "ui/windows/frm_splash.h"

#include "ui/app_state.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/twips.h"

#include <QFrame>
#include <QLabel>

namespace dirvek::ui {
namespace {

    // Makes a named label parented to parent, which then owns it, at a fixed rectangle.
    QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place)
    {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(place);
        return l;
    }

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(twips(7455), twips(4710));

    fraMainFrame = new QFrame(this);
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The top is at -15 twips, so the frame starts just above the window's top edge.
    fraMainFrame->setGeometry(twipsRect(45, -15, 7380, 4590));

    // Positions inside the frame are relative to it.
    const auto inFrame
        = [](int left, int top, int width, int height) { return twipsRect(left, top, width, height); };
    Image1 = label(fraMainFrame, "Image1", {}, inFrame(840, 1320, 855, 855));
    // With scaled contents, the 64 by 64 pixmap is stretched to fill the label's rectangle.
    Image1->setScaledContents(true);
    Image1->setPixmap(programIcon().pixmap(64, 64));

    lblProductName = label(fraMainFrame, "lblProductName", kAppTitle, inFrame(2520, 1200, 4095, 720));
    QFont title = font();
    title.setPointSize(24);
    title.setBold(true);
    title.setItalic(true);
    lblProductName->setFont(title);

    lblVersion = label(fraMainFrame, "lblVersion", versionText(), inFrame(2520, 1920, 4290, 300));
    QFont version = font();
    version.setPointSize(12);
    version.setBold(true);
    lblVersion->setFont(version);
    // adjustSize resizes the label to fit its text and keeps its position, so the width given
    // above is only a starting value.
    lblVersion->adjustSize();

    lblDescription = label(fraMainFrame, "lblDescription", strAppDescription, inFrame(2400, 3360, 4095, 810));
    // The label starts empty.
    lblWarning = label(fraMainFrame, "lblWarning", {}, inFrame(300, 3720, 6855, 195));

    Picture2 = label(fraMainFrame, "Picture2", {}, inFrame(2520, 2400, 3990, 555));
    // The banner is drawn for the screen's device pixel ratio, and adjustSize then sizes the label
    // to the picture instead of the given rectangle.
    Picture2->setPixmap(bannerPicture(devicePixelRatioF()));
    Picture2->adjustSize();
}

} // namespace dirvek::ui
