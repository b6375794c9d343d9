// SPDX-License-Identifier: MIT
// The main window's controls, menus, toolbar and status bar, and where they stand.
#include "ui/windows/frm_main.h"

#include "ui/app_state.h"
#include "ui/desktop/list_selection.h"
#include "ui/desktop/locale_facts.h"
#include "ui/widgets/accessible_names.h"
#include "ui/widgets/drive_list_box.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/twips.h"
#include "ui/widgets/wrapping_check_box.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace dirvek::ui {
namespace {

    // Design sizes are in twips and go through twips() before they reach Qt.
    constexpr int kDesignWidth = 9255; // the client area, in twips
    // The design height holds the toolbar, the client area and the status bar, so the central
    // widget's own design height is 5805 - 420 - 270 = 5115 twips; placeControls measures growth
    // against that figure.
    constexpr int kDesignHeight = 5805;
    constexpr int kToolBarHeight = 420;
    constexpr int kStatusBarHeight = 270;
    // The one background colour of the value boxes and the summary box, applied by paintCyan.
    const QColor kCyan(0, 255, 255);

    // Starts from base, so the family and every other property of base are kept; only the size,
    // weight and slant are set.
    QFont sansSerif(const QFont& base, qreal points, bool bold, bool italic = false)
    {
        QFont font(base);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    }

    // Base colours text entry areas, Window colours frames and labels, and Button colours a combo
    // box's body. Auto-fill makes a widget such as a QLabel paint its Window colour itself instead
    // of showing its parent through.
    void paintCyan(QWidget* widget)
    {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, kCyan);
        palette.setColor(QPalette::Window, kCyan);
        palette.setColor(QPalette::Button, kCyan);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }

    // The object name is how tests and findChild reach the widget. An empty tool tip leaves both
    // the tool tip and the accessible description untouched. The widget is returned so the call
    // can wrap the new expression directly.
    template <typename Widget> Widget* named(Widget* widget, const char* name, const QString& toolTip = {})
    {
        widget->setObjectName(QLatin1String(name));
        if (!toolTip.isEmpty()) {
            widget->setToolTip(toolTip);
            // Not every widget gives a screen reader its tool tip by itself.
            widget->setAccessibleDescription(toolTip);
        }
        return widget;
    }

    // Vertical centring matters because placeControls gives each caption the height of the control
    // beside it.
    QLabel* rightAligned(QWidget* parent, const char* name, const QString& caption)
    {
        auto* label = named(new QLabel(caption, parent), name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    }

    // Measures against the label's current width, so it only means something once the label has
    // its geometry; this is why fitCaptions runs at the end of placeControls.
    bool captionFits(const QLabel* label, const QFont& font)
    {
        return QFontMetrics(font).horizontalAdvance(label->text()) <= label->width();
    }

    // Without this, a button would become the default one merely by taking focus.
    QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& toolTip)
    {
        auto* push = named(new QPushButton(caption, parent), name, toolTip);
        push->setAutoDefault(false);
        return push;
    }

} // namespace

