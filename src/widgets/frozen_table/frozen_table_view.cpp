/*
 * Shows one table as two panes side by side: a fixed pane for the frozen column, and a pane for
 * the scrollable columns inside a QScrollArea held by a horizontal scrollbar. The view shares
 * FrozenTableData, metrics and style with its page. relayout recomputes the whole
 * FrozenTableLayout, while refresh only rebuilds column offsets and places the editor again. Panes
 * read that layout to paint, find the item under the pointer, start edits and drag headers. A
 * press on an editable item sets data.editing and seeds the controllers; syncEditor then lays one
 * QLineEdit over that item, whose typed text flows back into textControllers, and pointer leave or
 * focus loss is reported as editLeft.
 */
#include "frozen_table/frozen_table_view.h"

#include "app/app_color.h"
#include "ui/app_images.h"
#include "widgets/app_srollbar.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr qreal cellPaddingY = 8;
constexpr qreal itemMargin = 2;
constexpr qreal copyMargin = 4;
constexpr qreal editorInset = 8;
constexpr int deleteIconSize = 16;
constexpr QRgb deleteHoverColor = 0xFFE81123;

QFont fontOf(int pixelSize, int weight)
{
    // Starts from the application font, so only the pixel size and weight differ from it.
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Leave and focus loss of the text box, reported to the table.
class EditorLeaveFilter : public QObject
{
public:
    EditorLeaveFilter(QObject *parent, std::function<void()> onLeave, std::function<void(Qt::FocusReason)> onFocusOut)
        : QObject(parent), m_onLeave(std::move(onLeave)), m_onFocusOut(std::move(onFocusOut))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Leave)
            m_onLeave();
        else if (event->type() == QEvent::FocusOut)
            m_onFocusOut(static_cast<QFocusEvent *>(event)->reason());
        // The callbacks only observe: the base result is returned, so the text box still receives
        // both events.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onLeave;
    std::function<void(Qt::FocusReason)> m_onFocusOut;
};

} // namespace

// ---- style ----

