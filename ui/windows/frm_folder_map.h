// SPDX-License-Identifier: MIT
#pragma once

#include "core/map/map_text.h"
#include "core/map/tree_map.h"

#include <QDialog>

#include <cstddef>
#include <string>

class QLabel;
class QPushButton;

namespace dirvek::ui {

class ElidedLabel;
class FolderMapView;

// The Folder Map window: the map of a folder, its path and size above it,
// the chosen rectangle's name below, and Up, Add to Summary and Close. It
// measures nothing: it shows what it is given and tells what the user asks.
class frmFolderMap : public QDialog {
    Q_OBJECT
public:
    explicit frmFolderMap(QWidget* parent = nullptr);

    // Shows root's map; note, when not empty, tells what the size lacks.
    // Up is offered where the root has a folder above it.
    void showMap(MapFolder root, const MapTextStyle& style, const std::string& note, bool canGoUp);
    // Shows the window modal over owner; returns when it is closed.
    void showModal(QWidget* owner);

    // The folder a tile stands for (for files of a folder's own and folders
    // merged, the folder they lie in) and the folder that holds it; parent
    // is empty for the map's root, the folder above which the map does not know.
    struct TileFolder {
        std::string path;
        std::string parent;
    };
    TileFolder folderOfTile(std::size_t index) const;

    ElidedLabel* lblRoot = nullptr;
    FolderMapView* picMap = nullptr;
    QLabel* lblLegend = nullptr;
    ElidedLabel* lblChosen = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdAddToSummary = nullptr;
    QPushButton* cmdClose = nullptr;

signals:
    // A rectangle was chosen: its folder is to be selected in the main window.
    void folderChosen(const QString& path, const QString& parent);
    // Its folder is to become the map's root.
    void folderOpened(const QString& path);
    void upRequested();
    void addRequested();

private:
    void showChosen(std::size_t index);

    std::string m_note;
};

} // namespace dirvek::ui