// Later calls to font() return this 8.25-point font, so every sansSerif() below, and fitCaptions,
// starts from it.
void frmMain::createControls()
{
    // The layout was drawn for an 8-point sans-serif face.
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);

    // The controls are children of this widget and get absolute geometries from placeControls; no
    // layout manager moves them.
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    QWidget* c = m_client;

    Image1 = named(new QLabel(c), "Image1");
    Image1->setScaledContents(true);
    // The 64-pixel image is scaled to whatever size placeControls gives the label (495 twips
    // square).
    Image1->setPixmap(programIcon().pixmap(64, 64));

    Label2 = named(new QLabel(kAppTitle, c), "Label2");
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setFont(sansSerif(font(), 24, true, true));

    chkFolderSize = named(
        new WrappingCheckBox(QStringLiteral("Determine Folder Size During Navigation"), c), "chkFolderSize");

    lblVersion = named(new QLabel(QStringLiteral("Version"), c), "lblVersion");
    lblVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblVersion->setFont(sansSerif(font(), 8.25, true));
    // lblVersion overlaps Label2's area, so its background must let the title show through.
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);

    Label1 = rightAligned(c, "Label1", QStringLiteral("Current Drive:"));
    drvDrive = named(new DriveListBox(c), "drvDrive", QStringLiteral("Select Current Drive"));

    Label5 = rightAligned(c, "Label5", QStringLiteral("Byte Display Type:"));
    cboSizeType = named(new QComboBox(c), "cboSizeType", QStringLiteral("Select Byte Display Type"));

    Label3 = rightAligned(c, "Label3", QStringLiteral("Drive Summary:"));
    cboDrive = named(new QComboBox(c), "cboDrive", QStringLiteral("Drive Summary"));
    // NoInsert keeps whatever the user types from being added to the list as a new drive line.
    cboDrive->setEditable(true);
    cboDrive->setInsertPolicy(QComboBox::NoInsert);
    cboDrive->setFont(sansSerif(font(), 8.25, true));
    paintCyan(cboDrive);

    Label4 = rightAligned(c, "Label4", QStringLiteral("Folder Size:"));
    txtDirectory = named(new QLineEdit(c), "txtDirectory", QStringLiteral("Current Folder Size"));
    txtDirectory->setFont(sansSerif(font(), 8.25, true));
    paintCyan(txtDirectory);

    // kUnnamedSummary is passed with its explicit size, so it needs no terminating null.
    lblSummary = named(
        new QLabel(QString::fromUtf8(kUnnamedSummary.data(), kUnnamedSummary.size()), c), "lblSummary");
    lblSummary->setAlignment(Qt::AlignCenter);
    lblSummary->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblSummary->setFont(sansSerif(font(), 8.25, true));
    // Plain text, so a summary name containing markup characters is shown as typed rather than as
    // rich text.
    lblSummary->setTextFormat(Qt::PlainText);
    paintCyan(lblSummary);

    dirListing = named(new FolderListBox(c), "dirListing", QStringLiteral("Select Current Folder"));

    txtSummary = named(new QPlainTextEdit(c), "txtSummary", QStringLiteral("Summary Area"));
    // No wrapping with both scroll bars always on keeps each summary line on one row and stops the
    // text area from changing width as a scroll bar comes or goes.
    txtSummary->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paintCyan(txtSummary);

    cmdAddToSummary = button(c, "cmdAddToSummary", QStringLiteral("Add to Summary"),
        QStringLiteral("Add Current Folder to Summary Area"));
    cmdAddToSummary->setDefault(true);
    cmdSummarizeDrive = button(c, "cmdSummarizeDrive", QStringLiteral("Auto Summary"),
        QStringLiteral("Automatic Summary Selection"));
    cmdQuit = button(c, "cmdQuit", QStringLiteral("E&xit"), QStringLiteral("Exit Program"));
    cmdClearSummary
        = button(c, "cmdClearSummary", QStringLiteral("Clear Summary"), QStringLiteral("Clear Summary Area"));
    cmdTotal = button(c, "cmdTotal", QStringLiteral("Summary Totals"), QStringLiteral("Summary Totals"));

    captionOf(Label1, drvDrive);
    captionOf(Label5, cboSizeType);
    captionOf(Label3, cboDrive);
    // An editable combo's line edit is a widget of its own; it is given the combo's accessible
    // name so a screen reader names it the same way.
    cboDrive->lineEdit()->setAccessibleName(cboDrive->accessibleName());
    captionOf(Label4, txtDirectory);
    lblSummary->setBuddy(txtSummary);
    txtSummary->setAccessibleName(QStringLiteral("Summary"));
    dirListing->setAccessibleName(QStringLiteral("Folders"));
    // A screen reader chooses a folder as it chooses a drive: by selecting it.
    offerSelectionToScreenReaders(dirListing);
    Image1->setAccessibleName(kAppTitle);

    // Menus must exist before the menu bar's height is read below, and the toolbar and status bar
    // before the window is sized; tab order is set last, once every control it chains exists.
    createMenus();
    createToolBar();
    createStatusBar();
    setTabOrder();

    setWindowTitle(kAppTitle);
    setWindowIcon(programIcon());
    // The design size leaves out the menu bar, so its hinted height is added. If twips() mapped 15
    // twips to a pixel, the window would come out 617 pixels wide and chrome + 387 pixels tall.
    const int chrome = menuBar()->sizeHint().height();
    resize(twips(kDesignWidth), chrome + twips(kDesignHeight));
}