void FrozenTableCellStyle::drawText(QPainter &painter, const QRectF &area, const QString &text, int pixelSize,
                                    int weight, const QColor &color)
{
    const QFont font = fontOf(pixelSize, weight);
    painter.setFont(font);
    painter.setPen(color);
    // The width is clamped at 0 because a narrow area shrunk by the callers' insets may turn
    // negative.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, qMax<qreal>(area.width(), 0));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void FrozenTableCellStyle::paintItem(QPainter &painter, const QRectF &area, const Item &, const QString &text) const
{
    drawText(painter, area, text, 14, 400, QColor::fromRgba(dark));
}

QColor FrozenTableCellStyle::headerColor(const QString &, bool editable) const
{
    return editable ? AppColor::main() : QColor::fromRgba(grey);
}

// ---- view ----

FrozenTableView::FrozenTableView(FrozenTableData *data, const FrozenTableMetrics *metrics,
                                 const FrozenTableCellStyle *style, QWidget *parent)
    : QWidget(parent), m_data(data), m_metrics(metrics), m_style(style)
{
    setObjectName(QStringLiteral("frozenTable"));
    m_frozen = new FrozenTablePane(this, true);
    m_frozen->setObjectName(QStringLiteral("frozenPane"));
    m_scrolled = new FrozenTablePane(this, false);
    m_scrolled->setObjectName(QStringLiteral("scrolledPane"));
    m_area = new QScrollArea;
    m_area->setObjectName(QStringLiteral("scrolledArea"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(false);
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_area->setWidget(m_scrolled);
    m_bar = new AppSrollbar(m_area, Qt::Horizontal);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_frozen, 0, Qt::AlignTop);
    row->addWidget(m_bar, 1, Qt::AlignTop);
    // By default every row reports the id "0".
    m_rowId = [](int) { return QStringLiteral("0"); };
    // Laying out once in the constructor gives both panes and the area their fixed sizes from the
    // start.
    relayout();
}

FrozenTableView::~FrozenTableView() = default;

QScrollBar *FrozenTableView::horizontalBar() const
{
    return m_bar->controller();
}

QLineEdit *FrozenTableView::editor() const
{
    // A box that exists but is hidden reports as null, so callers only ever see the active editor.
    return m_editor && m_editor->isVisible() ? m_editor.data() : nullptr;
}

int FrozenTableView::frozenWidth() const
{
    return int(std::ceil(m_layout.frozenWidth));
}

int FrozenTableView::totalHeight() const
{
    // The sideways bar floats over the last row's bottom padding; without rows it stands below the
    // headers.
    const int bar = m_data->rows.isEmpty() ? AlwaysVisibleScrollBar::thickness : 0;
    return int(std::ceil(m_layout.height())) + bar;
}

void FrozenTableView::relayout(qreal minBlockWidth)
{
    // A full measurement of the table. Sizes are rounded up so that fractional widths are not cut
    // off. refresh then rebuilds the offsets and places the editor.
    m_layout = FrozenTableLayout::compute(*m_data, *m_metrics, minBlockWidth);
    const int height = int(std::ceil(m_layout.height()));
    m_frozen->setFixedSize(frozenWidth(), height);
    m_scrolled->setFixedSize(int(std::ceil(m_layout.blockWidth)), height);
    m_area->setFixedHeight(totalHeight());
    setFixedHeight(totalHeight());
    refresh();
}

void FrozenTableView::refresh()
{
    // A drag or a language change may have reordered the columns: their offsets follow without
    // measuring anything.
    m_layout.columnX.clear();
    m_layout.scrolledWidths.clear();
    qreal x = 0;
    for (const QString &label : std::as_const(m_data->scrollableColumns)) {
        const qreal w = m_layout.widths.value(label, FrozenTableMetrics::missingColumnWidth);
        m_layout.columnX.append(x);
        m_layout.scrolledWidths.append(w);
        x += w;
    }
    m_layout.columnX.append(x);
    // The editor is placed after the offsets are rebuilt, because its rectangle comes from columnX
    // through itemRect.
    syncEditor();
    m_frozen->update();
    m_scrolled->update();
}

FrozenTablePane *FrozenTableView::paneOf(const QString &column) const
{
    // The frozen column is checked first. A column in neither list gives null, which makes
    // itemRect return an empty rectangle.
    if (column == m_data->frozenColumn)
        return m_frozen;
    return m_data->scrollableColumns.contains(column) ? m_scrolled : nullptr;
}

QRectF FrozenTableView::itemRect(int row, const QString &column, int item) const
{
    FrozenTablePane *pane = paneOf(column);
    if (!pane)
        return {};
    const QList<QRectF> boxes = pane->itemBoxes(row, column);
    return item >= 0 && item < boxes.size() ? boxes.at(item) : QRectF();
}

QPixmap FrozenTableView::copyIcon(int size) const
{
    const QColor main = AppColor::main();
    // The tinted icon is cached and built again only when the theme's main colour or the requested
    // size changes.
    if (m_copyIcon.isNull() || m_copyIconColor != main.rgba() || m_copyIcon.width() != size) {
        m_copyIcon = AppImages::tinted(QStringLiteral("images/copy_icon.png"), QSize(size, size), main);
        m_copyIconColor = main.rgba();
    }
    return m_copyIcon;
}

QPixmap FrozenTableView::deleteIcon(bool hovered) const
{
    const QColor main = AppColor::main();
    // Both variants are built together, and only when the main colour changes; their size is
    // always deleteIconSize.
    if (m_deleteIcons[0].isNull() || m_deleteIconColor != main.rgba()) {
        const QString image = QStringLiteral("images/icon_pool_delete_red.png");
        const QSize size(deleteIconSize, deleteIconSize);
        m_deleteIcons[0] = AppImages::tinted(image, size, main);
        m_deleteIcons[1] = AppImages::tinted(image, size, QColor::fromRgba(deleteHoverColor));
        m_deleteIconColor = main.rgba();
    }
    return m_deleteIcons[hovered ? 1 : 0];
}

void FrozenTableView::syncEditor()
{
    // The flag is held for the whole call, so focus losses caused by hiding, reparenting or moving
    // the box never emit editLeft. The rollback restores the flag on every return path.
    const QScopedValueRollback syncing(m_syncingEditor, true);
    const std::optional<EditMark> &mark = m_data->editing;
    FrozenTablePane *pane = mark ? paneOf(mark->column) : nullptr;
    // With no edit, with text editing off, or with a column in neither pane, the box hides and
    // forgets its key and edit, so the next edit loads its text afresh.
    if (!mark || !m_data->textEditing || !pane) {
        if (m_editor) {
            m_editor->hide();
            m_editorKey.clear();
            m_editorEdit.clear();
        }
        return;
    }
    const QRectF box = itemRect(mark->row, mark->column, mark->item);
    // An item index with no box hides the editor but keeps its key, so the same edit resumes its
    // text if the box returns.
    if (box.isEmpty()) {
        if (m_editor)
            m_editor->hide();
        return;
    }
    if (!m_editor) {
        m_editor = new QLineEdit;
        m_editor->setObjectName(QStringLiteral("frozenTableEditor"));
        m_editor->setFrame(false);
        m_editor->installEventFilter(new EditorLeaveFilter(
            m_editor, [this] { onEditorLeft(); }, [this](Qt::FocusReason reason) { onEditorFocusLost(reason); }));
        // textEdited fires for user typing, not for setText, so only typed text is stored under
        // the current key.
        connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (!m_editorKey.isEmpty())
                m_data->textControllers.insert(m_editorKey, text);
        });
    }
    m_editor->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: #333333; border: 1px solid %1;"
                                           " border-radius: 4px; padding: 5px 6px 6px 10px; font-size: 14px;"
                                           " selection-background-color: %1; }")
                                .arg(AppColor::main().name()));
    // Parented to the pane holding the column, so the item box works directly as the box's
    // geometry in pane coordinates.
    if (m_editor->parentWidget() != pane) {
        m_editor->setParent(pane);
    }
    const QString key = FrozenTableData::controllerKey(mark->row, mark->column, mark->item);
    // The edit is identified by record id, column and item rather than by row index.
    const QString edit =
        mark->rowId + QLatin1Char('\n') + mark->column + QLatin1Char('\n') + QString::number(mark->item);
    // After rebindEdit moves the edit to another row, the key changes while the edit stays the
    // same, so the text and cursor survive.
    if (key != m_editorKey) {
        m_editorKey = key;
        if (edit != m_editorEdit) {
            m_editorEdit = edit;
            // The validator and hints are reset before m_editorSetup, so settings for one column
            // do not carry over to the next.
            m_editor->setValidator(nullptr);
            m_editor->setInputMethodHints(Qt::ImhNone);
            // Read by the title of the edited column.
            m_editor->setAccessibleName(mark->column);
            if (m_editorSetup)
                m_editorSetup(m_editor, mark->column);
            m_editor->setText(m_data->textControllers.value(key));
            // Typing replaces the shown value; an arrow key first keeps it to edit in place.
            m_editor->selectAll();
        }
        // Otherwise a reload moved the same edit to another row: the box keeps its text and cursor.
    }
    // The box sits 8 inside each horizontal side of the item box.
    m_editor->setGeometry(box.adjusted(editorInset, 0, -editorInset, 0).toAlignedRect());
    m_editor->show();
    m_editor->raise();
    // Focus is set on every sync, so a refresh after a drag or reload hands the focus back to the
    // box.
    m_editor->setFocus(Qt::OtherFocusReason);
}

