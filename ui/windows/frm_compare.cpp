// SPDX-License-Identifier: MIT
#include "ui/windows/frm_compare.h"

#include "core/compare/comparison_report.h"
#include "core/text/display_text.h"
#include "ui/qt_text.h"
#include "ui/widgets/accessible_names.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/twips.h"
#include "ui/windows/window_placement.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <numeric>

namespace dirvek::ui {

namespace {

    // Column numbers as the model and header use them; ColumnCount sizes each row's cell array.
    enum Column { FolderColumn, EarlierColumn, NowColumn, ChangeColumn, ColumnCount };

    // The Sort by choices, each a column and a direction; sizes and changes
    // offer the largest first, as the comparison itself starts.
    struct SortChoice {
        const char* caption;
        int column;
        Qt::SortOrder order;
    };
    // Every column appears once in each order, so any header sort indicator has exactly one entry;
    // an entry's position here is its item index in the Sort by box.
    constexpr SortChoice kSortChoices[] = {
        { "Change, largest growth first", ChangeColumn, Qt::DescendingOrder },
        { "Change, largest shrink first", ChangeColumn, Qt::AscendingOrder },
        { "Folder, A to Z", FolderColumn, Qt::AscendingOrder },
        { "Folder, Z to A", FolderColumn, Qt::DescendingOrder },
        { "Earlier, largest first", EarlierColumn, Qt::DescendingOrder },
        { "Earlier, smallest first", EarlierColumn, Qt::AscendingOrder },
        { "Now, largest first", NowColumn, Qt::DescendingOrder },
        { "Now, smallest first", NowColumn, Qt::AscendingOrder },
    };

    QVariant alignment(int column)
    {
        // Folder text at the left, the three size columns at the right; returned as an int, the
        // form item views read for alignment.
        return static_cast<int>(Qt::AlignVCenter | (column == FolderColumn ? Qt::AlignLeft : Qt::AlignRight));
    }

} // namespace

// The comparison's folders as rows, in the order of the last sort. Every
// sort starts again from the comparison's own order, so rows that tie keep
// that order whichever way the sort goes.
class ComparedRows : public QAbstractTableModel {
public:
    // Every cell's text is formatted once here, indexed like the comparison's changes, so a sort
    // reorders m_order and never rebuilds text.
    ComparedRows(SummaryComparison comparison, int shownUnit, const NumberFormat& format, QObject* parent)
        : QAbstractTableModel(parent)
        , m_comparison(std::move(comparison))
        , m_order(m_comparison.changes.size())
    {
        // Row n shows the comparison's n-th change until the first sort.
        std::iota(m_order.begin(), m_order.end(), std::size_t { 0 });
        m_cells.reserve(m_comparison.changes.size());
        m_paths.reserve(m_comparison.changes.size());
        for (const FolderChange& folder : m_comparison.changes) {
            std::array<QString, ColumnCount> cells;
            // Marked in words too: an empty size cell says nothing to a screen reader.
            m_paths.push_back(toQt(shownPath(folder.path)));
            cells[FolderColumn] = m_paths.back();
            // Non-empty notes follow the path in brackets, so path p with notes n reads "p (n)".
            if (const std::string notes = folderNotes(m_comparison, folder, shownUnit, format);
                !notes.empty())
                cells[FolderColumn] += QStringLiteral(" (") + toQt(notes) + QLatin1Char(')');
            // The Earlier cell stays empty when hasEarlier is false, and the Now cell likewise
            // when hasLater is false.
            if (folder.hasEarlier())
                cells[EarlierColumn] = toQt(comparedSize(m_comparison, folder.earlier, shownUnit, format));
            if (folder.hasLater())
                cells[NowColumn] = toQt(comparedSize(m_comparison, folder.later, shownUnit, format));
            cells[ChangeColumn] = toQt(folderChangeText(m_comparison, folder, shownUnit, format));
            m_cells.push_back(std::move(cells));
        }
    }

    const SummaryComparison& comparison() const { return m_comparison; }
    const std::vector<std::size_t>& order() const { return m_order; }