void frmMain::createMenus()
{
    // Each entry gets an object name so tests can find it with findChild.
    const auto entry = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuFileNew = entry(file, "mnuFileNew", QStringLiteral("&New"));
    mnuFileOpen = entry(file, "mnuFileOpen", QStringLiteral("&Open..."));
    // The platform's own keys for these four; New has none, since it drops
    // the summary without asking.
    mnuFileOpen->setShortcut(QKeySequence::Open);
    mnuFileClose = entry(file, "mnuFileClose", QStringLiteral("&Close"));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar0"));
    mnuFileSave = entry(file, "mnuFileSave", QStringLiteral("&Save"));
    mnuFileSave->setShortcut(QKeySequence::Save);
    mnuFileSaveAs = entry(file, "mnuFileSaveAs", QStringLiteral("Save &As..."));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar1"));
    mnuFilePrinterSetup = entry(file, "mnuFilePrinterSetup", QStringLiteral("Printer Set&up..."));
    mnuFilePrint = entry(file, "mnuFilePrint", QStringLiteral("&Print..."));
    mnuFilePrint->setShortcut(QKeySequence::Print);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar2"));
    mnuFileExit = entry(file, "mnuFileExit", QStringLiteral("E&xit"));
    mnuFileExit->setShortcut(QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditCopy = entry(edit, "mnuEditCopy", QStringLiteral("&Copy"));
    // Set as a window shortcut: it fires while any widget of this window has focus, but not from
    // another top-level window.
    mnuEditCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditCopy->setShortcutContext(Qt::WindowShortcut);
    mnuEditCopySummary = entry(edit, "mnuEditCopySummary", QStringLiteral("Copy &Summary Data"));
    mnuEditCopyTotal = entry(edit, "mnuEditCopyTotal", QStringLiteral("Copy &Total Data"));
    mnuEditCopyAll = entry(edit, "mnuEditCopyAll", QStringLiteral("Copy &All Data"));

    QMenu* summary = menuBar()->addMenu(QStringLiteral("&Summary"));
    summary->setObjectName(QStringLiteral("mnuSummary"));
    mnuSummaryAdd = entry(summary, "mnuSummaryAdd", QStringLiteral("&Add To Summary"));
    mnuSummaryAuto = entry(summary, "mnuSummaryAuto", QStringLiteral("A&uto Summary"));
    mnuSummaryTotals = entry(summary, "mnuSummaryTotals", QStringLiteral("Summary &Totals"));
    mnuSummaryCompare = entry(summary, "mnuSummaryCompare", QStringLiteral("C&ompare With Saved Summary..."));
    mnuSummaryMap = entry(summary, "mnuSummaryMap", QStringLiteral("Folder &Map..."));
    mnuSummaryClear = entry(summary, "mnuSummaryClear", QStringLiteral("&Clear Summary"));
    // The two measures as a pair of choices, so the menu always shows which
    // one the sizes are in; the window's own layout stays as it is.
    summary->addSeparator()->setObjectName(QStringLiteral("mnuSummaryBar0"));
    mnuSummarySize = entry(summary, "mnuSummarySize", QStringLiteral("&Size"));
    mnuSummarySizeOnDisk = entry(summary, "mnuSummarySizeOnDisk", QStringLiteral("Size on &Disk"));
    // A QActionGroup is exclusive by default, so checking one measure unchecks the other.
    auto* measures = new QActionGroup(summary);
    for (QAction* choice : { mnuSummarySize, mnuSummarySizeOnDisk }) {
        choice->setCheckable(true);
        measures->addAction(choice);
    }
    // Size starts checked so that one of the pair is checked from the start.
    mnuSummarySize->setChecked(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpReadme = entry(help, "mnuHelpReadme", QStringLiteral("Read&Me"));
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpBar0"));
    mnuHelpAbout = entry(help, "mnuHelpAbout", QStringLiteral("&About "));
}

void frmMain::createToolBar()
{
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    // Fixed in place and at a fixed height, so the design's vertical offsets (kToolBarHeight) stay
    // true.
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setIconSize(QSize(16, 16));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbToolBar->setFixedHeight(twips(kToolBarHeight));
    // Stops the main window's own context menu, which would otherwise let the user hide the
    // toolbar.
    tbToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tbToolBar);

    struct Button {
        const char* key; // empty for a separator
        const char* toolTip;
    };
    // Seven entries, matching toolbarButton's numbers 1 to 7: Open is 1, Save 2, Print 4 and Copy
    // 6, with separators at 3, 5 and 7. The key is both the image name for toolbarImage and the
    // data passed to tbToolBar_ButtonClick.
    const Button buttons[] = { { "Open", "Open" }, { "Save", "Save" }, { "", "" },
        { "Print", "Print Summary" }, { "", "" }, { "Copy", "Copy" }, { "", "" } };
    for (const Button& b : buttons) {
        const QString key = QLatin1String(b.key);
        QAction* action = key.isEmpty() ? tbToolBar->addSeparator()
                                        : tbToolBar->addAction(QIcon(toolbarImage(key)), QString());
        if (!key.isEmpty()) {
            action->setObjectName(QStringLiteral("tbButton") + key);
            action->setData(key);
            action->setToolTip(QLatin1String(b.toolTip));
            // Shown as an image alone; the text names the button for a screen reader.
            action->setText(QLatin1String(b.toolTip));
            // The size is in pixels, not twips; widgetForAction can return null, so it is checked.
            if (QWidget* w = tbToolBar->widgetForAction(action))
                w->setFixedSize(23, 22);
        }
        // Separators are stored too, so a button's position in the vector is its number less one.
        m_toolbarButtons.push_back(action);
    }
    // The key travels as the action's data; separators cannot be triggered, so an empty key never
    // reaches the dispatch from here.
    connect(tbToolBar, &QToolBar::actionTriggered, this,
        [this](QAction* action) { tbToolBar_ButtonClick(action->data().toString()); });
}

void frmMain::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    // Fixed height, again to keep the design's vertical sums.
    bar->setSizeGripEnabled(true);
    bar->setFixedHeight(twips(kStatusBarHeight));
    // Panel 1 takes the room the clock leaves, and never more: a long note
    // is shortened in the middle and shown whole in its tool tip.
    sbPanel1 = new ElidedLabel(Qt::ElideMiddle, bar);
    sbPanel1->setObjectName(QStringLiteral("sbPanel1"));
    sbPanel2 = new QLabel(bar);
    sbPanel2->setObjectName(QStringLiteral("sbPanel2"));
    sbPanel3 = new QLabel(bar);
    sbPanel3->setObjectName(QStringLiteral("sbPanel3"));
    for (QLabel* panel : { sbPanel2, sbPanel3 }) {
        // Each clock panel is at least 1440 twips wide, so the date and time never squeeze each
        // other.
        panel->setMinimumWidth(twips(1440));
        panel->setAlignment(Qt::AlignCenter);
    }
    bar->addWidget(sbPanel1, 1);
    bar->addPermanentWidget(sbPanel2);
    bar->addPermanentWidget(sbPanel3);

    // Called once now so the panels are not empty for the first second; after that the timer
    // refreshes them every 1000 ms, so a new minute shows within a second.
    const auto showNow = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        sbPanel2->setText(shortDateText(now.date()));
        sbPanel3->setText(hoursMinutesText(now.time()));
    };
    showNow();
    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, showNow);
    clock->start();
}

