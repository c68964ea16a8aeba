/*
 * Shows the shared transfer list in a list view that is repainted in batches. TransferListModel
 * reads records straight from TransfersProvider but exposes only m_shownRows of them; each
 * rowChanged report marks a row in m_dirty and starts a 16 ms single-shot timer, and flush() then
 * inserts any newly appended rows and emits dataChanged for the marked ones. data() turns each
 * record into display roles, and TransferRowDelegate paints them as name, date and a percent label
 * over a progress bar. TransferListPage lays out a header whose fixed widths match the delegate's
 * columns, above the list view.
 */
#include "pages/files/transfer_list_page.h"

#include "provider/transfers_provider.h"
#include "shell/app_fonts.h"
#include "ui/app_images.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The batching window: reports that arrive within 16 ms of the first one are announced together.
constexpr int frameMs = 16;
const QColor lineColor = QColor::fromRgba(0xFFEEEBE9);
const QColor trackColor = QColor::fromRgba(0xFFEBEBEB);
const QColor barColor(0x1D, 0x93, 0xFF);

} // namespace

// m_shownRows starts at the provider's current size, so records held before the model exists
// appear without an insert signal.
TransferListModel::TransferListModel(TransfersProvider &transfers, QObject *parent)
    : QAbstractListModel(parent), m_transfers(transfers), m_shownRows(int(transfers.transfers().size())),
      m_frame(new QTimer(this))
{
    // Single-shot together with the isActive check below: a steady stream of reports does not push
    // the flush back, it still fires 16 ms after the first.
    m_frame->setSingleShot(true);
    m_frame->setInterval(frameMs);
    connect(m_frame, &QTimer::timeout, this, &TransferListModel::flush);
    connect(&transfers, &TransfersProvider::rowChanged, this, [this](int row, bool appended) {
        // Appended rows are not marked; flush finds them by comparing the provider's size with
        // m_shownRows.
        if (!appended)
            m_dirty.insert(row);
        if (!m_frame->isActive())
            m_frame->start();
    });
}

void TransferListModel::flush()
{
    // Stopping the timer lets a direct call to flush cancel the pending one, so no second, empty
    // flush follows.
    m_frame->stop();
    const int held = int(m_transfers.transfers().size());
    if (held > m_shownRows) {
        // m_shownRows must change between begin and end so views see the new count. Example: 3
        // rows shown, 5 held, so rows 3 to 4 are inserted and m_shownRows becomes 5.
        beginInsertRows({}, m_shownRows, held - 1);
        m_shownRows = held;
        endInsertRows();
    }
    for (const int row : std::as_const(m_dirty)) {
        // Marked rows the view has not been told about are skipped.
        if (row < m_shownRows)
            Q_EMIT dataChanged(index(row), index(row));
    }
    m_dirty.clear();
}

int TransferListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

QVariant TransferListModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_shownRows return nothing, even if the provider already holds them.
    if (!index.isValid() || index.row() >= m_shownRows)
        return {};
    const TransfersModel &record = m_transfers.transfers().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return record.dst;
    case DateRole:
        return getDate(record.time);
    case PercentRole:
        return percent(record.count, record.total, record.done);
    case FractionRole:
        // Clamped to 0..1, so a count of 150 of 100 gives 1.0. A total of 0 gives 1.0 when done
        // and 0.0 otherwise.
        return record.total > 0 ? std::clamp(double(record.count) / double(record.total), 0.0, 1.0)
                                : (record.done ? 1.0 : 0.0);
    case IconNameRole:
        return fileIconName(record.extension);
    default:
        return {};
    }
}

QString TransferListModel::getDate(qint64 msSinceEpoch)
{
    // Converted in local time. Month and day are not zero-padded, so 5 March 2024 gives 2024-3-5.
    const QDate date = QDateTime::fromMSecsSinceEpoch(msSinceEpoch).date();
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

int TransferListModel::percent(qint64 count, qint64 total, bool done)
{
    if (total <= 0)
        return done ? 100 : 0;
    // Rounded to the nearest whole percent: 1 of 3 gives 33, 2 of 3 gives 67.
    return int(std::lround(double(count) / double(total) * 100.0));
}

QString TransferListModel::fileIconName(const QString &extension)
{
    // Matched exactly, including the leading dot and case. An empty extension gets the folder
    // icon.
    if (extension.isEmpty())
        return QStringLiteral("images/file_folder.svg");
    if (extension == QLatin1String(".zip"))
        return QStringLiteral("images/file_zip.svg");
    if (extension == QLatin1String(".txt"))
        return QStringLiteral("images/file_text.svg");
    return QStringLiteral("images/file_generic.svg");
}

QSize TransferRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row is 52 px high and as wide as the view, which is what allows uniform item sizes on
    // the list.
    return {option.rect.width(), rowHeight};
}

void TransferRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    painter->fillRect(r, Qt::white);
    // Columns are cut from the right. With a rect from x 0 to 799, the state column starts at 700,
    // the date column at 520, and the name column takes 0 to 519.
    const QRect state(r.right() - stateWidth + 1, r.top(), stateWidth, r.height());
    const QRect date(state.left() - dateWidth, r.top(), dateWidth, r.height());
    const QRect name(r.left(), r.top(), date.left() - r.left(), r.height());

    const QPixmap icon =
        AppImages::pixmap(index.data(TransferListModel::IconNameRole).toString(), QSize(iconSize, iconSize));
    // The icon sits 10 px in from the left edge, vertically centred and 1 px lower.
    painter->drawPixmap(name.left() + 10, name.center().y() - iconSize / 2 + 1, icon);
    painter->setFont(AppFonts::uiFont(14));
    painter->setPen(QColor(0x33, 0x33, 0x33));
    const int textLeft = name.left() + 10 + iconSize + 10;
    // The name is at most 400 px wide and is elided at the right when longer.
    const int textWidth = std::min(400, name.right() - textLeft - 10);
    painter->drawText(QRect(textLeft, r.top(), textWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textWidth));

    painter->setFont(AppFonts::uiFont(12));
    painter->setPen(QColor(0x66, 0x66, 0x66));
    painter->drawText(date, Qt::AlignLeft | Qt::AlignVCenter, index.data(TransferListModel::DateRole).toString());

    // The share done above a thin bar, 60 px wide.
    const int barWidth = 60;
    // The percent text sits 10 px below the row top; the 4 px track follows at 32 px, under the
    // same 60 px width.
    const QRect percentRect(state.left(), r.top() + 10, barWidth, 18);
    painter->drawText(percentRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("%1 % ").arg(index.data(TransferListModel::PercentRole).toInt()));
    const QRectF track(state.left(), r.top() + 32, barWidth, 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(trackColor);
    painter->drawRoundedRect(track, 2, 2);
    const double fraction = index.data(TransferListModel::FractionRole).toDouble();
    // A fraction of 0 draws only the grey track; 0.5 fills 30 px of it.
    if (fraction > 0) {
        painter->setBrush(barColor);
        painter->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, track.height()), 2, 2);
    }
    // Restoring undoes the pen, brush, font and antialiasing set here, so the next row starts from
    // the view's state.
    painter->restore();
}

TransferListPage::TransferListPage(QWidget *parent)
    : QWidget(parent), m_list(new QListView(this)), m_model(new TransferListModel(TransfersProvider::instance(), this))
{
    setObjectName(QStringLiteral("TransferListPage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("transferHeader"));
    header->setFixedHeight(50);
    header->setStyleSheet(QStringLiteral("#transferHeader { background: white; border-bottom: 0.5px solid #EEEBE9; }"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 0, 0);
    headerLayout->setSpacing(0);
    // A width of 0 makes the label stretch to fill; other widths are fixed to the delegate's date
    // and state columns, so the headings line up with the painted columns.
    const auto title = [header, headerLayout](const QString &text, int width) {
        auto *label = new QLabel(text, header);
        label->setFont(AppFonts::uiFont(13));
        label->setStyleSheet(QStringLiteral("color: #666666;"));
        if (width > 0)
            label->setFixedWidth(width);
        headerLayout->addWidget(label, width > 0 ? 0 : 1);
    };
    title(QStringLiteral("名称"), 0);
    title(QStringLiteral("修改时间"), TransferRowDelegate::dateWidth);
    title(QStringLiteral("状态"), TransferRowDelegate::stateWidth);
    layout->addWidget(header);

    m_list->setObjectName(QStringLiteral("transferList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TransferRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    // No selection and no focus: the list only displays.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(m_list, 1);
}