    int rowCount(const QModelIndex& parent) const override
    {
        // A flat table: no index has children.
        return parent.isValid() ? 0 : static_cast<int>(m_order.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The view's row goes through m_order to the cached cells of that change.
        const std::array<QString, ColumnCount>& cells
            = m_cells[m_order[static_cast<std::size_t>(index.row())]];
        switch (role) {
        case Qt::DisplayRole:
            return cells[static_cast<std::size_t>(index.column())];
        case Qt::ToolTipRole:
            // A long path is shortened in its column; the tip shows it whole.
            return index.column() == FolderColumn ? QVariant(cells[FolderColumn]) : QVariant();
        case Qt::TextAlignmentRole:
            return alignment(index.column());
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
            return {};
        static const char* const captions[] = { "Folder", "Earlier", "Now", "Change" };
        if (role == Qt::DisplayRole)
            return QLatin1String(captions[section]);
        // A first click on a size sorts the largest first, as the comparison starts.
        if (role == Qt::InitialSortOrderRole)
            return static_cast<int>(section == FolderColumn ? Qt::AscendingOrder : Qt::DescendingOrder);
        if (role == Qt::TextAlignmentRole)
            return alignment(section);
        return {};
    }

    void sort(int column, Qt::SortOrder order) override
    {
        // VerticalSortHint tells views that only the rows' order changes, not the columns.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Each persistent index, such as the current row or a selection, is pinned to its folder
        // before the order changes.
        const QModelIndexList before = persistentIndexList();
        std::vector<std::size_t> folderOf;
        for (const QModelIndex& index : before)
            folderOf.push_back(m_order[static_cast<std::size_t>(index.row())]);

        const std::vector<FolderChange>& changes = m_comparison.changes;
        // Keys made once per sort: a collator comparing the paths themselves
        // would take their characters apart again in every comparison.
        std::vector<QCollatorSortKey> pathKeys;
        // Keys are built only for a Folder sort; the size columns compare through orderedBefore.
        if (column == FolderColumn) {
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            collator.setNumericMode(true); // "disk2" before "disk10"
            pathKeys.reserve(m_paths.size());
            for (const QString& path : m_paths)
                pathKeys.push_back(collator.sortKey(path));
        }
        const auto less = [&](std::size_t a, std::size_t b) {
            if (column == FolderColumn)
                return pathKeys[a].compare(pathKeys[b]) < 0;
            // Earlier compares the earlier sizes, Now the later ones, and Change the change.
            const ComparedSize size = column == EarlierColumn ? ComparedSize::Earlier
                : column == NowColumn                         ? ComparedSize::Later
                                                              : ComparedSize::Change;
            // pathKeys is built from m_paths, so the notes added to a Folder cell never affect the
            // Folder order.
            return orderedBefore(changes[a], changes[b], size);
        };
        // Every sort restarts from the comparison's own order, not from the previous sort's
        // result.
        std::iota(m_order.begin(), m_order.end(), std::size_t { 0 });
        if (order == Qt::AscendingOrder)
            std::stable_sort(m_order.begin(), m_order.end(), less);
        else
            std::stable_sort(
                m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) { return less(b, a); });

        // rowOf inverts m_order, giving each change its new row.
        std::vector<int> rowOf(m_order.size());
        for (std::size_t row = 0; row < m_order.size(); ++row)
            rowOf[m_order[row]] = static_cast<int>(row);
        QModelIndexList after;
        // With m_order [2, 0, 1] a persistent index on row 1 belongs to change 0; if the sort
        // yields [1, 2, 0], rowOf[0] is 2, so it moves to row 2 in the same column.
        for (qsizetype i = 0; i < before.size(); ++i)
            after << index(rowOf[folderOf[static_cast<std::size_t>(i)]], before[i].column());
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    // Owned by the model; frmCompare reads it only through comparison().
    SummaryComparison m_comparison;
    std::vector<std::array<QString, ColumnCount>> m_cells; // by index into the comparison's changes
    std::vector<QString> m_paths; // as shown, without the mark of a folder new or gone
    std::vector<std::size_t> m_order; // the rows: indexes into the comparison's changes
};

frmCompare::frmCompare(SummaryComparison comparison, std::string earlierPath, std::string laterName,
    int unitIndex, const NumberFormat& format, QWidget* parent)
    : QDialog(parent)
    , m_earlierPath(std::move(earlierPath))
    , m_laterName(std::move(laterName))
    , m_unitIndex(unitIndex)
    , m_format(format)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare With Saved Summary"));
    setWindowIcon(programIcon());
    setSizeGripEnabled(true);
    // 9255 by 6300 twips is 617 by 420 pixels; the size grip lets the user change it.
    resize(twips(9255), twips(6300));
    // Worked out before the comparison moves into the model; every size text uses this unit.
    const int shownUnit = comparisonShownUnit(comparison, m_unitIndex);
    m_rows = new ComparedRows(std::move(comparison), shownUnit, m_format, this);
    // Later reads go through the model's copy, since the parameter has been moved from.
    const SummaryComparison& compared = m_rows->comparison();

    lblEarlier = new QLabel(QStringLiteral("Earlier: ") + toQt(shownPath(m_earlierPath)), this);
    lblEarlier->setObjectName(QStringLiteral("lblEarlier"));
    lblUnit = new QLabel(toQt(comparisonUnitLine(compared, m_unitIndex)), this);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));

