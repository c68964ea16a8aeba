/*
 * Draws the table body of a TvItemsViewBase grid and handles its input. The view does no selection
 * or editing of its own; it asks the grid for each cell's content, paints it through
 * m_grid->paintCell and hit-tests it through TvCellPainter. The hover (row, column, icon) is kept
 * here and mirrored into the delegate. A press is recorded and becomes an action only when
 * released on the same cell part. Keys other than plain scrolling keys are ignored so they reach
 * the parents.
 */
#include "tv_items_view/grid_views/tv_items_grid_view.h"

#include "tv_items_view/tv_items_view_base.h"
#include "tv_items_view/utils/tv_items_view_delegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

// Selection, editing, grid lines and the row header are switched off; mouse tracking is on so the
// hover follows the pointer without a pressed button.
TvItemsGridView::TvItemsGridView(TvItemsViewBase *grid, TvItemsViewDelegate *delegate)
    : QTableView(grid), m_grid(grid), m_delegate(delegate)
{
    setObjectName(QStringLiteral("tvItemsGridView"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setItemDelegate(delegate);
    verticalHeader()->hide();
    // Rows have a fixed size with a 1 px minimum, so small row heights are not raised to the
    // header's default minimum.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
}

void TvItemsGridView::doItemsLayout()
{
    // The quiet flag lasts for one layout only; it is cleared before the geometry update.
    if (!m_quietLayout) {
        QTableView::doItemsLayout();
        return;
    }
    m_quietLayout = false;
    // What the base layout does, less its repaint of the whole viewport.
    updateGeometries();
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
}

void TvItemsGridView::paintEvent(QPaintEvent *event)
{
    const int rows = model() ? model()->rowCount() : 0;
    const int columns = model() ? model()->columnCount() : 0;
    if (rows == 0 || columns == 0)
        return;
    const QRect area = event->rect();
    // rowAt gives -1 past the last row: a rect that starts there has no cells, and one that ends
    // there is clamped to the last row.
    int firstRow = rowAt(area.top());
    if (firstRow < 0)
        return; // below the last row: only background
    int lastRow = rowAt(area.bottom());
    if (lastRow < 0)
        lastRow = rows - 1;
    const QHeaderView *columnHeader = horizontalHeader();
    int firstColumn = columnHeader->visualIndexAt(area.left());
    if (firstColumn < 0)
        return;
    int lastColumn = columnHeader->visualIndexAt(area.right());
    if (lastColumn < 0)
        lastColumn = columns - 1;

    QPainter painter(viewport());
    // Columns are walked in visual order and mapped to logical ones, so moved columns paint where
    // the header shows them; zero-width columns are skipped.
    for (int visual = firstColumn; visual <= lastColumn; ++visual) {
        const int column = columnHeader->logicalIndex(visual);
        const int width = columnWidth(column);
        if (width <= 0)
            continue;
        const int x = columnViewportPosition(column);
        for (int row = firstRow; row <= lastRow; ++row) {
            const QRect cell(x, rowViewportPosition(row), width, rowHeight(row));
            const bool hovered = row == m_hoverRow && column == m_hoverColumn;
            // Only the hovered cell gets the hovered icon index; every other cell gets -1.
            m_grid->paintCell(painter, cell, row, column, hovered, hovered ? m_hoverIcon : -1);
        }
    }
}

void TvItemsGridView::clearHover()
{
    setHover(-1, -1, -1);
}

TvPointerInfo makeTvPointerInfo(const QAbstractScrollArea *view, const QMouseEvent *event, const QRect &partRect)
{
    TvPointerInfo info;
    info.globalPos = event->globalPosition().toPoint();
    info.windowPos = view->window()->mapFromGlobal(info.globalPos);
    info.globalRect = QRect(view->viewport()->mapToGlobal(partRect.topLeft()), partRect.size());
    info.button = event->button();
    info.modifiers = event->modifiers();
    // An event without a device counts as a mouse.
    info.isMouse =
        event->pointingDevice() == nullptr || event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
    return info;
}

TvPointerInfo TvItemsGridView::pointerInfo(const QMouseEvent *event, const QRect &partRect) const
{
    return makeTvPointerInfo(this, event, partRect);
}

void TvItemsGridView::mousePressEvent(QMouseEvent *event)
{
    // This is cleared first, so a press that ends in any early return leaves nothing for the
    // release to act on.
    m_press = {};
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const QRect rect = visualRect(index);
    const TvCellContent content = m_grid->cellContent(index.row(), index.column());
    const bool hovered = index.row() == m_hoverRow && index.column() == m_hoverColumn;
    const QPoint pos = event->position().toPoint();
    const TvPointerInfo info = pointerInfo(event, rect);
    // If the cell's own hit test takes the press, handling ends here.
    if (content.hitTest && content.hitTest(pos, rect, info))
        return;
    const TvCellHit hit = TvCellPainter::hitTest(rect, content, hovered, pos);
    // Icons with onPress act on the press itself; other parts wait for a matching release.
    if (hit.part == TvCellPart::icon && content.icons.at(hit.icon).onPress) {
        content.icons.at(hit.icon).onPress(info);
        return;
    }
    m_press = {index.row(), index.column(), hit};
}

void TvItemsGridView::mouseReleaseEvent(QMouseEvent *event)
{
    const Press press = m_press;
    m_press = {};
    // A click needs a recorded press, the left button, and a release over the same cell, part and
    // icon; sliding off to another part cancels it.
    if (press.row < 0 || event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.row() != press.row || index.column() != press.column)
        return;
    const QRect rect = visualRect(index);
    const TvCellContent content = m_grid->cellContent(index.row(), index.column());
    const bool hovered = index.row() == m_hoverRow && index.column() == m_hoverColumn;
    const TvCellHit hit = TvCellPainter::hitTest(rect, content, hovered, event->position().toPoint());
    if (hit.part != press.hit.part || hit.icon != press.hit.icon)
        return;
    const TvPointerInfo info = pointerInfo(event, rect);
    // A handler may close the page and with it this grid.
    QPointer<TvItemsGridView> alive(this);
    switch (hit.part) {
    case TvCellPart::icon:
        if (content.icons.at(hit.icon).onTap)
            content.icons.at(hit.icon).onTap(info);
        break;
    case TvCellPart::copy:
        QGuiApplication::clipboard()->setText(content.copyText.isEmpty() ? content.text : content.copyText);
        if (content.onCopied)
            content.onCopied();
        break;
    case TvCellPart::check:
        // Any state other than Checked asks for checked: PartiallyChecked passes true, Checked
        // passes false.
        content.onCheckChanged(content.check != Qt::Checked, event->modifiers());
        break;
    // A body click goes to the cell's onTap when it has one, else to the grid's row tap with the
    // held modifiers.
    case TvCellPart::body:
        if (content.onTap)
            content.onTap(info);
        else
            m_grid->tapRow(index.row(), event->modifiers());
        break;
    case TvCellPart::none:
        break;
    }
    if (alive)
        viewport()->update();
}

void TvItemsGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const QRect rect = visualRect(index);
    const TvCellContent content = m_grid->cellContent(index.row(), index.column());
    const bool hovered = index.row() == m_hoverRow && index.column() == m_hoverColumn;
    const TvCellHit hit = TvCellPainter::hitTest(rect, content, hovered, event->position().toPoint());
    // A double click runs onDoubleTap only on a cell body with the left button; the press is
    // cleared so the release that follows does not also tap.
    if (hit.part == TvCellPart::body && content.onDoubleTap && event->button() == Qt::LeftButton) {
        m_press = {};
        content.onDoubleTap(pointerInfo(event, rect));
        return;
    }
    // Without a double-click action the second click is a click of its own.
    mousePressEvent(event);
}

void TvItemsGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        setHover(-1, -1, -1);
        return;
    }
    const QRect rect = visualRect(index);
    const TvCellContent content = m_grid->cellContent(index.row(), index.column());
    // The cell is hit-tested as hovered, since the cell under the pointer is about to become the
    // hovered one and may lay out differently.
    const TvCellHit hit = TvCellPainter::hitTest(rect, content, true, pos);
    setHover(index.row(), index.column(), hit.part == TvCellPart::icon ? hit.icon : -1);
    // The hand cursor marks icons, copy parts and, for hand-over text, the text rectangle itself.
    const bool active = hit.part == TvCellPart::icon || hit.part == TvCellPart::copy ||
                        (content.handOverText && hit.part == TvCellPart::body &&
                         TvCellPainter::layout(rect, content, true).textRect.contains(pos));
    viewport()->setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TvItemsGridView::leaveEvent(QEvent *event)
{
    setHover(-1, -1, -1);
    QTableView::leaveEvent(event);
}