void FrozenTableView::onEditorLeft()
{
    if (m_editor && m_editor->isVisible())
        reportLeave();
}

void FrozenTableView::onEditorFocusLost(Qt::FocusReason reason)
{
    // The window losing its activation or a pop-up opening keeps the focus in the box.
    if (!m_endEditOnFocusLoss || m_syncingEditor || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason)
        return;
    const std::optional<EditMark> mark = m_data->editing;
    // Only a visible box that is bound to a key counts as leaving the edit.
    if (!mark || !m_editor || !m_editor->isVisible() || m_editorKey.isEmpty())
        return;
    // Clearing the pointer flag keeps a following pointer leave from emitting editLeft a second
    // time.
    m_pointerInEdited = false;
    Q_EMIT editLeft(mark->row, mark->column, mark->rowId);
}

void FrozenTableView::reportLeave()
{
    const std::optional<EditMark> mark = m_data->editing;
    // m_pointerInEdited is set when an edit starts in mousePressEvent and cleared on the first
    // report, so a leave is reported once per edit.
    if (!mark || !m_pointerInEdited)
        return;
    m_pointerInEdited = false;
    Q_EMIT editLeft(mark->row, mark->column, mark->rowId);
}

// ---- pane ----

FrozenTablePane::FrozenTablePane(FrozenTableView *view, bool frozen) : m_view(view), m_frozenSide(frozen)
{
    setMouseTracking(true);
    // Opaque painting holds, because paintEvent fills its whole exposed rectangle with white
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QStringList FrozenTablePane::columns() const
{
    // The frozen pane always has just the one frozen column.
    return m_frozenSide ? QStringList{m_view->m_data->frozenColumn} : m_view->m_data->scrollableColumns;
}

std::pair<qreal, qreal> FrozenTablePane::columnSpan(const QString &column) const
{
    const FrozenTableLayout &layout = m_view->m_layout;
    // In the frozen pane the column spans from 0 to the frozen width; any other column has zero
    // width there.
    if (m_frozenSide)
        return column == m_view->m_data->frozenColumn ? std::pair(0.0, layout.frozenWidth) : std::pair(0.0, 0.0);
    const qsizetype j = m_view->m_data->scrollableColumns.indexOf(column);
    // Guards against offsets that are shorter than the column list; refresh rebuilds them after
    // every reorder.
    if (j < 0 || j >= layout.scrolledWidths.size())
        return {0, 0};
    return {layout.columnX.at(j), layout.scrolledWidths.at(j)};
}

QRectF FrozenTablePane::headerRect(const QString &column) const
{
    const auto [x, w] = columnSpan(column);
    return w > 0 ? QRectF(x, 0, w, FrozenTableMetrics::headerHeight) : QRectF();
}

QList<QRectF> FrozenTablePane::itemBoxes(int row, const QString &column) const
{
    const FrozenTableLayout &layout = m_view->m_layout;
    const FrozenTableData &data = *m_view->m_data;
    if (row < 0 || row >= layout.rowHeights.size() || row >= data.rows.size())
        return {};
    const auto [x, w] = columnSpan(column);
    if (w <= 0)
        return {};
    const QList<qreal> heights = layout.itemHeights(data, row, column);
    // Content starts below the header, the row top and 8 of padding. The inner height is the whole
    // row box less 8 at top and bottom.
    const qreal top = FrozenTableMetrics::headerHeight + layout.rowTops.at(row) + cellPaddingY;
    const qreal inner = layout.rowHeights.at(row) + FrozenTableMetrics::rowPadding - 2 * cellPaddingY;
    qreal y = top;
    if (heights.size() == 1)
        y = top + (inner - (heights.first() + 2 * itemMargin)) / 2;
    QList<QRectF> boxes;
    boxes.reserve(heights.size());
    for (qreal h : heights) {
        boxes.append(QRectF(x, y + itemMargin, w, h));
        y += h + 2 * itemMargin;
    }
    return boxes;
}

QRectF FrozenTablePane::copyRect(const QRectF &itemBox) const
{
    const qreal size = m_view->m_style->copyIconSize();
    // The icon sits 4 from the item's right edge, centred vertically.
    return QRectF(itemBox.right() - copyMargin - size, itemBox.center().y() - size / 2, size, size);
}

QRectF FrozenTablePane::actionRect(int row) const
{
    const FrozenTableLayout &layout = m_view->m_layout;
    const FrozenTableData &data = *m_view->m_data;
    // The action column exists only in the scrolled pane, right after the last scrolled column,
    // and spans the full row box including padding.
    if (m_frozenSide || data.actionWidth <= 0 || row < 0 || row >= layout.rowHeights.size() || layout.columnX.isEmpty())
        return {};
    return QRectF(layout.columnX.last(), FrozenTableMetrics::headerHeight + layout.rowTops.at(row), data.actionWidth,
                  layout.rowHeights.at(row) + FrozenTableMetrics::rowPadding);
}

FrozenTablePane::Hit FrozenTablePane::itemAt(const QPointF &pos) const
{
    const FrozenTableLayout &layout = m_view->m_layout;
    // The row comes from y below the header, then the first column whose span holds x. A point in
    // the gaps between item boxes hits nothing.
    const int row = layout.rowAt(pos.y() - FrozenTableMetrics::headerHeight);
    if (row < 0)
        return {};
    for (const QString &column : columns()) {
        const auto [x, w] = columnSpan(column);
        if (pos.x() < x || pos.x() >= x + w)
            continue;
        const QList<QRectF> boxes = itemBoxes(row, column);
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes.at(i).contains(pos))
                return {row, column, i, boxes.at(i)};
        }
        return {};
    }
    return {};
}

