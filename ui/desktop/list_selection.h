// SPDX-License-Identifier: MIT
#pragma once

class QAbstractItemView;
class QAccessibleInterface;

namespace dirvek::ui {

// Lets a screen reader choose an entry of view through the accessibility
// interface's Selection, as it can through the rows of its Table. Qt 6.4's
// bridge to the Linux accessibility bus (AT-SPI) gives no widget Selection;
// this answers it for the views given, in front of Qt's own answers, from the
// moment the bridge is up. Where Qt itself offers Selection for the view, Qt
// answers. On other systems it does nothing: Windows' UI Automation has a
// selection pattern of its own for lists.
void offerSelectionToScreenReaders(QAbstractItemView* view);

// The Selection interface's calls on the accessible of an item view (one
// with Qt's table interface), children counted as its accessible counts them:
// what the bus is answered, and what a test checks without a bus.
namespace accessible_selection {

    // How many children are chosen.
    int selectedCount(QAccessibleInterface* list);
    // The chosen child at selectedIndex among the chosen ones; nullptr where there is none.
    QAccessibleInterface* selected(QAccessibleInterface* list, int selectedIndex);
    bool isSelected(QAccessibleInterface* list, int childIndex);
    // Chooses the child at childIndex, as a click on it does; true when it is
    // chosen then, false where there is no such child.
    bool select(QAccessibleInterface* list, int childIndex);
    // Takes the choice from the child at childIndex; false where it stays
    // chosen (a list of one choice, as a list box, always keeps one).
    bool deselect(QAccessibleInterface* list, int childIndex);
    // Chooses every child where the view lets several be chosen; otherwise
    // changes nothing and gives false.
    bool selectAll(QAccessibleInterface* list);
    // Takes the choice from every child; false where the view keeps one.
    bool clear(QAccessibleInterface* list);

} // namespace accessible_selection

} // namespace dirvek::ui