void TvItemsGridView::keyPressEvent(QKeyEvent *event)
{
    // Only scrolling keys belong to the body; everything else goes on to the drag-and-drop
    // context's key listener.
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() == Qt::NoModifier) {
            QScrollBar *bar = verticalScrollBar();
            const int page = bar->pageStep();
            // Arrow keys scroll one row, rounded: a row height of 31.6 px scrolls 32 px. Page keys
            // scroll one scroll-bar page.
            const int step = qRound(m_grid->rowHeight());
            const int delta = event->key() == Qt::Key_PageUp     ? -page
                              : event->key() == Qt::Key_PageDown ? page
                              : event->key() == Qt::Key_Up       ? -step
                              : event->key() == Qt::Key_Down     ? step
                                                                 : 0;
            // Home and End jump to the ends; QScrollBar::setValue keeps the other values within
            // the bar's range.
            if (event->key() == Qt::Key_Home)
                bar->setValue(bar->minimum());
            else if (event->key() == Qt::Key_End)
                bar->setValue(bar->maximum());
            else
                bar->setValue(bar->value() + delta);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    // Ignored keys, including scrolling keys with any modifier held, travel up the parents to
    // where TvDragDropProvider reads Ctrl and Shift.
    event->ignore();
}

void TvItemsGridView::setHover(int row, int column, int icon)
{
    // An unchanged hover does nothing, so mouse moves within one part cause no callbacks or
    // repaints.
    if (row == m_hoverRow && column == m_hoverColumn && icon == m_hoverIcon)
        return;
    const int oldRow = m_hoverRow;
    const int oldColumn = m_hoverColumn;
    const int oldIcon = m_hoverIcon;
    m_hoverRow = row;
    m_hoverColumn = column;
    m_hoverIcon = icon;
    m_delegate->setHover(row, column, icon);
    QPointer<TvItemsGridView> alive(this);
    // Enter and leave of icons that want to know.
    if (oldIcon >= 0 && (oldRow != row || oldColumn != column || oldIcon != icon) && oldRow < model()->rowCount() &&
        oldColumn < model()->columnCount()) {
        // This is reached only when an old icon was hovered, the hover moved, and the old cell
        // still lies inside the model, which may have shrunk since.
        const TvCellContent old = m_grid->cellContent(oldRow, oldColumn);
        if (oldIcon < old.icons.size() && old.icons.at(oldIcon).onHover)
            old.icons.at(oldIcon).onHover(false);
    }
    // Either onHover callback may delete the view, so alive is checked before each further use of
    // this.
    if (!alive)
        return;
    if (icon >= 0) {
        const TvCellContent now = m_grid->cellContent(row, column);
        if (icon < now.icons.size() && now.icons.at(icon).onHover)
            now.icons.at(icon).onHover(true);
    }
    if (!alive)
        return;
    // Only the old and new cells are repainted, not the whole viewport.
    if (oldRow >= 0)
        viewport()->update(visualRect(model()->index(oldRow, oldColumn)));
    if (row >= 0)
        viewport()->update(visualRect(model()->index(row, column)));
}
