/*
 * Shows the grid's rows as a flat table. The model keeps only row and column counts and asks the
 * grid's cellContent and headerContent for each value when a view wants it. Count changes go
 * through the matching begin/end notifications, so attached views and accessible cells update
 * their indexes. refreshAll repaints every cell without changing the counts.
 */
#include "tv_items_view/utils/tv_items_view_model.h"

#include "tv_items_view/tv_items_view_base.h"
#include "tv_items_view/tv_items_view_state.h"

TvItemsViewModel::TvItemsViewModel(TvItemsViewBase *grid) : QAbstractTableModel(grid), m_grid(grid) {}

QVariant TvItemsViewModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the model's own counts yield nothing, so cellContent is only asked for cells
    // the model reports.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::CheckStateRole)
        return {};
    const TvCellContent content = m_grid->cellContent(index.row(), index.column());
    if (role == Qt::CheckStateRole)
        return content.check ? QVariant(int(*content.check)) : QVariant();
    // The unit follows only non-empty text: "12" with unit " ms" reads "12 ms", and empty text
    // stays empty instead of showing a bare unit.
    return content.text + (content.text.isEmpty() ? QString() : content.unit);
}

QVariant TvItemsViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_grid->headerContent(section).text;
    return {};
}

Qt::ItemFlags TvItemsViewModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void TvItemsViewModel::applyRefill(const TvRefillResult &result)
{
    const int newRows = int(result.newCount);
    // A growing append inserts rows m_rows..newRows-1, so 20 to 30 inserts rows 20..29. A
    // replacement always resets. Any other count change also resets, and an append that leaves the
    // count unchanged does nothing.
    if (result.kind == TvRefillResult::appended && newRows > m_rows) {
        beginInsertRows({}, m_rows, newRows - 1);
        m_rows = newRows;
        endInsertRows();
    } else if (result.kind == TvRefillResult::replaced || newRows != m_rows) {
        beginResetModel();
        m_rows = newRows;
        endResetModel();
    }
}

void TvItemsViewModel::setColumnCount(int columns)
{
    if (columns > m_columns) {
        beginInsertColumns({}, m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    } else if (columns < m_columns) {
        beginRemoveColumns({}, columns, m_columns - 1);
        m_columns = columns;
        endRemoveColumns();
    }
}

void TvItemsViewModel::refreshAll()
{
    // Empty ranges are skipped, because index() on a model with no rows or columns gives invalid
    // indexes.
    if (m_rows > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    if (m_columns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void TvItemsViewModel::clearRows()
{
    if (m_rows == 0)
        return;
    beginResetModel();
    m_rows = 0;
    endResetModel();
}
