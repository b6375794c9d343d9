// SPDX-License-Identifier: MIT
#pragma once

#include "core/map/map_text.h"
#include "core/map/tree_map.h"

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

namespace dirvek::ui {

// The folder map: the folders of a folder as nested rectangles, three levels
// deep, laid out again (never measured again) when the widget is resized.
// A click or an arrow key selects a rectangle (the arrows move on one level,
// Page Down and Page Up a level down and up), a double click or Enter asks
// to make its folder the map's root, Backspace asks for the folder above.
// The tool tip and a screen reader name each rectangle with path and size;
// to a screen reader the map is a list of its rectangles, the largest first
// within each folder.
class FolderMapView : public QWidget {
    Q_OBJECT
public:
    explicit FolderMapView(QWidget* parent = nullptr);
    ~FolderMapView() override;

    // Shows root's map, nothing selected.
    void setMap(MapFolder root, const MapTextStyle& style);
    const MapFolder& root() const { return m_root; }
    const std::vector<MapTile>& tiles() const { return m_layout.tiles(); }

    std::optional<std::size_t> selectedTile() const { return m_selected; }
    // Selects tiles()[index] as a click on it does, raising tileChosen.
    void chooseTile(std::size_t index);
    // The topmost tile at a point of the widget; nullopt where there is none.
    std::optional<std::size_t> tileAtPoint(const QPointF& point) const;
    // A tile's rectangle in the widget, and its whole name.
    QRect tileRect(std::size_t index) const;
    QString tileName(std::size_t index) const;

    QSize sizeHint() const override { return { 640, 400 }; }

signals:
    void tileChosen(std::size_t index);
    void tileOpened(std::size_t index);
    void upRequested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void layOut();
    void tellScreenReader();

    MapFolder m_root;
    MapTextStyle m_style;
    TreeMapLayout m_layout;
    qreal m_layoutRatio = 0; // the device pixel ratio the tiles were laid out for
    std::optional<std::size_t> m_selected;
};

} // namespace dirvek::ui
