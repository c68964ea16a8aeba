#pragma once

#include <QAbstractItemDelegate>

class TvItemsViewBase;

// The one delegate of a grid: paints every cell from the description its column builds.
class TvItemsViewDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit TvItemsViewDelegate(TvItemsViewBase *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The hovered cell and the icon the pointer is on (-1: none), set by the body.
    void setHover(int row, int column, int icon)
    {
        m_hoverRow = row;
        m_hoverColumn = column;
        m_hoverIcon = icon;
    }

private:
    TvItemsViewBase *m_grid;
    int m_hoverRow = -1;
    int m_hoverColumn = -1;
    int m_hoverIcon = -1;
};
