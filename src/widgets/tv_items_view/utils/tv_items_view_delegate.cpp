/*
 * Paints each cell through the grid's paintCell and passes the hovered icon only to the one cell
 * stored by setHover. Cell sizes come from the grid's column width and row height, rounded to
 * whole pixels.
 */
#include "tv_items_view/utils/tv_items_view_delegate.h"

#include "tv_items_view/tv_items_view_base.h"

#include <QPainter>

TvItemsViewDelegate::TvItemsViewDelegate(TvItemsViewBase *grid) : QAbstractItemDelegate(grid), m_grid(grid) {}

void TvItemsViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool hovered = index.row() == m_hoverRow && index.column() == m_hoverColumn;
    m_grid->paintCell(*painter, option.rect, index.row(), index.column(), hovered, hovered ? m_hoverIcon : -1);
}

QSize TvItemsViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return QSize(qRound(m_grid->columnWidthAt(index.column())), qRound(m_grid->rowHeight()));
}