void FrozenTablePane::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    const FrozenTableLayout &layout = m_view->m_layout;
    // The header is painted only when the exposed area reaches into it.
    if (event->rect().top() < FrozenTableMetrics::headerHeight)
        paintHeader(painter);
    // Only the rows the exposed area touches.
    const qreal top = event->rect().top() - FrozenTableMetrics::headerHeight;
    const qreal bottom = event->rect().bottom() + 1 - FrozenTableMetrics::headerHeight;
    // When rowAt fails, an area starting above the rows begins at row 0, and one past the end
    // begins at the row count, so no row is painted.
    int first = layout.rowAt(std::max<qreal>(top, 0));
    if (first < 0)
        first = top < 0 ? 0 : int(layout.rowHeights.size());
    // Stops at the first row whose top is at or past the bottom of the exposed area.
    for (int row = first; row < layout.rowHeights.size() && layout.rowTops.at(row) < bottom; ++row)
        paintRow(painter, row);
    if (m_frozenSide) {
        // A one-pixel divider on the frozen pane's right edge separates it from the scrolled
        // block.
        painter.fillRect(QRectF(width() - 1, 0, 1, height()), QColor::fromRgba(FrozenTableCellStyle::line));
    }
}

void FrozenTablePane::paintHeader(QPainter &painter)
{
    const FrozenTableData &data = *m_view->m_data;
    const FrozenTableCellStyle &style = *m_view->m_style;
    const QColor line = QColor::fromRgba(FrozenTableCellStyle::line);
    if (m_frozenSide) {
        const QRectF rect(0, 0, width(), FrozenTableMetrics::headerHeight);
        FrozenTableCellStyle::drawText(painter, rect.adjusted(4, 0, -4, 0), data.frozenColumn, 14, 400,
                                       style.frozenHeaderColor());
        return;
    }
    const QStringList &columns = data.scrollableColumns;
    for (qsizetype j = 0; j < columns.size(); ++j) {
        const QRectF rect = headerRect(columns.at(j));
        // A column with no width yet, such as one whose offsets are stale, gets no header.
        if (rect.isEmpty())
            continue;
        const bool dragged = data.isDraggingColumn && data.draggingColumn == columns.at(j);
        if (dragged) {
            painter.fillRect(rect, AppColor::main());
            // A drag handle: three short bars at the right edge.
            const qreal hx = rect.right() - 4 - 16;
            const qreal hy = rect.center().y() - 8;
            for (int i = 0; i < 3; ++i)
                painter.fillRect(QRectF(hx + 2, hy + 4 + i * 4, 12, 1.5), QColor(0xFF323130));
        }
        FrozenTableCellStyle::drawText(painter, rect.adjusted(8, 0, -8, 0), columns.at(j), 14, 400,
                                       style.headerColor(columns.at(j), data.editableColumns.contains(columns.at(j))));
        // Dividers go only between scrolled columns; the action header draws its own at its right
        // edge.
        if (j + 1 < columns.size())
            painter.fillRect(QRectF(rect.right() - 1, 0, 2, 60), line);
    }
    // The action header sits right after the last scrolled column, at the same offset actionRect
    // uses.
    if (data.actionWidth > 0 && !m_view->m_layout.columnX.isEmpty()) {
        const QRectF rect(m_view->m_layout.columnX.last(), 0, data.actionWidth, FrozenTableMetrics::headerHeight);
        FrozenTableCellStyle::drawText(painter, rect.adjusted(8, 0, -8, 0), data.actionLabel, 14, 400,
                                       QColor::fromRgba(FrozenTableCellStyle::grey));
        painter.fillRect(QRectF(rect.right() - 1, 0, 1, rect.height()), line);
    }
}

