#include "tv_items_view/tv_items_view_base.h"

#include "app/app_color.h"
#include "app/even/event_bus.h"
#include "app/localization.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/grid_views/tv_items_header_view.h"
#include "tv_items_view/tv_items_view_state.h"
#include "tv_items_view/utils/tv_items_view_delegate.h"
#include "tv_items_view/utils/tv_items_view_model.h"
#include "tv_items_view/utils/tv_items_view_scroll_controller.h"
#include "widgets/app_srollbar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Where the drag auto-scroller finds the body on screen.
void placeAutoScroller(const TvItemsViewBase &grid)
{
    QWidget *viewport = grid.body()->viewport();
    grid.autoScroller()->gridTop = viewport->mapToGlobal(QPoint(0, 0));
    grid.autoScroller()->parentHeight = viewport->height();
}

} // namespace

TvItemsViewBase::TvItemsViewBase(double headerHeight, double rowHeight, const TvItemsViewTextSettings &texts,
                                 QWidget *parent)
    : QWidget(parent), m_headerHeight(headerHeight), m_rowHeight(rowHeight)
{
    setObjectName(QStringLiteral("tvItemsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_model = new TvItemsViewModel(this);
    m_delegate = new TvItemsViewDelegate(this);
    m_body = new TvItemsGridView(this, m_delegate);
    m_body->setModel(m_model);
    m_header = new TvItemsHeaderView(this);
    m_body->setHorizontalHeader(m_header);
    m_body->verticalHeader()->setDefaultSectionSize(qMax(1, qRound(rowHeight)));
    m_body->setVerticalScrollBar(new AlwaysVisibleScrollBar(Qt::Vertical));
    m_body->setHorizontalScrollBar(new AlwaysVisibleScrollBar(Qt::Horizontal));
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_body);

    // The no-data text stands centred in the body while there are no rows.
    m_noData = new QLabel(texts.noDataText, m_body->viewport());
    m_noData->setObjectName(QStringLiteral("tvNoDataText"));
    m_noData->setTextFormat(Qt::PlainText);
    m_noData->setAlignment(Qt::AlignCenter);
    auto *overlay = new QVBoxLayout(m_body->viewport());
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(m_noData);

    m_autoScroller = new TvItemsViewScrollController(this);
    m_autoScroller->vertScrollController = m_body->verticalScrollBar();

    eventBus().on<TavroTableEven>(this, [this](const TavroTableEven &change) { refill(change); });
    connect(&Localization::instance(), &Localization::languageChanged, this, [this] {
        // The texts are the new language's, and so are their lines.
        fitRowsToText(0);
        rebuild();
    });
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, &TvItemsViewBase::rebuild);
}

TvItemsViewBase::~TvItemsViewBase() = default;

void TvItemsViewBase::teardown()
{
    disconnect(&Localization::instance(), nullptr, this, nullptr);
    disconnect(AppColor::notifier(), nullptr, this, nullptr);
    eventBus().cancelAll(this);
    // Each accessible cell a screen reader has read keeps an index of its own into the model, and
    // a model that still has its rows looks each one up as it goes: with thousands read, the body
    // would take seconds to go. Emptied first, the model lets them all go in one pass.
    m_model->clearRows();
    delete m_body;
    m_body = nullptr;
    m_header = nullptr;
    m_noData = nullptr;
}

void TvItemsViewBase::initialise()
{
    applyBackground();
    syncColumns();
    TvRefillResult all;
    all.kind = TvRefillResult::replaced;
    all.newCount = shownRowCount();
    applyRefill(all);
}

void TvItemsViewBase::applyBackground()
{
    QPalette palette = m_body->viewport()->palette();
    palette.setColor(QPalette::Base, m_theme.backgroundColor);
    palette.setColor(QPalette::Window, m_theme.backgroundColor);
    m_body->viewport()->setPalette(palette);
    m_body->setPalette(palette);
}

void TvItemsViewBase::startOver()
{
    // Back to the top-left corner while the old rows still set the ranges: a shorter list must not
    // clamp a bar to its end, which would read as the operator scrolling there.
    verticalBar()->setValue(0);
    horizontalBar()->setValue(0);
    m_body->clearHover();
}

QScrollBar *TvItemsViewBase::verticalBar() const
{
    return m_body->verticalScrollBar();
}

QScrollBar *TvItemsViewBase::horizontalBar() const
{
    return m_body->horizontalScrollBar();
}

void TvItemsViewBase::applyRefill(const TvRefillResult &result)
{
    QScrollBar *v = verticalBar();
    QScrollBar *h = horizontalBar();
    const int vValue = v->value();
    const int hValue = h->value();
    const int oldRows = m_model->rowCount();
    const bool appended = result.kind == TvRefillResult::appended && int(result.newCount) > oldRows;
    QHeaderView *rows = m_body->verticalHeader();
    const int heightBefore = rows->length();
    m_body->setLayoutWithoutRepaint(appended); // the rows already shown stay as they are
    m_model->applyRefill(result);
    fitRowsToText(appended ? oldRows : 0);
    if (result.kind == TvRefillResult::replaced) {
        // A reset must not throw the operator back to the top-left corner.
        m_body->updateGeometry();
        v->setValue(vValue);
        h->setValue(hValue);
    }
    updateNoData();
    if (appended) {
        m_body->layOutNow();
        // Only the new rows are drawn, and only where they are in view (a page appended below a
        // full viewport draws nothing). They stand below every row held, which the heights of all
        // rows tell: asking for a row's place would have Qt's header count up the place of every
        // row held, after every append.
        const QRect viewport = m_body->viewport()->rect();
        const QRect added(0, heightBefore - rows->offset(), viewport.width(), rows->length() - heightBefore);
        if (added.intersects(viewport))
            m_body->viewport()->update(added.intersected(viewport));
        // Of the header only the select-all box can change (from all to some).
        const QLatin1String selectColumn(TvItemsViewState<std::shared_ptr<void>>::selectColumnId);
        for (int i = 0; i < columnCount(); ++i) {
            if (columnIdAt(i) == selectColumn)
                m_header->viewport()->update(m_header->labelRect(i));
        }
        placeAutoScroller(*this);
        return;
    }
    rebuild();
}

