// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <QListWidget>

#include <string>
#include <vector>

namespace dirvek::ui {

// The folder list: the chain of folders from the root down to the open
// folder, one indent per level, then the open folder's subfolders one indent
// deeper. Entries are numbered as the classic folder list numbers them:
// -1 is the open folder, -2 and lower the folders above it up to the root,
// 0 to listCount() - 1 its subfolders.
class FolderListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);

    // Opens path: lists it and selects it (entry -1). On failure nothing changes.
    Result<Done> setPath(const std::string& path);
    const std::string& path() const { return m_path; }

    // The full path of entry index; empty for an index with no entry.
    std::string list(int index) const;
    int listCount() const { return static_cast<int>(m_subfolders.size()); }
    int listIndex() const;
    void setListIndex(int index);

signals:
    // The user has selected another entry without opening it.
    void click();
    // The user asks to open the entry at index (a double click).
    void openRequested(int index);

private:
    int rowOf(int index) const { return index + static_cast<int>(m_chain.size()); }

    std::string m_path;
    std::vector<std::string> m_chain;      // root first, the open folder last
    std::vector<std::string> m_subfolders; // full paths
    bool m_quiet = false;
};

} // namespace dirvek::ui
