#pragma once

#include "tv_items_view/utils/tv_cell_painter.h"

#include <QHeaderView>

class TvItemsViewBase;

// The header row: one label per column, painted from the column's header description, with a
// 5 px resize handle at each label's right edge. Pressing a label and dragging it reorders the
// columns (the grid decides whether the move is permitted); a label's icons, check box and own
// hit test take their presses first.
class TvItemsHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit TvItemsHeaderView(TvItemsViewBase *grid);

    QSize sizeHint() const override;
    // The label part and the resize handle of a column, in viewport coordinates.
    QRect labelRect(int column) const;
    QRect handleRect(int column) const;
    // The gap a label dragged to x (viewport coordinates) would be dropped in.
    int gapAt(int x) const;
    bool isReordering() const { return m_drag == Drag::reorder; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Drag { none, pending, reorder, resize, part };
    TvPointerInfo pointerInfo(const QMouseEvent *event, const QRect &partRect) const;
    void updateHover(const QPoint &pos);

    TvItemsViewBase *m_grid;
    Drag m_drag = Drag::none;
    int m_column = -1;
    TvCellHit m_hit;
    QPoint m_pressPos;
    QPoint m_dragPos;
    int m_lastX = 0;
    int m_hoverColumn = -1;
    int m_hoverIcon = -1;
};
