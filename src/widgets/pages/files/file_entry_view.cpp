/*
 * Shows a list of OssModelItems as rows or as wrapped tiles. The model exposes the title, time
 * text and icon names through its roles, and the delegate paints each entry in the mode it is
 * given. The view turns a double-click or context menu on an entry into a signal that carries the
 * row. setGrid() keeps the view and delegate in the same mode.
 */
#include "pages/files/file_entry_view.h"

#include "shell/app_fonts.h"
#include "ui/app_images.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

const QColor hoverGrey(245, 245, 246);
const QColor titleColor(0x33, 0x33, 0x33);
const QColor timeColor(0x99, 0x99, 0x99);

} // namespace

void FileEntryModel::setItems(QList<OssModelItems> items)
{
    beginResetModel();
    m_items = std::move(items);
    // Time texts are formatted once per reset and kept index-aligned with m_items, so painting
    // never formats them.
    m_timeTexts.clear();
    m_timeTexts.reserve(m_items.size());
    for (const OssModelItems &item : std::as_const(m_items))
        m_timeTexts.append(item.modifyTimeText());
    endResetModel();
}

int FileEntryModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FileEntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const OssModelItems &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Both display and tooltip give the title, or an empty string when it is missing.
        return item.title.value_or(QString());
    case TimeTextRole:
        return m_timeTexts.at(index.row());
    case IconNameRole:
        return listIconName(item);
    case GridIconNameRole:
        return gridIconName(item);
    default:
        return {};
    }
}

QString FileEntryModel::listIconName(const OssModelItems &item)
{
    // The folder flag wins. The zip and text icons need is_file set and an exact, case-sensitive
    // suffix with its dot, so ".ZIP" gets the generic icon.
    if (item.is_folder.value_or(false))
        return QStringLiteral("images/file_folder.svg");
    if (item.is_file.value_or(false) && item.suffix == QStringLiteral(".zip"))
        return QStringLiteral("images/file_zip.svg");
    if (item.is_file.value_or(false) && item.suffix == QStringLiteral(".txt"))
        return QStringLiteral("images/file_text.svg");
    return QStringLiteral("images/file_generic.svg");
}

QString FileEntryModel::gridIconName(const OssModelItems &item)
{
    // Only folders have a separate grid icon; every other entry reuses its list icon.
    return item.is_folder.value_or(false) ? QStringLiteral("images/file_folder_grid.svg") : listIconName(item);
}

QSize FileEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every item has the same size within a mode, which the view's uniform item sizes rely on.
    if (m_grid)
        return {tileWidth, tileHeight};
    return {option.rect.width(), rowHeight};
}

void FileEntryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Saved and restored so the font and pen set here do not carry over to the next item.
    painter->save();
    const QRect r = option.rect;
    const bool hover = option.state & QStyle::State_MouseOver;
    painter->setRenderHint(QPainter::Antialiasing);
    const QString title = index.data(Qt::DisplayRole).toString();
    if (m_grid) {
        // Each tile is inset by half the gap on every side, so neighbouring tiles end up a full
        // gap apart.
        const QRect tile = r.adjusted(tileGap / 2, tileGap / 2, -tileGap / 2, -tileGap / 2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hover ? hoverGrey : QColor(Qt::white));
        painter->drawRoundedRect(tile, 6, 6);
        const QPixmap icon =
            AppImages::pixmap(index.data(FileEntryModel::GridIconNameRole).toString(), QSize(gridIcon, gridIcon));
        painter->drawPixmap(tile.center().x() - gridIcon / 2, tile.top() + 12, icon);
        painter->setFont(AppFonts::uiFont(13));
        painter->setPen(titleColor);
        const QRect text(tile.left() + 6, tile.top() + 12 + gridIcon + 6, tile.width() - 12, 20);
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    } else {
        painter->fillRect(r, hover ? hoverGrey : QColor(Qt::white));
        const QPixmap icon =
            AppImages::pixmap(index.data(FileEntryModel::IconNameRole).toString(), QSize(listIcon, listIcon));
        painter->drawPixmap(r.left() + 12, r.center().y() - listIcon / 2 + 1, icon);
        painter->setFont(AppFonts::uiFont(12));
        const QString time = index.data(FileEntryModel::TimeTextRole).toString();
        // The time column's width is measured on a fixed sample pattern plus 8, so it is the same
        // on every row whatever the time text.
        const int timeWidth = painter->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00.000")) + 8;
        painter->setPen(timeColor);
        const QRect timeRect(r.right() - 16 - timeWidth, r.top(), timeWidth, r.height());
        painter->drawText(timeRect, Qt::AlignRight | Qt::AlignVCenter, time);
        painter->setFont(AppFonts::uiFont(14));
        painter->setPen(titleColor);
        // The title starts at left + 12 + icon + 12. Subtracting 40 (12 + 12 + 16) from the width
        // makes it end 16 px before the time column.
        const QRect text(r.left() + 12 + listIcon + 12, r.top(), timeRect.left() - r.left() - listIcon - 40,
                         r.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    }
    painter->restore();
}

FileEntryView::FileEntryView(QWidget *parent)
    : QListView(parent), m_model(new FileEntryModel(this)), m_delegate(new FileEntryDelegate(this))
{
    setObjectName(QStringLiteral("fileEntryView"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setMouseTracking(true);
    // Hover on the viewport, together with mouse tracking, is what lets State_MouseOver reach the
    // delegate.
    viewport()->setAttribute(Qt::WA_Hover);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setStyleSheet(QStringLiteral("QListView { background: white; border: none; }"));
    // Applies list mode to both the view and the delegate.
    setGrid(false);
}

void FileEntryView::setGrid(bool grid)
{
    m_grid = grid;
    m_delegate->setGrid(grid);
    if (grid) {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setMovement(QListView::Static);
        // The grid cell equals the tile size, so the only spacing comes from the delegate's inset.
        setGridSize(QSize(FileEntryDelegate::tileWidth, FileEntryDelegate::tileHeight));
        setSpacing(0);
    } else {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
        setSpacing(0);
    }
    // Forces a fresh layout, since the items' size hint has just changed.
    doItemsLayout();
}

void FileEntryView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left double-click on an entry emits the signal. The base handler is not called.
    if (index.isValid() && event->button() == Qt::LeftButton)
        Q_EMIT entryActivated(index.row());
    event->accept();
}

void FileEntryView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        Q_EMIT entryMenuRequested(index.row(), event->globalPos());
    // Accepted even over empty space, so the event does not go on to the parent.
    event->accept();
}