    lstCompare = new QTreeView(this);
    lstCompare->setObjectName(QStringLiteral("lstCompare"));
    lstCompare->setAccessibleName(QStringLiteral("Folders compared"));
    lstCompare->setRootIsDecorated(false);
    lstCompare->setItemsExpandable(false);
    lstCompare->setUniformRowHeights(true);
    lstCompare->setAllColumnsShowFocus(true);
    lstCompare->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Middle elision keeps both ends of a long path in view; the tool tip gives it whole.
    lstCompare->setTextElideMode(Qt::ElideMiddle);
    lstCompare->setModel(m_rows);
    QHeaderView* header = lstCompare->header();
    header->setStretchLastSection(false);
    // The Folder column takes the spare width; the size columns fit their contents.
    header->setSectionResizeMode(FolderColumn, QHeaderView::Stretch);
    for (const int column : { EarlierColumn, NowColumn, ChangeColumn })
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSortIndicator(ChangeColumn, Qt::DescendingOrder);
    // Enabling sorting sorts at once by the indicator set just above, so the list opens largest
    // growth first, matching the Sort by box's first item.
    lstCompare->setSortingEnabled(true);
    // The top row is current, so the arrow keys start there; with no rows the index is invalid and
    // nothing is current.
    lstCompare->setCurrentIndex(m_rows->index(0, 0));

