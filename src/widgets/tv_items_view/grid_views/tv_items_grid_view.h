#pragma once

#include "tv_items_view/utils/tv_cell_painter.h"

#include <QTableView>

class TvItemsViewBase;
class TvItemsViewDelegate;

// The scrolling body of a grid: Qt's table view as the virtualised viewport (only the visible
// cells are ever painted), pixel scrolling in both directions, one delegate for all cells. The
// grid's own selection rules replace the view's selection model.
class TvItemsGridView : public QTableView
{
    Q_OBJECT

public:
    TvItemsGridView(TvItemsViewBase *grid, TvItemsViewDelegate *delegate);

    int hoverRow() const { return m_hoverRow; }
    int hoverColumn() const { return m_hoverColumn; }
    void clearHover();
    // Scroll ranges and header geometry follow the columns at once, not at the next layout pass.
    void refreshGeometries() { updateGeometries(); }
    // Whether the next layout of the rows (after rows were appended) only updates the scroll
    // ranges, without repainting the viewport; the caller then repaints what changed.
    void setLayoutWithoutRepaint(bool quiet) { m_quietLayout = quiet; }
    void doItemsLayout() override;
    // The layout the view would do at its next timer event, done now: its scroll ranges then change
    // before the next repaint, which draws them with the rest.
    void layOutNow() { executeDelayedItemsLayout(); }

protected:
    // Paints the cells in view column by column, so a column's font is set once.
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Press
    {
        int row = -1;
        int column = -1;
        TvCellHit hit;
    };
    TvPointerInfo pointerInfo(const QMouseEvent *event, const QRect &partRect) const;
    void setHover(int row, int column, int icon);

    TvItemsViewBase *m_grid;
    TvItemsViewDelegate *m_delegate;
    Press m_press;
    int m_hoverRow = -1;
    int m_hoverColumn = -1;
    int m_hoverIcon = -1;
    bool m_quietLayout = false;
};