void FrozenTablePane::paintRow(QPainter &painter, int row)
{
    const FrozenTableLayout &layout = m_view->m_layout;
    const qreal top = FrozenTableMetrics::headerHeight + layout.rowTops.at(row);
    const qreal height = layout.rowHeights.at(row) + FrozenTableMetrics::rowPadding;
    const QColor line = QColor::fromRgba(FrozenTableCellStyle::line);
    // Each row draws the line along its own top.
    painter.fillRect(QRectF(0, top, width(), 1), line);
    for (const QString &column : columns()) {
        const auto [x, w] = columnSpan(column);
        if (w > 0)
            paintCell(painter, row, column, QRectF(x, top, w, height));
    }
    if (const QRectF action = actionRect(row); !action.isEmpty()) {
        // The hover variant is chosen when the pointer is over this row's action box.
        const QPixmap icon = m_view->deleteIcon(m_actionHover == row);
        const QSizeF size = icon.deviceIndependentSize();
        painter.drawPixmap(QPointF(action.center().x() - size.width() / 2, action.center().y() - size.height() / 2),
                           icon);
    }
}

void FrozenTablePane::paintCell(QPainter &painter, int row, const QString &column, const QRectF &)
{
    const FrozenTableData &data = *m_view->m_data;
    const QStringList texts = data.cellItems(row, column);
    const QList<QRectF> boxes = itemBoxes(row, column);
    const std::optional<EditMark> &mark = data.editing;
    // Stops at the shorter of boxes and texts, since the two can differ when the data changed
    // after the last layout.
    for (int i = 0; i < boxes.size() && i < texts.size(); ++i) {
        const QRectF &box = boxes.at(i);
        // Only the scrolled pane stripes odd items.
        if (!m_frozenSide && i % 2 == 1)
            painter.fillRect(box, QColor::fromRgba(FrozenTableCellStyle::stripe));
        // The edited item is skipped only while a text box covers it; without one it is painted,
        // and the style is told it is edited.
        const bool edited = mark && mark->row == row && mark->column == column && mark->item == i;
        if (edited && data.textEditing)
            continue; // the text box stands here
        const bool hovered = m_hover.row == row && m_hover.column == column && m_hover.item == i;
        QRectF area = box;
        // Only a hovered, non-empty item gets the copy icon, and its text area ends 4 before the
        // icon.
        if (hovered && !texts.at(i).isEmpty()) {
            const QRectF copy = copyRect(box);
            area.setRight(copy.left() - copyMargin);
            painter.drawPixmap(copy.topLeft(), m_view->copyIcon(int(copy.width())));
        }
        FrozenTableCellStyle::Item item{row, column, i, m_frozenSide, edited};
        m_view->m_style->paintItem(painter, area, item, texts.at(i));
    }
}

