/*
 * Draws and drives the grid's header row: it keeps the sections fixed and unclickable, paints each
 * label itself from the grid's header content, and handles pointer input on its own. A press sorts
 * the pointer into a small drag state: resize on a handle, pending on a label's body, part on an
 * icon or check box, or none. Moving turns pending into reorder once the pointer has travelled far
 * enough, and passes resize steps to the grid. Release either commits the resize or reorder
 * through the grid, or runs a tap or check callback when the pointer is still over the pressed
 * part. The hover column and icon set the cursor and the highlighted label, and wheel turns go to
 * the grid's horizontal scroll bar.
 */
#include "tv_items_view/grid_views/tv_items_header_view.h"

#include "tv_items_view/tv_items_view_base.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

// Fixed, non-clickable and non-movable sections leave resizing, clicks and reordering to the event
// handlers below. Mouse tracking on the viewport delivers move events with no button held, which
// keeps the hover state current.
TvItemsHeaderView::TvItemsHeaderView(TvItemsViewBase *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setObjectName(QStringLiteral("tvItemsHeaderView"));
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(1);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

QSize TvItemsHeaderView::sizeHint() const
{
    // One pixel taller than the rounded header height that labelRect, handleRect and the painting
    // use.
    return QSize(QHeaderView::sizeHint().width(), qRound(m_grid->headerHeight()) + 1);
}

QRect TvItemsHeaderView::labelRect(int column) const
{
    const int x = sectionViewportPosition(column);
    const int w = sectionSize(column);
    // The label is the section minus the handle, never negative. If the handle were 5 px, a 100 px
    // section at x 40 would give a label from 40 to 134.
    return QRect(x, 0, qMax(0, w - TvItemsViewBase::resizeHandleWidth), qRound(m_grid->headerHeight()));
}

QRect TvItemsHeaderView::handleRect(int column) const
{
    const int x = sectionViewportPosition(column);
    const int w = sectionSize(column);
    // A section narrower than the handle is all handle.
    const int handle = qMin(w, TvItemsViewBase::resizeHandleWidth);
    return QRect(x + w - handle, 0, handle, qRound(m_grid->headerHeight()));
}

int TvItemsHeaderView::gapAt(int x) const
{
    // Adding offset() turns a viewport x into content x. The gap is the first section whose
    // midpoint lies right of the pointer. With two 100 px sections and no scroll, x 130 gives gap
    // 1 and x 160 gives 2, the slot past the end. Logical positions serve here because sections
    // cannot be moved.
    const int contentX = x + offset();
    for (int i = 0; i < count(); ++i) {
        if (contentX < sectionPosition(i) + sectionSize(i) / 2)
            return i;
    }
    return count();
}

TvPointerInfo TvItemsHeaderView::pointerInfo(const QMouseEvent *event, const QRect &partRect) const
{
    return makeTvPointerInfo(this, event, partRect);
}

void TvItemsHeaderView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const TvItemsViewTheme &theme = m_grid->theme();
    // The whole viewport is filled first, so the area past the last section has the header colour
    // too; an empty header stops here.
    painter.fillRect(viewport()->rect(), theme.headerColor);
    if (count() == 0)
        return;
    const int h = qRound(m_grid->headerHeight());
    // Only the labels the repainted part crosses: each draws within its own section, and a hover or
    // a scroll bar's change repaints a small part of a header of many labels.
    int first = logicalIndexAt(event->rect().left());
    int last = logicalIndexAt(event->rect().right());
    // logicalIndexAt gives -1 outside the sections, so the range is clamped to the first and last
    // label.
    if (first < 0)
        first = 0;
    if (last < 0)
        last = count() - 1;
    TvCellPaintState state;
    state.defaultTextColor = theme.headerTextColor;
    state.accent = QApplication::palette().color(QPalette::Highlight);
    for (int i = first; i <= last; ++i) {
        const QRect label = labelRect(i);
        const QRect handle = handleRect(i);
        // Under each label and handle is a one-pixel bottom line. The vertical divider in the
        // middle of the handle keeps 10 px margins, so it is drawn only on headers taller than 20
        // px.
        painter.fillRect(label, Qt::white);
        painter.fillRect(QRect(label.left(), h - 1, label.width() + handle.width(), 1), theme.lineColor);
        if (h > 20)
            painter.fillRect(QRect(handle.left() + handle.width() / 2, 10, 1, h - 20), theme.lineColor);
        state.hovered = i == m_hoverColumn;
        state.hoveredIcon = state.hovered ? m_hoverIcon : -1;
        // The clip is restored after each label so it does not carry over to the next one.
        painter.save();
        painter.setClipRect(label);
        TvCellPainter::paint(painter, label, m_grid->headerContent(i), state);
        painter.restore();
    }
    if (m_drag == Drag::reorder && m_column >= 0 && m_column < count()) {
        // The label follows the pointer; a line shows where it would land.
        const QRect label = labelRect(m_column);
        // The label copy is shifted by the horizontal drag distance only. The drop line sits at
        // the gap's left edge, or at the right edge of the last section when the gap is count().
        const QRect proxy = label.translated(m_dragPos.x() - m_pressPos.x(), 0);
        painter.setOpacity(0.75);
        painter.fillRect(proxy, QColor(0xFFF0F6FF));
        painter.save();
        painter.setClipRect(proxy);
        state.hovered = false;
        TvCellPainter::paint(painter, proxy, m_grid->headerContent(m_column), state);
        painter.restore();
        painter.setOpacity(1);
        const int gap = gapAt(m_dragPos.x());
        const int x = gap < count() ? sectionViewportPosition(gap)
                                    : sectionViewportPosition(count() - 1) + sectionSize(count() - 1);
        painter.fillRect(QRect(x - 1, 0, 2, h), state.accent);
    }
    if (m_drag == Drag::resize)
        painter.fillRect(
            QRect(m_lastX - TvItemsViewBase::resizeHandleWidth / 2, 0, TvItemsViewBase::resizeHandleWidth, h),
            theme.lineColor);
}

