// SPDX-License-Identifier: MIT
#include "ui/widgets/folder_map_view.h"

#include "core/map/map_navigation.h"
#include "ui/qt_text.h"
#include "ui/widgets/folder_map_painter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWindow>

#include <unordered_map>

namespace dirvek::ui {
namespace {

    // One rectangle of the map, as a screen reader sees it: an item of the
    // map's list, named with its path and size.
    class TileAccessible : public QAccessibleInterface {
    public:
        // Stores no tile data: the name, rectangle and state are read from the view by index on
        // each request.
        TileAccessible(FolderMapView* view, std::size_t index)
            : m_view(view)
            , m_index(index)
        {
        }

        // Invalid once the view is destroyed (the QPointer goes null) or once the view's current
        // map has no tile at this index.
        bool isValid() const override { return m_view && m_index < m_view->tiles().size(); }
        QObject* object() const override { return nullptr; }
        QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
            QAccessible::Relation) const override
        {
            return {};
        }
        QAccessibleInterface* focusChild() const override { return nullptr; }
        QAccessibleInterface* childAt(int, int) const override { return nullptr; }
        QAccessibleInterface* parent() const override
        {
            return QAccessible::queryAccessibleInterface(m_view);
        }
        QAccessibleInterface* child(int) const override { return nullptr; }
        int childCount() const override { return 0; }
        int indexOfChild(const QAccessibleInterface*) const override { return -1; }
        QString text(QAccessible::Text kind) const override
        {
            return kind == QAccessible::Name && isValid() ? m_view->tileName(m_index) : QString();
        }
        void setText(QAccessible::Text, const QString&) override { }
        QRect rect() const override
        {
            if (!isValid())
                return {};
            const QRect local = m_view->tileRect(m_index);
            // Screen readers take screen coordinates, so the tile's widget-local rectangle is
            // moved with mapToGlobal and keeps its size.
            return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
        }
        QAccessible::Role role() const override { return QAccessible::ListItem; }
        QAccessible::State state() const override
        {
            QAccessible::State state;
            state.selectable = true;
            state.focusable = true;
            state.selected = isValid() && m_view->selectedTile() == m_index;
            // Reported as focused only while the view itself has the keyboard focus.
            state.focused = state.selected && m_view->hasFocus();
            return state;
        }

        std::size_t index() const { return m_index; }

    private:
        QPointer<FolderMapView> m_view;
        std::size_t m_index;
    };

    // The map as a list of its rectangles.
    class FolderMapAccessible : public QAccessibleWidget {
    public:
        explicit FolderMapAccessible(FolderMapView* view)
            : QAccessibleWidget(view, QAccessible::List)
        {
        }
        ~FolderMapAccessible() override
        {
            // Every interface made by child() was registered under an id, and deleting by those
            // ids releases them together with the map's interface.
            for (const auto& [index, id] : m_children)
                QAccessible::deleteAccessibleInterface(id);
        }

        int childCount() const override { return static_cast<int>(view()->tiles().size()); }
        QAccessibleInterface* child(int index) const override
        {
            if (index < 0 || index >= childCount())
                return nullptr;
            const auto at = static_cast<std::size_t>(index);
            // Each index gets one interface for the life of this object, so a screen reader meets
            // the same child each time; the cache is keyed by index, not by tile, and is kept
            // across setMap.
            if (const auto known = m_children.find(at); known != m_children.end())
                return QAccessible::accessibleInterface(known->second);
            auto* made = new TileAccessible(view(), at);
            m_children.emplace(at, QAccessible::registerAccessibleInterface(made));
            return made;
        }
        int indexOfChild(const QAccessibleInterface* child) const override
        {
            const auto* tile = dynamic_cast<const TileAccessible*>(child);
            // Any other kind of interface, or a tile whose index has gone out of range, is not a
            // child and gives -1.
            return tile && tile->isValid() ? static_cast<int>(tile->index()) : -1;
        }
        QAccessibleInterface* focusChild() const override
        {
            const std::optional<std::size_t> selected = view()->selectedTile();
            return selected ? child(static_cast<int>(*selected)) : nullptr;
        }
        QAccessibleInterface* childAt(int x, int y) const override
        {
            // x and y arrive in screen coordinates and are mapped to the widget before the tile
            // lookup.
            const std::optional<std::size_t> under = view()->tileAtPoint(view()->mapFromGlobal(QPoint(x, y)));
            return under ? child(static_cast<int>(*under)) : nullptr;
        }

