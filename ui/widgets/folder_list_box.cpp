// SPDX-License-Identifier: MIT
#include "ui/widgets/folder_list_box.h"

#include "core/text/display_text.h"

#include <QAbstractListModel>
#include <QStyle>
#include <QStyledItemDelegate>

namespace dirvek::ui {

namespace {

    // A custom role that carries a row's indent level: chain row i has level i, and every
    // subfolder row has the chain's length.
    constexpr int kLevelRole = Qt::UserRole + 1;
    constexpr int kIndentPixels = 12;

    // Shifts each entry right by its level, as a tree of folders is drawn.
    class IndentDelegate : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        void paint(
            QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            QStyleOptionViewItem shifted(option);
            // Example: level 2 with 12-pixel steps moves the left edge 24 pixels right while the
            // right edge stays, so the text area narrows by that much.
            shifted.rect.setLeft(option.rect.left() + index.data(kLevelRole).toInt() * kIndentPixels);
            QStyledItemDelegate::paint(painter, shifted, index);
        }
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            QSize size = QStyledItemDelegate::sizeHint(option, index);
            // Widened by the same indent, so the hint covers the shifted text.
            size.rwidth() += index.data(kLevelRole).toInt() * kIndentPixels;
            return size;
        }
    };

    QString shownName(const std::string& name)
    {
        // Names that are not valid UTF-8 show replacement characters, control
        // characters a "?"; the entry keeps the real bytes for opening and measuring.
        return QString::fromStdString(shownPath(name));
    }

} // namespace

// The rows of the folder list: the chain first, then the subfolders. Texts
// and icons are made when the view asks for them.
class FolderListModel : public QAbstractListModel {
public:
    explicit FolderListModel(QObject* parent, QIcon openIcon, QIcon closedIcon)
        : QAbstractListModel(parent)
        , m_openIcon(std::move(openIcon))
        , m_closedIcon(std::move(closedIcon))
    {
    }

    // A model reset tells the view that every row changed; it also drops the view's current index,
    // which showFolder then sets again.
    void show(platform::FolderListing listing)
    {
        beginResetModel();
        m_listing = std::move(listing);
        endResetModel();
    }

    const std::string& path() const { return m_listing.path; }
    int chainLength() const { return static_cast<int>(m_listing.chain.size()); }
    int subfolderCount() const { return static_cast<int>(m_listing.names.size()); }
    const std::string& chainAt(int level) const { return m_listing.chain[static_cast<std::size_t>(level)]; }
    std::string subfolderAt(int index) const
    {
        return m_listing.subfolderPath(static_cast<std::size_t>(index));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Example: a chain of root, a and a/b (the open folder) with two subfolders gives 5 rows,
        // with levels 0, 1, 2, 3 and 3.
        return parent.isValid() ? 0 : chainLength() + subfolderCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        // Rows outside the listing return an empty QVariant rather than indexing past the vectors.
        if (!index.isValid() || row < 0 || row >= rowCount())
            return {};
        const bool inChain = row < chainLength();
        switch (role) {
        case Qt::DisplayRole:
            // Display text is built from the chain's or the subfolders' names on each request and
            // never stored.
            return shownName(inChain ? m_listing.chainNames[static_cast<std::size_t>(row)]
                                     : m_listing.names[static_cast<std::size_t>(row - chainLength())]);
        case Qt::DecorationRole:
            return inChain ? m_openIcon : m_closedIcon;
        case kLevelRole:
            return inChain ? row : chainLength();
        default:
            return {};
        }
    }

private:
    QIcon m_openIcon;
    QIcon m_closedIcon;
    platform::FolderListing m_listing;
};

