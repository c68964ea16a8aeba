#pragma once

#include "app/even/events.h"
#include "tv_items_view/tv_cell_content.h"
#include "tv_items_view/tv_items_view_settings.h"
#include "tv_items_view/tv_items_view_theme.h"

#include <QWidget>

class QLabel;
class QPainter;
class QScrollBar;
struct TvRefillResult;
class TvItemsGridView;
class TvItemsHeaderView;
class TvItemsViewModel;
class TvItemsViewDelegate;
class TvItemsViewScrollController;

// The row range a layout builds and the scroll ranges it hands to the scroll bars.
struct TvViewportLayout
{
    int firstRow = 0;
    int lastRow = -1;
    int verticalRange = 0;
    int horizontalRange = 0;
    double totalWidth = 0;
};

// The part of the data grid that does not depend on the row type: the body (a table view whose
// one delegate paints every cell), the header with its resize handles and reordering, the
// no-data text and the scroll bars. TvItemsView<T> supplies rows, columns and the selection.
class TvItemsViewBase : public QWidget
{
    Q_OBJECT

public:
    ~TvItemsViewBase() override;

    static constexpr int scrollBarThickness = 12;
    // Rows below the visible part that count as built.
    static constexpr int cacheExtentBelow = 250;
    // Reordering applies only to grids with more columns than this.
    static constexpr int reorderMinColumns = 40;
    static constexpr int resizeHandleWidth = 5;
    static constexpr double minResizeWidth = 10;

    TvItemsGridView *body() const { return m_body; }
    TvItemsHeaderView *header() const { return m_header; }
    QLabel *noDataLabel() const { return m_noData; }
    QScrollBar *verticalBar() const;
    QScrollBar *horizontalBar() const;
    TvItemsViewScrollController *autoScroller() const { return m_autoScroller; }

    // The rows the current scroll position builds, and the scroll ranges.
    TvViewportLayout viewportLayout() const;
    // Where a cell or header label is drawn, in the coordinates of the body's viewport / the header.
    QRect cellRect(int row, int column) const;
    // The part of a cell its content is laid out in: inside the rules between the cells.
    static QRect cellBox(const QRect &cell) { return cell.adjusted(1, 0, -1, -1); }
    // Room a row keeps above and below text that made it taller than the grid's row height.
    static constexpr int fittedTextMargin = 10;
    QRect headerLabelRect(int column) const;

    // Draws everything again from fresh descriptions (after a page changed what its builders show).
    void rebuild();

    // Used by the body and the header.
    virtual int shownRowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual double columnWidthAt(int column) const = 0;
    virtual QString columnIdAt(int column) const = 0;
    virtual TvCellContent cellContent(int row, int column) = 0;
    virtual TvCellContent headerContent(int column) = 0;
    virtual bool rowSelected(int row) const = 0;
    const TvItemsViewTheme &theme() const { return m_theme; }
    double rowHeight() const { return m_rowHeight; }
    double headerHeight() const { return m_headerHeight; }
    void paintCell(QPainter &painter, const QRect &rect, int row, int column, bool hovered, int hoveredIcon);

    // A tap on a row's cell outside its own active parts.
    void tapRow(int row, Qt::KeyboardModifiers modifiers);
    // A reorder drag ended: old index and the gap it was dropped in (counted before removal).
    void reorderColumns(int oldIndex, int newIndexBeforeRemoval);
    // A resize drag moved by dx, and ended.
    void resizeColumnBy(int column, double dx);
    void endResize(int column);
    // After a check box or another selection change made by the operator.
    void selectionChangedByUser();

Q_SIGNALS:
    // After every selection change made by the operator.
    void selectionChanged();
    // After a permitted column move.
    void columnsReordered(int from, int to);

protected:
    TvItemsViewBase(double headerHeight, double rowHeight, const TvItemsViewTextSettings &texts, QWidget *parent);

    // Finishes construction once the derived grid is ready to answer.
    void initialise();
    // The body's ground in the theme's background colour.
    void applyBackground();
    // Before another list of rows: scrolled to the top-left corner, no cell under the pointer.
    void startOver();
    // The rows changed at a refill.
    void applyRefill(const TvRefillResult &result);
    // The column list or widths changed.
    void syncColumns();
    void setTheme(const TvItemsViewTheme &theme) { m_theme = theme; }
    void setRowsFitText(bool on) { m_rowsFitText = on; }
    // Removes the body and header before the derived grid's state goes away.
    void teardown();

    virtual void onRowTapped(int row, Qt::KeyboardModifiers modifiers) = 0;
    // Moves a column in the page's list; false when the move is not permitted.
    virtual bool moveColumn(int from, int to) = 0;
    virtual void setColumnResizeWidth(int column, double width, bool commit) = 0;
    virtual double columnResizeWidth(int column) const = 0;
    // Fires the selection event where the row type has one.
    virtual void fireSelectionEvent() = 0;
    // The layout caches (column edges) are out of date.
    virtual void invalidateColumnEdges() = 0;
    // A refill announced by the page.
    virtual void refill(const TavroTableEven &change) = 0;

private:
    void updateNoData();
    // Grids whose rows fit their text: the rows from fromRow on take the height of their tallest
    // text.
    void fitRowsToText(int fromRow);

    double m_headerHeight;
    double m_rowHeight;
    bool m_rowsFitText = false;
    TvItemsViewTheme m_theme;
    TvItemsGridView *m_body = nullptr;
    TvItemsHeaderView *m_header = nullptr;
    TvItemsViewModel *m_model = nullptr;
    TvItemsViewDelegate *m_delegate = nullptr;
    QLabel *m_noData = nullptr;
    TvItemsViewScrollController *m_autoScroller = nullptr;
};
