#pragma once

#include <QAbstractTableModel>

class TvItemsViewBase;
struct TvRefillResult;

// The table model over a grid's shown rows. It holds counts only; every value comes from the
// grid's column builders when it is asked for.
class TvItemsViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TvItemsViewModel(TvItemsViewBase *grid);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Rows appended: inserted, so the views keep their scroll position; anything else: a reset.
    void applyRefill(const TvRefillResult &result);
    void setColumnCount(int columns);
    // Every cell may show something else.
    void refreshAll();
    // No rows: every index kept by a view or its accessible cells is let go in one pass.
    void clearRows();

private:
    TvItemsViewBase *m_grid;
    int m_rows = 0;
    int m_columns = 0;
};
