// SPDX-License-Identifier: MIT
#include "ui/windows/frm_folder_map.h"

#include "core/map/map_navigation.h"
#include "ui/qt_text.h"
#include "ui/widgets/accessible_names.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_map_painter.h"
#include "ui/widgets/folder_map_view.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/twips.h"
#include "ui/windows/window_placement.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace dirvek::ui {
namespace {

    // A swatch of the legend, as the map paints it, sharp at the screen's scale.
    QString swatch(const QColor& fill, Qt::BrushStyle pattern, const QColor& ink, qreal ratio)
    {
        // The pixmap is sized in device pixels, so at a ratio of 2 a 12 by 12 swatch gets 24 by 24
        // pixels and stays sharp.
        QPixmap picture(QSize(12, 12) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        // A one-pixel black border, with the fill drawn over the inner 10 by 10.
        painter.fillRect(QRectF(0, 0, 12, 12), Qt::black);
        painter.fillRect(QRectF(1, 1, 10, 10), fill);
        // A patterned swatch lays the pattern in ink over the fill; a solid one shows the fill
        // alone.
        if (pattern != Qt::SolidPattern)
            painter.fillRect(QRectF(1, 1, 10, 10), QBrush(ink, pattern));
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        // The PNG is kept in memory and inlined as a base64 data URI, which the rich-text label
        // can show; the width and height of 12 keep it at its logical size.
        picture.save(&buffer, "PNG");
        return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=12 height=12>")
            .arg(QString::fromLatin1(png.toBase64()));
    }

} // namespace

frmFolderMap::frmFolderMap(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFolderMap"));
    setWindowTitle(QStringLiteral("Folder Map"));
    setWindowIcon(programIcon());
    setSizeGripEnabled(true);
    resize(twips(10800), twips(7800));

    lblRoot = new ElidedLabel(Qt::ElideMiddle, this);
    lblRoot->setObjectName(QStringLiteral("lblRoot"));
    picMap = new FolderMapView(this);
    picMap->setObjectName(QStringLiteral("picMap"));
    lblLegend = new QLabel(this);
    lblLegend->setObjectName(QStringLiteral("lblLegend"));
    lblChosen = new ElidedLabel(Qt::ElideMiddle, this);
    lblChosen->setObjectName(QStringLiteral("lblChosen"));

    // The ratio is read once, when the window is built, and every swatch uses it.
    const qreal ratio = devicePixelRatioF();
    const QColor ink(0x55, 0x55, 0x55);
    lblLegend->setTextFormat(Qt::RichText);
    lblLegend->setText(
        QStringLiteral("%1 Level 1 &nbsp; %2 Level 2 &nbsp; %3 Level 3 &nbsp; %4 Files of the folder "
                       "&nbsp; %5 Small folders together &nbsp; %6 Not all could be read")
            .arg(swatch(levelColour(1), Qt::SolidPattern, ink, ratio),
                swatch(levelColour(2), Qt::SolidPattern, ink, ratio),
                swatch(levelColour(3), Qt::SolidPattern, ink, ratio),
                swatch(levelColour(1).lighter(135), Qt::SolidPattern, ink, ratio),
                swatch(QColor(0x99, 0x99, 0x99), Qt::Dense6Pattern, ink, ratio),
                swatch(levelColour(1), Qt::BDiagPattern, QColor(0xd5, 0x5e, 0x00), ratio)));
    // The swatches are images, so the legend's meaning is given again in words for screen readers.
    lblLegend->setAccessibleName(
        QStringLiteral("Legend: levels 1 to 3 from light to dark; hatched: not all could "
                       "be read"));

    cmdUp = describedButton(
        this, "cmdUp", QStringLiteral("&Up"), QStringLiteral("Map the folder above (Backspace)"));
    cmdAddToSummary = describedButton(this, "cmdAddToSummary", QStringLiteral("&Add to Summary"),
        QStringLiteral("Add the chosen folder's size to the summary"));
    cmdClose
        = describedButton(this, "cmdClose", QStringLiteral("Close"), QStringLiteral("Close this window"));
    // Nothing is chosen yet; showChosen enables Add, and showMap disables it again.
    cmdAddToSummary->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUp);
    buttons->addStretch(1);
    buttons->addWidget(cmdAddToSummary);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblRoot);
    layout->addWidget(picMap, 1);
    layout->addWidget(lblLegend);
    layout->addWidget(lblChosen);
    layout->addLayout(buttons);

    setTabOrder(picMap, cmdUp);
    setTabOrder(cmdUp, cmdAddToSummary);
    setTabOrder(cmdAddToSummary, cmdClose);
    // The keyboard starts on the map.
    picMap->setFocus();

    connect(picMap, &FolderMapView::tileChosen, this, &frmFolderMap::showChosen);
    connect(picMap, &FolderMapView::tileOpened, this,
        [this](std::size_t index) { emit folderOpened(toQt(folderOfTile(index).path)); });
    connect(picMap, &FolderMapView::upRequested, this, [this] {
        // Backspace on the map asks to go up only while Up is enabled, that is, when showMap was
        // told the root has a folder above it.
        if (cmdUp->isEnabled())
            emit upRequested();
    });
    connect(cmdUp, &QPushButton::clicked, this, &frmFolderMap::upRequested);
    connect(cmdAddToSummary, &QPushButton::clicked, this, &frmFolderMap::addRequested);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Shows a new map and resets the chosen-tile state that belonged to the previous one; the note
// stands in the chosen line until a rectangle is picked.
void frmFolderMap::showMap(MapFolder root, const MapTextStyle& style, const std::string& note, bool canGoUp)
{
    m_note = note;
    // The root is moved into the view first: the next line reads it back from picMap->root().
    picMap->setMap(std::move(root), style);
    lblRoot->setFullText(toQt(mapRootLine(picMap->root(), style)));
    lblChosen->setFullText(toQt(m_note));
    cmdUp->setEnabled(canGoUp);
    // A tile index from the previous map means nothing on the new one.
    cmdAddToSummary->setEnabled(false);
}

void frmFolderMap::showModal(QWidget* owner)
{
    execCentredOver(*this, owner);
}

frmFolderMap::TileFolder frmFolderMap::folderOfTile(std::size_t index) const
{
    // The qualified name calls the free function, not this member of the same name; it looks the
    // tile up in the view's tiles and root.
    const dirvek::TileFolder folder = dirvek::folderOfTile(picMap->tiles(), picMap->root(), index);
    // An index with no folder behind it gives empty path and parent.
    if (!folder.folder)
        return {};
    // The parent is empty when the tile's folder is the map's root.
    return { folder.folder->path, folder.parent ? folder.parent->path : std::string() };
}

void frmFolderMap::showChosen(std::size_t index)
{
    lblChosen->setFullText(picMap->tileName(index));
    cmdAddToSummary->setEnabled(true);
    const TileFolder folder = folderOfTile(index);
    // Both paths go out as QStrings so the main window can select the folder, opening its parent
    // when needed.
    emit folderChosen(toQt(folder.path), toQt(folder.parent));
}

} // namespace dirvek::ui