void TvItemsViewBase::syncColumns()
{
    const int count = columnCount();
    bool changed = m_model->columnCount() != count;
    m_model->setColumnCount(count);
    for (int i = 0; i < count; ++i) {
        const int width = qMax(0, qRound(columnWidthAt(i)));
        if (m_header->sectionSize(i) != width) {
            m_header->resizeSection(i, width);
            changed = true;
        }
    }
    // Columns as they were (a refill of rows) leave the picture to the refill.
    if (!changed)
        return;
    fitRowsToText(0);
    m_body->refreshGeometries();
    rebuild();
}

void TvItemsViewBase::rebuild()
{
    m_body->viewport()->update();
    m_header->viewport()->update();
    placeAutoScroller(*this);
}

void TvItemsViewBase::fitRowsToText(int fromRow)
{
    if (!m_rowsFitText)
        return;
    QHeaderView *rows = m_body->verticalHeader();
    const int least = qMax(1, qRound(m_rowHeight));
    const int count = qMin(shownRowCount(), m_model->rowCount());
    for (int row = qMax(fromRow, 0); row < count; ++row) {
        int height = least;
        for (int column = 0; column < columnCount(); ++column) {
            const int width = cellBox(QRect(0, 0, qRound(columnWidthAt(column)), least)).width();
            const int text = TvCellPainter::textHeight(width, cellContent(row, column));
            // The row's rule takes its last pixel.
            height = qMax(height, text + 2 * fittedTextMargin + 1);
        }
        if (rows->sectionSize(row) != height)
            rows->resizeSection(row, height);
    }
}

void TvItemsViewBase::updateNoData()
{
    m_noData->setVisible(shownRowCount() == 0);
}

TvViewportLayout TvItemsViewBase::viewportLayout() const
{
    TvViewportLayout out;
    const double h = m_rowHeight;
    const int rows = shownRowCount();
    const double v = verticalBar()->value();
    const double viewportHeight = m_body->viewport()->height();
    double total = 0;
    for (int i = 0; i < columnCount(); ++i)
        total += columnWidthAt(i);
    out.totalWidth = total;
    if (rows == 0)
        return out;
    out.firstRow = qMax(0, int(std::floor(v / h)));
    out.lastRow = qMin(int(std::ceil((v + viewportHeight + cacheExtentBelow) / h)), rows - 1);
    out.verticalRange = qMax(0, int(h * rows - viewportHeight));
    out.horizontalRange = qMax(0, int(total - m_body->viewport()->width()));
    return out;
}

QRect TvItemsViewBase::cellRect(int row, int column) const
{
    return m_body->visualRect(m_model->index(row, column));
}

QRect TvItemsViewBase::headerLabelRect(int column) const
{
    return m_header->labelRect(column);
}

void TvItemsViewBase::paintCell(QPainter &painter, const QRect &rect, int row, int column, bool hovered,
                                int hoveredIcon)
{
    const bool selected = rowSelected(row);
    painter.fillRect(rect, m_theme.backgroundColor);
    if (selected)
        painter.fillRect(rect, m_theme.selectedColor);
    const QRect box = cellBox(rect);
    TvCellPaintState state;
    state.defaultTextColor = selected ? m_theme.selectedTextColor : m_theme.textColor;
    state.hovered = hovered;
    state.hoveredIcon = hoveredIcon;
    state.accent = QApplication::palette().color(QPalette::Highlight);
    // Only the clip is changed for the cell, not saved and restored with the rest of the painter's
    // state: the font stays set from one cell to the next.
    painter.setClipRect(box);
    TvCellPainter::paint(painter, box, cellContent(row, column), state);
    painter.setClipping(false);
    // The row's bottom rule, and its right rule after the last column.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), m_theme.lineColor);
    if (column == columnCount() - 1)
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), m_theme.lineColor);
}

void TvItemsViewBase::tapRow(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || row >= shownRowCount())
        return;
    onRowTapped(row, modifiers);
    selectionChangedByUser();
}

void TvItemsViewBase::selectionChangedByUser()
{
    fireSelectionEvent();
    Q_EMIT selectionChanged();
    rebuild();
}

void TvItemsViewBase::reorderColumns(int oldIndex, int newIndexBeforeRemoval)
{
    int n = newIndexBeforeRemoval;
    if (oldIndex < n)
        n -= 1;
    const bool moved = moveColumn(oldIndex, n);
    invalidateColumnEdges();
    if (moved) {
        syncColumns();
        Q_EMIT columnsReordered(oldIndex, n);
    }
    rebuild();
}

void TvItemsViewBase::resizeColumnBy(int column, double dx)
{
    if (column < 0 || column >= columnCount())
        return;
    const double width = columnResizeWidth(column) + dx;
    setColumnResizeWidth(column, width, width > minResizeWidth);
    const int section = qRound(columnWidthAt(column));
    if (m_header->sectionSize(column) != section) {
        m_header->resizeSection(column, section);
        m_body->refreshGeometries();
    }
    rebuild();
}

void TvItemsViewBase::endResize(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    invalidateColumnEdges();
    setColumnResizeWidth(column, columnWidthAt(column), true);
    fitRowsToText(0);
    rebuild();
}