void TvItemsHeaderView::mousePressEvent(QMouseEvent *event)
{
    // Every press clears the previous drag. Presses below the header height or past the last
    // section start nothing.
    m_drag = Drag::none;
    const QPoint pos = event->position().toPoint();
    const int column = logicalIndexAt(pos.x());
    if (column < 0 || pos.y() >= qRound(m_grid->headerHeight()))
        return;
    m_column = column;
    m_pressPos = m_dragPos = pos;
    // The handle takes priority over the label's content. Only the left button starts a resize,
    // and other buttons on the handle do nothing.
    if (handleRect(column).contains(pos)) {
        if (event->button() == Qt::LeftButton) {
            m_drag = Drag::resize;
            m_lastX = pos.x();
        }
        return;
    }
    const QRect label = labelRect(column);
    const TvCellContent content = m_grid->headerContent(column);
    const TvPointerInfo info = pointerInfo(event, label);
    // A custom hit test that takes the press ends all further handling, including any drag.
    if (content.hitTest && content.hitTest(pos, label, info))
        return;
    // The hover flag is passed so the hit test uses the same hover state as the painting.
    m_hit = TvCellPainter::hitTest(label, content, column == m_hoverColumn, pos);
    if (m_hit.part == TvCellPart::icon) {
        const TvCellIcon &icon = content.icons.at(m_hit.icon);
        // An icon with onPress acts at once; otherwise the press waits for release to count as a
        // tap. Icons accept any button.
        if (icon.onPress)
            icon.onPress(info);
        else
            m_drag = Drag::part;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A check box never starts a reorder, while a body press stays pending until the pointer
    // moves.
    m_drag = m_hit.part == TvCellPart::check ? Drag::part : Drag::pending;
}

void TvItemsHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    switch (m_drag) {
    case Drag::resize: {
        // Only the change since the previous move event goes to the grid, so each call is a small
        // step rather than the total offset.
        const int dx = pos.x() - m_lastX;
        m_lastX = pos.x();
        if (dx != 0)
            m_grid->resizeColumnBy(m_column, dx);
        viewport()->update();
        return;
    }
    case Drag::pending:
        // Movement shorter than the platform's drag distance leaves the press a click.
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_drag = Drag::reorder;
        viewport()->setCursor(Qt::ClosedHandCursor);
        [[fallthrough]];
    case Drag::reorder:
        m_dragPos = pos;
        viewport()->update();
        return;
    default:
        break;
    }
    // Hover changes only with no button held, so it stays fixed during a press.
    if (event->buttons() == Qt::NoButton)
        updateHover(pos);
}

void TvItemsHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // The state is copied and cleared before any callback runs. A callback or the grid may destroy
    // this header, which the QPointer detects before the viewport is touched.
    const Drag drag = m_drag;
    m_drag = Drag::none;
    const int column = m_column;
    const QPoint pos = event->position().toPoint();
    QPointer<TvItemsHeaderView> alive(this);
    switch (drag) {
    case Drag::resize:
        m_grid->endResize(column);
        break;
    case Drag::reorder:
        m_grid->reorderColumns(column, gapAt(pos.x()));
        break;
    case Drag::pending:
    case Drag::part: {
        // A click counts only when it is released over the same column and the same part or icon
        // that was pressed. For example, pressing the check box and releasing on the text does
        // nothing.
        if (column >= count() || logicalIndexAt(pos.x()) != column)
            break;
        const QRect label = labelRect(column);
        const TvCellContent content = m_grid->headerContent(column);
        const TvCellHit hit = TvCellPainter::hitTest(label, content, column == m_hoverColumn, pos);
        if (hit.part != m_hit.part || hit.icon != m_hit.icon)
            break;
        const TvPointerInfo info = pointerInfo(event, label);
        if (hit.part == TvCellPart::icon && content.icons.at(hit.icon).onTap) {
            content.icons.at(hit.icon).onTap(info);
        } else if (hit.part == TvCellPart::check) {
            // A tristate box goes empty -> ticked -> mixed -> empty; only "ticked" selects all.
            const bool value = content.checkTristate ? content.check == Qt::Unchecked : content.check != Qt::Checked;
            content.onCheckChanged(value, event->modifiers());
        } else if (hit.part == TvCellPart::body && content.onTap) {
            content.onTap(info);
        }
        break;
    }
    case Drag::none:
        break;
    }
    if (!alive)
        return;
    // Repainting and recomputing hover restores the cursor that the reorder drag replaced.
    viewport()->update();
    updateHover(pos);
}

void TvItemsHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double-click is handled as another press, so it acts like a further
    // single click.
    mousePressEvent(event);
}

void TvItemsHeaderView::leaveEvent(QEvent *event)
{
    if (m_hoverColumn >= 0) {
        m_hoverColumn = m_hoverIcon = -1;
        viewport()->update();
    }
    QHeaderView::leaveEvent(event);
}

void TvItemsHeaderView::wheelEvent(QWheelEvent *event)
{
    // The header scrolls sideways with the body; a plain wheel turn scrolls sideways here too.
    const QPoint angle = event->angleDelta();
    // A horizontal delta is used when present; otherwise the vertical wheel scrolls sideways.
    const int delta = angle.x() != 0 ? angle.x() : angle.y();
    if (delta == 0)
        return;
    QScrollBar *bar = m_grid->horizontalBar();
    // One notch (120 units) scrolls by the system's wheel lines times the bar's single step. With
    // 3 lines and a step of 20 that is 60 px, and turning the wheel forward moves left.
    const int steps = qRound(delta / 120.0 * QApplication::wheelScrollLines() * qMax(1, bar->singleStep()));
    bar->setValue(bar->value() - steps);
    event->accept();
}

void TvItemsHeaderView::updateHover(const QPoint &pos)
{
    const int column = logicalIndexAt(pos.x());
    int icon = -1;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The cursor shows what a press would do: split on a handle, a hand on an icon, check box or
    // tappable label, and the move cursor where dragging would reorder.
    if (column >= 0 && pos.y() < qRound(m_grid->headerHeight())) {
        if (handleRect(column).contains(pos)) {
            cursor = Qt::SplitHCursor;
        } else {
            const QRect label = labelRect(column);
            const TvCellContent content = m_grid->headerContent(column);
            const TvCellHit hit = TvCellPainter::hitTest(label, content, true, pos);
            if (hit.part == TvCellPart::icon) {
                icon = hit.icon;
                cursor = Qt::PointingHandCursor;
            } else if (hit.part == TvCellPart::check || content.onTap) {
                cursor = Qt::PointingHandCursor;
            } else {
                cursor = Qt::SizeAllCursor;
            }
        }
    }
    viewport()->setCursor(cursor);
    // The cursor is set on every move, but a repaint happens only when the hovered column or icon
    // changes.
    if (column != m_hoverColumn || icon != m_hoverIcon) {
        m_hoverColumn = column;
        m_hoverIcon = icon;
        viewport()->update();
    }
}