    private:
        FolderMapView* view() const { return static_cast<FolderMapView*>(widget()); }

        mutable std::unordered_map<std::size_t, QAccessible::Id> m_children;
    };

    QAccessibleInterface* folderMapAccessible(const QString& className, QObject* object)
    {
        // Only FolderMapView widgets get this interface; returning nullptr leaves every other
        // class to Qt's other factories.
        if (className == QLatin1String(FolderMapView::staticMetaObject.className()) && object->isWidgetType())
            return new FolderMapAccessible(static_cast<FolderMapView*>(object));
        return nullptr;
    }

} // namespace

FolderMapView::FolderMapView(QWidget* parent)
    : QWidget(parent)
{
    // The function-local static runs its initializer once per process, so only the first view
    // constructed installs the factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(folderMapAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle with the Base colour before drawing, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
}

FolderMapView::~FolderMapView() = default;

void FolderMapView::setMap(MapFolder root, const MapTextStyle& style)
{
    m_root = std::move(root);
    m_style = style;
    // The selection is cleared before layOut, so no tile of the new map stays selected from the
    // old one.
    m_selected.reset();
    layOut();
    setAccessibleName(toQt(mapRootLine(m_root, m_style)));
    // ObjectReorder tells an active screen reader that the list's children have changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
    update();
}

void FolderMapView::layOut()
{
    // The selection is remembered by folder pointer and tile kind, because the new layout may give
    // the same folder another index.
    std::optional<std::pair<const MapFolder*, MapTile::Kind>> kept;
    if (m_selected && *m_selected < tiles().size())
        kept = std::pair { tiles()[*m_selected].folder, tiles()[*m_selected].kind };
    m_layoutRatio = devicePixelRatioF();
    // The area is in device pixels: a 400 by 300 widget at ratio 1.5 is laid out on 600 by 450,
    // with an inset of 3 × 1.5 = 4.5.
    const MapRect area { 0, 0, width() * m_layoutRatio, height() * m_layoutRatio };
    m_layout.layout(
        m_root, area, kMapLevels, kMapInset * m_layoutRatio, 1, mapHeaderHeight(font(), m_layoutRatio));
    // The same folder stays selected, wherever the new size puts it.
    m_selected.reset();
    if (kept) {
        for (std::size_t i = 0; i < tiles().size(); ++i) {
            // If no tile of the new layout shows that folder as the same kind, the selection stays
            // empty.
            if (tiles()[i].folder == kept->first && tiles()[i].kind == kept->second) {
                m_selected = i;
                break;
            }
        }
    }
}

void FolderMapView::chooseTile(std::size_t index)
{
    // Indexes past the tiles, among them 0 on an empty map, are ignored without a signal.
    if (index >= tiles().size())
        return;
    m_selected = index;
    // The view repaints, then updates the screen-reader focus, then emits the signal, so handlers
    // of tileChosen find the selection already set.
    update();
    tellScreenReader();
    emit tileChosen(index);
}

QRect FolderMapView::tileRect(std::size_t index) const
{
    if (index >= tiles().size())
        return {};
    // A ratio of 0, as before any layout, is taken as 1, so logicalRect never divides by 0.
    return logicalRect(tiles()[index], m_layoutRatio > 0 ? m_layoutRatio : 1).toAlignedRect();
}

QString FolderMapView::tileName(std::size_t index) const
{
    if (index >= tiles().size())
        return {};
    return toQt(mapTileName(tiles()[index], m_style));
}