    QString totals;
    // One line per level; with no levels the label says that neither summary holds a folder.
    for (const LevelChange& level : compared.levels) {
        totals += QStringLiteral("\nLevel %1: %2 -> %3, %4")
                      .arg(QString::number(level.level),
                          toQt(comparedSize(compared, level.earlier, shownUnit, m_format)),
                          toQt(comparedSize(compared, level.later, shownUnit, m_format)),
                          toQt(comparedChange(compared, level.change, shownUnit, m_format)));
    }
    lblTotals = new QLabel(totals.isEmpty() ? QStringLiteral("Neither summary holds a folder.")
                                            : QStringLiteral("Totals by folder level:") + totals,
        this);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    for (QLabel* label : { lblEarlier, lblUnit, lblTotals }) {
        // Plain text, so a path holding markup characters shows as it is and is never rendered as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    lblSortBy = new QLabel(QStringLiteral("&Sort by:"), this);
    lblSortBy->setObjectName(QStringLiteral("lblSortBy"));
    cboSortBy = new QComboBox(this);
    cboSortBy->setObjectName(QStringLiteral("cboSortBy"));
    // Items follow kSortChoices' order, so an item's index picks its entry there.
    for (const SortChoice& choice : kSortChoices)
        cboSortBy->addItem(QLatin1String(choice.caption));
    captionOf(lblSortBy, cboSortBy);

    cmdCopy = describedButton(this, "cmdCopy", QStringLiteral("&Copy"),
        QStringLiteral("Copy the list, in the order shown, with tabs between the columns"));
    cmdPrint
        = describedButton(this, "cmdPrint", QStringLiteral("&Print"), QStringLiteral("Print the comparison"));
    cmdClose
        = describedButton(this, "cmdClose", QStringLiteral("Close"), QStringLiteral("Close this window"));
    // Enter closes the window, unless a focused button takes it.
    cmdClose->setDefault(true);

    auto* sorting = new QHBoxLayout;
    sorting->addWidget(lblSortBy);
    sorting->addWidget(cboSortBy);
    sorting->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* push : { cmdCopy, cmdPrint, cmdClose })
        buttons->addWidget(push);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblEarlier);
    layout->addWidget(lblUnit);
    layout->addLayout(sorting);
    // Stretch 1: the list alone grows and shrinks with the window.
    layout->addWidget(lstCompare, 1);
    layout->addWidget(lblTotals);
    layout->addLayout(buttons);

    // The list first: it is what the window is for, and the arrow keys move through it at once.
    setTabOrder(lstCompare, cboSortBy);
    setTabOrder(cboSortBy, cmdCopy);
    setTabOrder(cmdCopy, cmdPrint);
    setTabOrder(cmdPrint, cmdClose);
    lstCompare->setFocus();

    // Ctrl+C copies the whole list wherever the focus is; the list by
    // itself would copy one cell.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // Window-wide, so the shortcut works from any control in the dialog.
    copy->setShortcutContext(Qt::WindowShortcut);
    addAction(copy);
    connect(copy, &QAction::triggered, this, &frmCompare::cmdCopy_Click);

    connect(cmdCopy, &QPushButton::clicked, this, &frmCompare::cmdCopy_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCompare::printRequested);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // A header click calls showSortChoice to keep the Sort by box in step; a box choice sorts the
    // list, whose indicator change reselects the same item, and setCurrentIndex raises no
    // activated, so nothing loops.
    connect(header, &QHeaderView::sortIndicatorChanged, this, &frmCompare::showSortChoice);
    connect(cboSortBy, &QComboBox::activated, this, [this](int index) {
        const SortChoice& choice = kSortChoices[index];
        lstCompare->sortByColumn(choice.column, choice.order);
    });
}

void frmCompare::showSortChoice(int column, Qt::SortOrder order)
{
    // Each column and order pair appears once, so at most one item matches.
    for (std::size_t i = 0; i < std::size(kSortChoices); ++i) {
        if (kSortChoices[i].column == column && kSortChoices[i].order == order)
            cboSortBy->setCurrentIndex(static_cast<int>(i));
    }
}

void frmCompare::showModal(QWidget* owner)
{
    execCentredOver(*this, owner);
}

std::vector<std::size_t> frmCompare::shownOrder() const
{
    // A copy of the row order: indexes into the comparison's changes, top row first.
    return m_rows->order();
}

std::string frmCompare::tableText(std::string_view lineEnd) const
{
    // Uses the order shown, so the text follows the list as the user sorted it.
    return comparisonTable(m_rows->comparison(), m_rows->order(), m_unitIndex, m_format, lineEnd);
}

std::string frmCompare::printoutText() const
{
    // Also follows the order shown, with the earlier summary's path and the later one's name.
    return comparisonPrintout(
        m_rows->comparison(), m_rows->order(), m_earlierPath, m_laterName, m_unitIndex, m_format);
}

void frmCompare::cmdCopy_Click()
{
    // The system's own line ends: CR LF pasted on Linux shows a stray character at every line's end.
    const std::string text = tableText(DIRVEK_CLIPBOARD_CRLF ? "\r\n" : "\n");
    // The whole table goes to the clipboard as one string, replacing its contents.
    QGuiApplication::clipboard()->setText(toQt(text));
}

} // namespace dirvek::ui