void FrozenTablePane::setHover(const Hit &hit)
{
    // The stored box is not compared: the same row, column and item means nothing to repaint.
    if (hit.row == m_hover.row && hit.column == m_hover.column && hit.item == m_hover.item)
        return;
    // Only the two items change: nothing is measured, one item box each is painted again.
    if (m_hover.row >= 0)
        update(m_hover.box.toAlignedRect());
    m_hover = hit;
    if (m_hover.row >= 0)
        update(m_hover.box.toAlignedRect());
}

void FrozenTablePane::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    FrozenTableData &data = *m_view->m_data;
    // Dragging happens only in the scrolled pane, after a header press and with the left button
    // held. It starts once the horizontal distance reaches the platform drag distance.
    if (!m_frozenSide && m_pressPos && (event->buttons() & Qt::LeftButton)) {
        if (!data.isDraggingColumn && std::abs(pos.x() - m_pressPos->x()) >= QApplication::startDragDistance()) {
            data.isDraggingColumn = true;
            data.draggingColumn = m_pressColumn;
            update();
        }
        if (data.isDraggingColumn) {
            // While dragging, hover and action tracking stop.
            dragTo(pos.x());
            return;
        }
    }
    setHover(itemAt(pos));
    int actionRow = m_view->m_layout.rowAt(pos.y() - FrozenTableMetrics::headerHeight);
    // For a row of -1, or in the frozen pane, actionRect is empty, so the pointer counts as over
    // no action.
    if (!actionRect(actionRow).contains(pos))
        actionRow = -1;
    if (actionRow != m_actionHover) {
        // Both the old and the new action boxes are repainted so the icon variant swaps.
        update(actionRect(m_actionHover).toAlignedRect());
        m_actionHover = actionRow;
        update(actionRect(m_actionHover).toAlignedRect());
    }
    // The pointer left the edited item (the text box catches its own leave; the pane sees a move
    // outside the item when the box missed it, or when the item is drawn without one).
    if (data.editing && m_view->m_pointerInEdited &&
        (m_view->paneOf(data.editing->column) != this ||
         !m_view->itemRect(data.editing->row, data.editing->column, data.editing->item).contains(pos)))
        m_view->reportLeave();
}

