// SPDX-License-Identifier: MIT
#include "ui/folder_list_box.h"

#include "platform/folder_list.h"

#include <QStyle>
#include <QStyledItemDelegate>

namespace dirvek::ui {
namespace {

// Item data role holding an entry's depth: 0 for the first chain entry, one more for each entry
// after it, and every subfolder one level below the last chain entry.
constexpr int kLevelRole = Qt::UserRole + 1;
// Shift per level: an entry at level 3 starts 3 × 12 = 36 pixels right of the row's left edge.
constexpr int kIndentPixels = 12;

// Shifts each entry right by its level, as a tree of folders is drawn.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        // The item is painted in a copy of the option whose left edge moves by level × 12 pixels;
        // the option passed in is left untouched.
        shifted.rect.setLeft(option.rect.left() + index.data(kLevelRole).toInt() * kIndentPixels);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The hint widens by the same shift that paint() applies.
        size.rwidth() += index.data(kLevelRole).toInt() * kIndentPixels;
        return size;
    }
};

QString shownName(const std::string& path)
{
    // Names that are not valid UTF-8 show replacement characters; the entry
    // keeps the real bytes for opening and measuring.
    return QString::fromUtf8(platform::leafName(path).c_str());
}

} // namespace

FolderListBox::FolderListBox(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new IndentDelegate(this));
    // Rows are declared to be of equal size, letting the view skip asking each item for its own
    // hint.
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        // m_quiet is set while setPath() and setListIndex() change the row, so click() is not
        // emitted for the row changes they make.
        if (!m_quiet)
            emit click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit openRequested(row(item) - static_cast<int>(m_chain.size())); });
}

Result<Done> FolderListBox::setPath(const std::string& path)
{
    // The listing is read first; when it fails, the box's path, entries and current row stay as
    // they were.
    Result<std::vector<std::string>> names = platform::listSubfolders(path);
    if (!names)
        return names.error();

    m_path = path;
    m_chain = platform::pathChain(path);
    m_subfolders.clear();
    for (const std::string& name : names.value())
        m_subfolders.push_back(platform::childPath(path, name));

    m_quiet = true;
    clear();
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // Chain entries come first with the open icon and levels 0, 1, 2 and on; subfolders follow
    // with the closed icon, all at the level just past the chain.
    for (std::size_t level = 0; level < m_chain.size(); ++level) {
        auto* item = new QListWidgetItem(openIcon, shownName(m_chain[level]), this);
        item->setData(kLevelRole, static_cast<int>(level));
    }
    for (const std::string& subfolder : m_subfolders) {
        auto* item = new QListWidgetItem(closedIcon, shownName(subfolder), this);
        item->setData(kLevelRole, static_cast<int>(m_chain.size()));
    }
    setCurrentRow(rowOf(-1));
    m_quiet = false;
    return Done{};
}

std::string FolderListBox::list(int index) const
{
    // A non-negative index names a subfolder; any other index goes through rowOf(), and a negative
    // one with a valid row names a chain entry; anything else gives an empty path.
    if (index >= 0 && index < listCount())
        return m_subfolders[static_cast<std::size_t>(index)];
    const int row = rowOf(index);
    if (index < 0 && row >= 0)
        return m_chain[static_cast<std::size_t>(row)];
    return {};
}

int FolderListBox::listIndex() const
{
    // The current row less the chain length; with no current row the result is -1.
    return currentRow() < 0 ? -1 : currentRow() - static_cast<int>(m_chain.size());
}

void FolderListBox::setListIndex(int index)
{
    // Quiet, so a row chosen from code emits no click().
    m_quiet = true;
    setCurrentRow(rowOf(index));
    m_quiet = false;
}

} // namespace dirvek::ui