void frmMain::setTabOrder()
{
    // Each setTabOrder(a, b) puts b right after a, so the 12 widgets need 11 calls; the const_cast
    // only undoes the array's const.
    const QWidget* order[] = { cmdQuit, cmdAddToSummary, cmdClearSummary, cboSizeType, txtSummary, drvDrive,
        dirListing, chkFolderSize, cboDrive, txtDirectory, cmdSummarizeDrive, cmdTotal };
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    // findChildren searches the whole tree under the client, so every label in the client area is
    // taken out of the focus chain.
    for (QLabel* label : m_client->findChildren<QLabel*>())
        label->setFocusPolicy(Qt::NoFocus);
}

// Runs again whenever the client area is resized.
void frmMain::placeControls()
{
    // At the design size every control stands where the layout puts it; a
    // larger window gives its extra room to the folder list and the summary.
    const int dx = std::max(0, m_client->width() - twips(kDesignWidth));
    // Both growths stop at zero: a window smaller than the design clips the controls instead of
    // shrinking them.
    const int dy = std::max(0, m_client->height() - twips(kDesignHeight - kToolBarHeight - kStatusBarHeight));
    // The extra width is split between the two columns. With dx = 7, half is 3: the folder list
    // grows by 3, and the summary column moves right by 3 and grows by 4, so its right edge still
    // moves by the full 7.
    const int half = dx / 2;
    const auto place = [](QWidget* w, int left, int top, int width, int height, int moveX = 0, int moveY = 0,
                           int growX = 0, int growY = 0) {
        // Design tops are measured from the top of the toolbar, while the client starts below it;
        // Image1's 480 becomes 60 twips in the client. Moves and growths are in pixels and are
        // applied after the twips conversion.
        QRect r = twipsRect(left, top - kToolBarHeight, width, height);
        r.translate(moveX, moveY);
        r.setWidth(r.width() + growX);
        r.setHeight(r.height() + growY);
        w->setGeometry(r);
    };
    place(Image1, 120, 480, 495, 495);
    place(Label2, 720, 480, 2415, 615);
    place(chkFolderSize, 3360, 480, 2415, 615);
    place(lblVersion, 0, 960, 3315, 225);
    // Each caption spans the height of the control beside it, centred, so
    // that both texts stand on one line.
    place(Label1, 360, 1200, 975, 315);
    place(drvDrive, 1440, 1200, 3135, 315);
    place(Label5, 4680, 1200, 1335, 315);
    place(cboSizeType, 6120, 1200, 3015, 315);
    place(Label3, 120, 1560, 1215, 315);
    // The drive summary and folder size lines stretch across the full extra width.
    place(cboDrive, 1440, 1560, 7695, 315, 0, 0, dx);
    place(Label4, 360, 1920, 975, 285);
    place(txtDirectory, 1440, 1920, 7695, 285, 0, 0, dx);
    place(lblSummary, 4680, 2250, 4455, 255, half, 0, dx - half);
    place(dirListing, 120, 2280, 4455, 2790, 0, 0, half, dy);
    place(txtSummary, 4680, 2520, 4455, 2535, half, 0, dx - half, dy);
    // Every button moves down with the extra height; Quit moves right by half to stay in the
    // middle, and the last two move by dx to stay against the right edge.
    place(cmdAddToSummary, 120, 5160, 1575, 345, 0, dy);
    place(cmdSummarizeDrive, 1800, 5160, 1575, 345, 0, dy);
    place(cmdQuit, 4080, 5160, 1095, 345, half, dy);
    place(cmdClearSummary, 5880, 5160, 1575, 345, dx, dy);
    place(cmdTotal, 7560, 5160, 1575, 345, dx, dy);
    // Must come after the labels have their widths, since captionFits reads them.
    fitCaptions();
    lblVersion->raise(); // it overlaps the big title, with a see-through background
}

void frmMain::fitCaptions()
{
    // The layout was drawn for a narrower face than most systems have: the
    // four captions share the largest size at which every one of them fits.
    const QLabel* captions[] = { Label1, Label3, Label4, Label5 };
    // Starts again from the window's font on each placement; the labels' own fonts are set
    // separately, so the window's font stays at 8.25 points.
    QFont font = this->font();
    const auto allFit = [&] {
        return std::all_of(std::begin(captions), std::end(captions),
            [&](const QLabel* label) { return captionFits(label, font); });
    };
    // Shrinks in steps of 0.25 points and stops at 6 even if a caption still does not fit; from
    // 8.25 that is at most 9 steps.
    while (!allFit() && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    // All four get the same size, so the captions look alike even though only the widest needed
    // shrinking.
    for (QLabel* label : { Label1, Label3, Label4, Label5 })
        label->setFont(font);
}

// Numbers outside 1 to the vector's size give null; a separator's number gives its separator
// action.
QAction* frmMain::toolbarButton(int index) const
{
    if (index < 1 || index > static_cast<int>(m_toolbarButtons.size()))
        return nullptr;
    return m_toolbarButtons[static_cast<std::size_t>(index - 1)];
}

} // namespace dirvek::ui
