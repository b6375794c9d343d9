// SPDX-License-Identifier: MIT
#include "ui/desktop/list_selection.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QAccessibleTableInterface>

namespace dirvek::ui::accessible_selection {
namespace {

    // The row of the child at childIndex; -1 where there is none.
    int rowOf(QAccessibleInterface* list, int childIndex)
    {
        // An out-of-range index gives no child, and a child need not be a table cell; either case
        // gives -1, and callers then refuse.
        QAccessibleInterface* child = list->child(childIndex);
        QAccessibleTableCellInterface* cell = child ? child->tableCellInterface() : nullptr;
        return cell ? cell->rowIndex() : -1;
    }

    bool choosesMany(QAccessibleInterface* list)
    {
        // A view of another class, or one in single or no selection mode, counts as allowing only
        // one choice.
        const auto* view = qobject_cast<const QAbstractItemView*>(list->object());
        return view
            && (view->selectionMode() == QAbstractItemView::MultiSelection
                || view->selectionMode() == QAbstractItemView::ExtendedSelection);
    }

} // namespace

int selectedCount(QAccessibleInterface* list)
{
    QAccessibleTableInterface* table = list->tableInterface();
    // This counts cells, not rows, so one chosen row of three columns counts three.
    return table ? table->selectedCellCount() : 0;
}

QAccessibleInterface* selected(QAccessibleInterface* list, int selectedIndex)
{
    QAccessibleTableInterface* table = list->tableInterface();
    if (!table)
        return nullptr;
    const QList<QAccessibleInterface*> cells = table->selectedCells();
    // Negative or too-large indexes give nullptr instead of reading past the list.
    return selectedIndex >= 0 && selectedIndex < cells.size() ? cells[selectedIndex] : nullptr;
}

bool isSelected(QAccessibleInterface* list, int childIndex)
{
    // A negative index is refused before child() is asked.
    QAccessibleInterface* child = childIndex >= 0 ? list->child(childIndex) : nullptr;
    return child && child->state().selected;
}

bool select(QAccessibleInterface* list, int childIndex)
{
    QAccessibleTableInterface* table = list->tableInterface();
    const int row = rowOf(list, childIndex);
    if (!table || row < 0)
        return false;
    // The result is read back from the child's state rather than assumed true.
    table->selectRow(row);
    return isSelected(list, childIndex);
}

bool deselect(QAccessibleInterface* list, int childIndex)
{
    QAccessibleTableInterface* table = list->tableInterface();
    const int row = rowOf(list, childIndex);
    if (!table || row < 0)
        return false;
    // The view may keep the row chosen, so success is judged by the child's state afterwards.
    table->unselectRow(row);
    return !isSelected(list, childIndex);
}

bool selectAll(QAccessibleInterface* list)
{
    // Choosing each row of a list of one choice would move its choice to the last.
    if (!choosesMany(list))
        return false;
    // choosesMany has already confirmed that the cast succeeds, so the pointer is not null here.
    qobject_cast<QAbstractItemView*>(list->object())->selectAll();
    return true;
}

bool clear(QAccessibleInterface* list)
{
    QAccessibleTableInterface* table = list->tableInterface();
    if (!table)
        return false;
    // The row list is taken once before the loop, so unselecting rows does not disturb the
    // iteration.
    for (const int row : table->selectedRows())
        table->unselectRow(row);
    // Success is judged by what stays chosen, so a view that keeps one row reports false.
    return selectedCount(list) == 0;
}

} // namespace dirvek::ui::accessible_selection