std::optional<std::size_t> FolderMapView::tileAtPoint(const QPointF& point) const
{
    // The logical point is scaled into the layout's device pixels: (10, 20) at ratio 2 is looked
    // up at (20, 40).
    return tileAt(tiles(), point.x() * m_layoutRatio, point.y() * m_layoutRatio);
}

void FolderMapView::tellScreenReader()
{
    if (!m_selected || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child number is the tile index, the same number that child() takes.
    focus.setChild(static_cast<int>(*m_selected));
    QAccessible::updateAccessibility(&focus);
}

bool FolderMapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<std::size_t> under = tileAtPoint(help->pos()))
            QToolTip::showText(help->globalPos(), tileName(*under), this, tileRect(*under));
        else
            QToolTip::hideText();
        // The event counts as handled either way, so QWidget's own tool tip text is never shown.
        return true;
    }
    return QWidget::event(event);
}

void FolderMapView::paintEvent(QPaintEvent*)
{
    // Moved to a screen of another scale: lay out for its pixels.
    if (devicePixelRatioF() != m_layoutRatio)
        layOut();
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // The look takes the ratio the tiles were laid out at, which the check above has just made the
    // current one.
    FolderMapLook look { m_layoutRatio, palette(), font(), m_style, m_selected };
    paintFolderMap(painter, tiles(), look);
    // With focus but no selected tile there is no ring, so a dotted frame round the whole view
    // shows the focus instead.
    if (hasFocus() && !m_selected) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void FolderMapView::resizeEvent(QResizeEvent* event)
{
    // layOut reads width() and height(), which already hold the new size here.
    layOut();
    QWidget::resizeEvent(event);
}

void FolderMapView::changeEvent(QEvent* event)
{
    // The header height given to the layout comes from the font, so a new font needs a new layout.
    if (event->type() == QEvent::FontChange)
        layOut();
    QWidget::changeEvent(event);
}

void FolderMapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A left press on a gap between tiles changes nothing, and the selection stays.
    if (const std::optional<std::size_t> under = tileAtPoint(event->position()))
        chooseTile(*under);
}

void FolderMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    if (const std::optional<std::size_t> under = tileAtPoint(event->position()))
        emit tileOpened(*under);
}

void FolderMapView::keyPressEvent(QKeyEvent* event)
{
    const std::pair<int, MapDirection> arrows[]
        = { { Qt::Key_Left, MapDirection::Left }, { Qt::Key_Right, MapDirection::Right },
              { Qt::Key_Up, MapDirection::Up }, { Qt::Key_Down, MapDirection::Down } };
    for (const auto& [key, direction] : arrows) {
        if (event->key() != key)
            continue;
        // With nothing selected, any arrow selects the first tile; at an edge tileInDirection
        // gives nothing and the selection stays.
        if (!m_selected) {
            chooseTile(0);
        } else if (const std::optional<std::size_t> next = tileInDirection(tiles(), *m_selected, direction)) {
            chooseTile(*next);
        }
        return;
    }
    switch (event->key()) {
    case Qt::Key_Home:
        chooseTile(0);
        return;
    // A level down, to the largest rectangle inside, and a level up, to the
    // rectangle around: the arrow keys stay on one level.
    case Qt::Key_PageDown:
        // The next tile counts as inside the selected one only when its depth is greater;
        // otherwise Page Down does nothing.
        if (m_selected && *m_selected + 1 < tiles().size()
            && tiles()[*m_selected + 1].depth > tiles()[*m_selected].depth)
            chooseTile(*m_selected + 1);
        return;
    case Qt::Key_PageUp:
        if (m_selected) {
            if (const std::optional<std::size_t> around = enclosingTile(tiles(), *m_selected))
                chooseTile(*around);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selected)
            emit tileOpened(*m_selected);
        return;
    case Qt::Key_Backspace:
        // Raised whether or not a tile is selected.
        emit upRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void FolderMapView::focusInEvent(QFocusEvent* event)
{
    // Repainted so the focus frame or the selection ring shows, and the selected tile is reported
    // to a screen reader.
    QWidget::focusInEvent(event);
    update();
    tellScreenReader();
}

} // namespace dirvek::ui
