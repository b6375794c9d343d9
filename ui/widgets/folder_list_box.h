// SPDX-License-Identifier: MIT
#pragma once

#include "platform/folder_listing.h"

#include <QListView>

#include <optional>
#include <string>
#include <vector>

namespace dirvek::ui {

class FolderListModel;

// The folder list: the chain of folders from the root down to the open
// folder, one indent per level, then the open folder's subfolders one indent
// deeper. Entries are numbered as the classic folder list numbers them:
// -1 is the open folder, -2 and lower the folders above it up to the root,
// 0 to listCount() - 1 its subfolders.
//
// A view over the listed names: rows are made on demand, so a folder of a
// million subfolders opens in one step.
class FolderListBox : public QListView {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);

    // Shows the listed folder open, its subfolders in the order listed, and
    // selects it (entry -1). A folder listed without subfolders keeps the
    // folders above it reachable.
    void showFolder(platform::FolderListing listing);
    const std::string& path() const;

    // The full path of entry index; empty for an index with no entry.
    std::string list(int index) const;
    int listCount() const;
    int listIndex() const;
    // Selects entry index without raising click().
    void setListIndex(int index);
    // The entry under a point of the viewport; nullopt where there is none.
    std::optional<int> listIndexAt(const QPoint& viewportPosition) const;
    // All rows: the chain and the subfolders.
    int entryCount() const;
    // Opens the chosen entry, as a double click on it does: the way to open
    // a folder from the keyboard.
    void openCurrent();

signals:
    // Another entry was selected without opening it. Raised once the
    // selection is painted and the event that made it has ended, so that a
    // measurement started from here never runs inside a mouse press; several
    // moves in one go raise it once.
    void click();
    // The user asks to open the entry at index (a double click).
    void openRequested(int index);

private:
    int rowOf(int index) const;
    int indexOfRow(int row) const;
    void emitPendingClick();

    FolderListModel* m_model = nullptr;
    bool m_quiet = false;
    bool m_clickPending = false;
};

} // namespace dirvek::ui