void FrozenTablePane::leaveEvent(QEvent *)
{
    // Clears the item hover, which repaints the last hovered box.
    setHover({});
    if (m_actionHover >= 0) {
        update(actionRect(m_actionHover).toAlignedRect());
        m_actionHover = -1;
    }
    const FrozenTableData &data = *m_view->m_data;
    // Leaving towards the text box is no leave of the item.
    if (data.editing && !(data.textEditing && m_view->m_editor && m_view->m_editor->underMouse()))
        m_view->reportLeave();
}

void FrozenTablePane::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    FrozenTableData &data = *m_view->m_data;
    // A header press only records where it happened and on which column; mouseMoveEvent decides
    // whether a drag begins.
    if (pos.y() < FrozenTableMetrics::headerHeight) {
        if (m_frozenSide)
            return; // the frozen column stays first
        for (const QString &column : data.scrollableColumns) {
            if (headerRect(column).contains(pos)) {
                m_pressPos = pos;
                m_pressColumn = column;
                break;
            }
        }
        return;
    }
    const int actionRow = m_view->m_layout.rowAt(pos.y() - FrozenTableMetrics::headerHeight);
    if (actionRect(actionRow).contains(pos)) {
        // An action press is handled before any item hit-testing and ends the press.
        Q_EMIT m_view->actionPressed(actionRow, m_view->m_rowId(actionRow));
        return;
    }
    const Hit hit = itemAt(pos);
    if (hit.row < 0)
        return;
    const QStringList texts = data.cellItems(hit.row, hit.column);
    const QString text = texts.value(hit.item);
    // A press on the copy icon of a non-empty item copies it, and no edit starts.
    if (!text.isEmpty() && copyRect(hit.box).contains(pos)) {
        QGuiApplication::clipboard()->setText(text);
        Q_EMIT m_view->copied(text);
        return;
    }
    // The item box in global coordinates, for handlers that place something over the item.
    const QRect global(mapToGlobal(hit.box.topLeft().toPoint()), hit.box.size().toSize());
    // Handlers of itemPressed may delete the view or replace the rows. The QPointer and the row
    // check stop the code from touching a stale table.
    QPointer<FrozenTableView> view(m_view);
    Q_EMIT m_view->itemPressed(hit.row, hit.column, hit.item, global);
    if (!view || !data.rows.value(hit.row).contains(hit.column))
        return; // the press changed the table
    if (!data.editableColumns.contains(hit.column))
        return;
    // Order matters: the mark comes first, then the seeded controllers, then the pointer flag,
    // then refresh, which runs syncEditor and shows the box loaded with the item's text.
    data.editing = EditMark{hit.row, hit.column, hit.item, m_view->m_rowId(hit.row)};
    data.startControllers(hit.row, hit.column);
    m_view->m_pointerInEdited = true;
    m_view->refresh();
    Q_EMIT m_view->itemTapped(hit.row, hit.column, hit.item);
}

void FrozenTablePane::mouseReleaseEvent(QMouseEvent *)
{
    FrozenTableData &data = *m_view->m_data;
    // Release ends the drag; every move was already applied while dragging.
    m_pressPos.reset();
    if (data.isDraggingColumn) {
        data.isDraggingColumn = false;
        data.draggingColumn.clear();
        update();
    }
}

void FrozenTablePane::dragTo(qreal x)
{
    FrozenTableData &data = *m_view->m_data;
    // Each move recomputes the target from the pointer's x in pane coordinates. refresh and
    // columnsMoved run only when the order really changed.
    const int target = FrozenTableDrag::targetIndex(x, data.scrollableColumns, m_view->m_layout.widths);
    if (!FrozenTableDrag::move(data.scrollableColumns, data.draggingColumn, target))
        return;
    m_view->refresh();
    Q_EMIT m_view->columnsMoved();
}