FolderListBox::FolderListBox(QWidget* parent)
    : QListView(parent)
{
    m_model = new FolderListModel(
        this, style()->standardIcon(QStyle::SP_DirOpenIcon), style()->standardIcon(QStyle::SP_DirClosedIcon));
    setModel(m_model);
    setItemDelegate(new IndentDelegate(this));
    // Uniform sizes let the view size rows without asking each one, which keeps a very long
    // listing quick to show.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // m_quiet drops row changes made by showFolder and setListIndex; m_clickPending folds every
    // move made before the queued call runs into one click().
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_quiet || m_clickPending)
            return;
        m_clickPending = true;
        // Queued, so emitPendingClick runs from the event loop after the event that moved the row
        // has returned.
        QMetaObject::invokeMethod(this, &FolderListBox::emitPendingClick, Qt::QueuedConnection);
    });
    // A screen reader chooses an entry by selecting it, which moves no
    // current row: the current row follows, so the choice acts as a click.
    connect(
        selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection& added) {
            const QModelIndexList rows = added.indexes();
            // The first added index is made current with ClearAndSelect, which leaves it the only
            // selection and raises currentRowChanged, so the choice acts as a click.
            if (!rows.isEmpty() && rows.first() != currentIndex()) {
                // Added beside the current row, not in place of it: the
                // new row becomes the one chosen.
                selectionModel()->setCurrentIndex(rows.first(), QItemSelectionModel::ClearAndSelect);
            } else if (!selectionModel()->hasSelection() && currentIndex().isValid()) {
                // Some entry is always chosen, as in any list box.
                selectionModel()->select(currentIndex(), QItemSelectionModel::Select);
            }
        });
    connect(this, &QListView::doubleClicked, this,
        [this](const QModelIndex& index) { emit openRequested(indexOfRow(index.row())); });
}

void FolderListBox::openCurrent()
{
    if (currentIndex().isValid())
        emit openRequested(listIndex());
}

void FolderListBox::emitPendingClick()
{
    // Cleared first, so any move from here on queues a new call.
    m_clickPending = false;
    emit click();
}

void FolderListBox::showFolder(platform::FolderListing listing)
{
    // Quiet through the reset and the selection of entry -1, so showing a folder raises no
    // click().
    m_quiet = true;
    m_model->show(std::move(listing));
    setListIndex(-1);
    m_quiet = false;
}

const std::string& FolderListBox::path() const
{
    return m_model->path();
}

int FolderListBox::rowOf(int index) const
{
    // Example: with a chain of 3, entry -1 is row 2, entry -3 is row 0 (the root) and entry 0 is
    // row 3.
    return index + m_model->chainLength();
}

int FolderListBox::indexOfRow(int row) const
{
    return row - m_model->chainLength();
}

// Subfolder indexes give a built path, and a negative index that reaches into the chain gives that
// chain folder; anything else, such as -4 with a chain of 3 or listCount() itself, gives an empty
// string.
std::string FolderListBox::list(int index) const
{
    if (index >= 0 && index < listCount())
        return m_model->subfolderAt(index);
    const int row = rowOf(index);
    if (index < 0 && row >= 0)
        return m_model->chainAt(row);
    return {};
}

int FolderListBox::listCount() const
{
    return m_model->subfolderCount();
}

int FolderListBox::entryCount() const
{
    return m_model->rowCount();
}

int FolderListBox::listIndex() const
{
    const QModelIndex current = currentIndex();
    // No current row reads as -1, the same number as the open folder.
    return current.isValid() ? indexOfRow(current.row()) : -1;
}

void FolderListBox::setListIndex(int index)
{
    // The previous quiet state is restored rather than cleared, so a call from inside showFolder
    // does not end that call's quiet early.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    const QModelIndex row = m_model->index(rowOf(index));
    setCurrentIndex(row);
    scrollTo(row);
    m_quiet = wasQuiet;
}

std::optional<int> FolderListBox::listIndexAt(const QPoint& viewportPosition) const
{
    const QModelIndex row = indexAt(viewportPosition);
    // Points below the last row or in empty space give no index.
    if (!row.isValid())
        return std::nullopt;
    return indexOfRow(row.row());
}

} // namespace dirvek::ui
