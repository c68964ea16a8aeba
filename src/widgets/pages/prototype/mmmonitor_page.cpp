/*
 * Shows a miner monitoring page: a row of sample filter buttons, sample chips, two tool buttons
 * and a wide table filled page by page from the miner list endpoint. MmmonitorPageState builds
 * every widget once and owns the loaded rows, the loading flag, the hovered row and the spinner
 * angle. ProtoTableModel reads the rows by reference, and ProtoDelegate reads the other three
 * values by reference each time it paints, so a change shows after a repaint or a model signal. A
 * load appends a page to rows, tells the model which rows came in and recomputes the thin bar's
 * range. Only the thin bar scrolls the list, by setting the table's own vertical bar, and reaching
 * that bar's maximum asks for the next page.
 */
#include "pages/prototype/mmmonitor_page.h"

#include "app/app_color.h"
#include "models/miner_list_page_entity.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "ui/app_images.h"
#include "ui/flow_layout.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// Painted height of a row; each table row is this plus the 1 px divider, so 51 px.
constexpr int rowHeight = 50;
constexpr int dividerHeight = 1;
// Fixed width of the table, which the column widths split.
constexpr int rowWidth = 2000;
constexpr int numberCellWidth = 100;
// Width of the table's host inside the sideways scroll area; the table fills only the first 2000
// px of it.
constexpr int contentWidth = 6000;
// Height per row that updateThinBar uses to size the thin bar's range.
constexpr int thinBarRowExtent = 55;

const QColor headerGrey(186, 186, 186);
const QColor lineGrey(236, 236, 236);
const QColor hoverGrey(245, 245, 246);
const QColor chipOutline(222, 222, 222);
const QColor filterFill(234, 246, 254);

// One table column after the number column: its header title, a width weight and a function that
// turns a miner row into cell text. When withRateUnit is set, the row's rate_unit is appended.
struct Column
{
    const char *title;
    int flex;
    QString (*value)(const MinerListPageItems &);
    bool withRateUnit = false;
};

QString number(qint64 v)
{
    return QString::number(v);
}

// Reals keep a decimal point, the way the back end writes them: 3 reads "3.0".
QString number(double v)
{
    // Numbers that are not whole take the shortest form, so 2.5 reads "2.5". NaN, infinities and
    // magnitudes of 1e15 and up also go to the shortest form.
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// An absent value gives an empty cell; a present one goes to the matching overload above.
template <class T>
QString number(const std::optional<T> &v)
{
    return v ? number(*v) : QString();
}

// TEXT returns a string field as it is, and NUM passes a numeric field through number(); both are
// undefined right after the table.
#define TEXT(field) [](const MinerListPageItems &m) { return m.field; }
#define NUM(field) [](const MinerListPageItems &m) { return number(m.field); }

// The order of this array is the table's column order: table column c reads entry c-1. The 48
// entries plus the number column make the 49 columns that the model and build() count.
const std::array<Column, 48> &columns()
{
    static const std::array<Column, 48> list = {{
        {"IP", 2, TEXT(ip)},
        {"MAC", 2, TEXT(mac)},
        {"网络状态", 1, TEXT(network)},
        {"网络协议", 1, TEXT(protocol)},
        {"矿机类型", 2, TEXT(miner_type)},
        {"控制板类型", 1, TEXT(ctl_board_type)},
        {"整机SN", 2, TEXT(sn)},
        {"算力板1SN", 2, TEXT(board1_sn)},
        {"算力板2SN", 2, TEXT(board2_sn)},
        {"算力板3SN", 2, TEXT(board3_sn)},
        {"电源SN", 1, TEXT(power_sn)},
        {"板1频率", 1, TEXT(freq1)},
        {"板2频率", 1, TEXT(freq2)},
        {"板3频率", 1, TEXT(freq3)},
        {"板4频率", 1, TEXT(freq4)},
        {"工作电源", 1, TEXT(working_vol)},
        {"工作模式", 1, TEXT(work_mode)},
        {"板1芯片数量", 1, NUM(chips1_num)},
        {"板2芯片数量", 1, NUM(chips2_num)},
        {"板3芯片数量", 1, NUM(chips3_num)},
        {"风扇1转速", 1, NUM(fan1_speed)},
        {"风扇2转速", 1, NUM(fan2_speed)},
        {"风扇3转速", 1, NUM(fan3_speed)},
        {"风扇4转速", 1, NUM(fan4_speed)},
        {"风扇状态", 1, TEXT(fan_status)},
        {"风扇数量", 1, NUM(fan_num)},
        {"池1地址", 1, TEXT(pool1_address)},
        {"池2地址", 1, TEXT(pool2_address)},
        {"池3地址", 1, TEXT(pool3_address)},
        {"池1矿工号", 1, TEXT(pool1_account)},
        {"池2矿工号", 1, TEXT(pool2_account)},
        {"池3矿工号", 1, TEXT(pool3_account)},
        {"矿池1状态", 1, TEXT(pool1_status)},
        {"矿池2状态", 1, TEXT(pool2_status)},
        {"矿池3状态", 1, TEXT(pool3_status)},
        {"矿池拒绝率", 1, NUM(pool_rejection_rate)},
        {"运行时长", 2, NUM(running_time)},
        {"实时算力", 2, NUM(rate_5s), true},
        {"30min算力", 2, NUM(rate_30m), true},
        {"平均算力", 2, NUM(rate_avg), true},
        {"理论算力", 2, NUM(rate_ideal), true},
        {"售卖算力", 2, NUM(rate_sale), true},
        {"入口温度", 1, TEXT(inlet_temp)},
        {"出口温度", 1, TEXT(outlet_temp)},
        {"固件版本", 2, TEXT(firmware_version)},
        {"算力板数量", 1, NUM(chain_num)},
        {"更新时间", 3, TEXT(update_at)},
        {"运行功耗比", 1, TEXT(power_percent)},
    }};
    return list;
}

#undef TEXT
#undef NUM

// Column 0 is fixed at 100 px; the others split the remaining 1900 px by flex over the sum of all
// flexes, which is 64 here. The multiply comes before the integer divide: flex 1 gives 1900/64 =
// 29 px, flex 2 gives 3800/64 = 59 and flex 3 gives 89. Because each width is cut down, the widths
// add to less than 1900.
int columnWidth(int column)
{
    if (column == 0)
        return numberCellWidth;
    // Summed once, on the first call.
    static const int totalFlex = [] {
        int sum = 0;
        for (const Column &c : columns())
            sum += c.flex;
        return sum;
    }();
    return columns()[size_t(column - 1)].flex * (rowWidth - numberCellWidth) / totalFlex;
}

// Fixed chip captions. The state's first chosen value equals the first caption, so that chip
// starts out highlighted.
const QStringList &sampleChips()
{
    static const QStringList chips = {"架上 194",     "在线 0",     "掉线 200",     "合格 1",     "零算力 150",
                                      "低算力 10",    "矿池不合法 30", "21.5档 9",    "正常模式 170", "睡眠模式 3",
                                      "低功耗模式 40", "SN重复 2",    "SN为空 300",  "故障 11"};
    return chips;
}

// Captions of the filter buttons; clicking one only changes chosen.
const QStringList &sampleFilters()
{
    static const QStringList filters = {"IP", "矿区", "机型", "网络状态"};
    return filters;
}

// Row 0 is the header row, then one row per loaded miner, then the row of the progress indicator.
class ProtoTableModel : public QAbstractTableModel
{
public:
    // Keeps a reference to the state's row list, not a copy. Rows added to that list must be
    // announced through appended() before the view sees them.
    explicit ProtoTableModel(const MinerRowList &rows, QObject *parent) : QAbstractTableModel(parent), m_rows(rows) {}

    // Adds two rows to the loaded ones, the header and the progress row, so 20 miners give 22
    // rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()) + 2; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 49; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only display text comes from here; the delegate does all the styling.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const int row = index.row();
        const int column = index.column();
        // Row 0 holds the titles: a fixed caption in column 0, then the titles from columns().
        if (row == 0)
            return column == 0 ? QStringLiteral("序号") : QString::fromUtf8(columns()[size_t(column - 1)].title);
        // Only the last row, the progress row, gets past this check, and it has no text.
        if (row > int(m_rows.size()))
            return {};
        // The header takes row 0, so the model row number is the miner's 1-based position; it is
        // padded with three spaces on each side.
        if (column == 0)
            return QStringLiteral("   %1   ").arg(row);
        const MinerListPageItems &miner = *m_rows.at(row - 1);
        const Column &c = columns()[size_t(column - 1)];
        QString text = c.value(miner);
        // The five rate columns show the value followed by the row's rate unit.
        if (c.withRateUnit)
            text += miner.rate_unit;
        return text;
    }

    // Call this after rows have grown; from is the count before the append. With 20 rows and 20
    // new ones, model rows 21 to 40 are inserted, and the progress row moves from 21 to 41.
    void appended(int from, int count)
    {
        if (count <= 0)
            return;
        // Rows go in before the progress row.
        beginInsertRows({}, from + 1, from + count);
        endInsertRows();
    }
    // Repaints only the last row, across all 49 columns; the spinner ticks and both ends of a load
    // call it.
    void progressChanged() { Q_EMIT dataChanged(index(rowCount() - 1, 0), index(rowCount() - 1, 48)); }

private:
    const MinerRowList &m_rows;
};

class ProtoDelegate : public QStyledItemDelegate
{
public:
    // Stores references to the state's hovered row, loading flag and spinner angle and reads them
    // on every paint, so nothing has to push new values into the delegate.
    ProtoDelegate(const int &hoveredRow, const bool &loading, const int &spinnerAngle, QObject *parent)
        : QStyledItemDelegate(parent), m_hoveredRow(hoveredRow), m_loading(loading), m_spinnerAngle(spinnerAngle)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int rowCount = index.model()->rowCount();
        const int row = index.row();
        QRect cell = option.rect.adjusted(0, 0, 0, -dividerHeight);
        painter->save();
        // The header row and the progress row never get the hover tint.
        const bool minerRow = row > 0 && row < rowCount - 1;
        painter->fillRect(option.rect, Qt::white);
        if (minerRow && row == m_hoveredRow)
            painter->fillRect(cell, hoverGrey);
        // A 1 px divider along the bottom edge of every cell, the header included.
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), lineGrey);

        // The progress row draws the spinner only in column 0 and only while loading; otherwise it
        // stays blank white.
        if (row == rowCount - 1) {
            if (m_loading && index.column() == 0)
                paintSpinner(painter, option.rect);
            painter->restore();
            return;
        }
        const QString text = index.data().toString();
        QFont font = option.font;
        if (row == 0) {
            font.setPixelSize(index.column() == 0 ? 13 : 12);
            painter->setFont(font);
            painter->setPen(headerGrey);
            // Leaves 11 px at the right, clear of the separator drawn below.
            QRect textRect = cell.adjusted(0, 0, -11, 0);
            if (index.column() == 0) {
                const QPixmap icon = AppImages::pixmap(QStringLiteral("images/icon_kj_quxiao.png"), QSize(15, 15));
                const int left = cell.left() + 12;
                painter->drawPixmap(left, cell.center().y() - 7, icon);
                // The caption starts 37 px into the cell: a 12 px margin, the 15 px icon and a 10
                // px gap.
                textRect.setLeft(left + 15 + 10);
                painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
            } else {
                painter->drawText(textRect, Qt::AlignCenter, text);
            }
            // A 15 px high separator at the right edge of each header cell.
            painter->fillRect(QRect(cell.right() - 1, cell.center().y() - 7, 1, 15), lineGrey);
        } else if (index.column() == 0) {
            // An unchecked box with the row number; pressing it changes nothing.
            font.setPixelSize(14);
            painter->setFont(font);
            // A 16 px box 12 px from the left; the row number starts 2 px to its right.
            const QRect box(cell.left() + 12, cell.center().y() - 8, 16, 16);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(QColor(0x99, 0x99, 0x99), 1.2));
            painter->setBrush(Qt::white);
            painter->drawRoundedRect(box, 3, 3);
            painter->setPen(QColor(0x33, 0x33, 0x33));
            painter->drawText(QRect(box.right() + 2, cell.top(), cell.right() - box.right(), cell.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            font.setPixelSize(13);
            painter->setFont(font);
            painter->setPen(QColor(0x33, 0x33, 0x33));
            // Text longer than the cell width minus 4 px is cut and ends in an ellipsis.
            painter->drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                              painter->fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 4));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Width comes from columnWidth; height is the row plus its divider, 51 px.
        return {columnWidth(index.column()), rowHeight + dividerHeight};
    }

private:
    void paintSpinner(QPainter *painter, const QRect &rowRect) const
    {
        // The progress indicator sits in the middle of the visible row width.
        const QPoint centre(qMin(rowRect.left() + 400, rowRect.left() + rowWidth / 2), rowRect.center().y());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(AppColor::main(), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree. Subtracting a growing angle moves the
        // start of the 270° arc clockwise.
        painter->drawArc(QRect(centre - QPoint(12, 12), QSize(24, 24)), -m_spinnerAngle * 16, 270 * 16);
    }

    const int &m_hoveredRow;
    const bool &m_loading;
    const int &m_spinnerAngle;
};

QPushButton *makeButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Holds the page's widgets and data. initState must run exactly once; it builds the widgets and
// starts the first load.
class MmmonitorPageState : public QObject
{
public:
    explicit MmmonitorPageState(MmmonitorPage *page) : page(page) {}

    void initState();
    void build();
    void rebuildChips();
    void updateThinBar();
    void load();
    bool eventFilter(QObject *watched, QEvent *event) override;

    MmmonitorPage *page;
    bool loading = false;
    // The next page to request. It stays 0 until initState sets it to 1 and goes up only after a
    // reply that parses.
    int pageNumber = 0;
    const int pageSize = 20;
    QString chosen = QStringLiteral("架上 194");
    // The model holds a reference to this list.
    MinerRowList rows;

    // -1 while the pointer is over no row.
    int hoveredRow = -1;
    int spinnerAngle = 0;
    // Each tick turns spinnerAngle and repaints the progress row.
    QTimer spinner;

    QWidget *chipBox = nullptr;
    QList<QPushButton *> chipButtons;
    QScrollArea *horizontal = nullptr;
    QWidget *tableHost = nullptr;
    QTableView *table = nullptr;
    ProtoTableModel *model = nullptr;
    QScrollBar *thinBar = nullptr;
};

void MmmonitorPageState::initState()
{
    build();
    // The thin bar at the right drives the table's vertical list.
    QObject::connect(thinBar, &QScrollBar::valueChanged, table, [this](int value) {
        table->verticalScrollBar()->setValue(value);
    });
    pageNumber = 1;
    load();
}

void MmmonitorPageState::build()
{
    page->setStyleSheet(QStringLiteral("MmmonitorPage { background: white; }"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);

    // 1. The sample filters.
    auto *filterBar = new QHBoxLayout;
    filterBar->setSpacing(8);
    auto *caption = new QLabel(QStringLiteral("筛选结果:  "), page);
    caption->setStyleSheet(QStringLiteral("color: #333333; font-size: 13px;"));
    filterBar->addWidget(caption);
    for (const QString &filter : sampleFilters()) {
        auto *button = makeButton(QStringLiteral("sampleFilter_") + filter, filter, page);
        button->setIcon(AppImages::icon(QStringLiteral("images/icon_kj_cancel2.png")));
        button->setIconSize(QSize(15, 15));
        button->setLayoutDirection(Qt::RightToLeft); // the icon follows the text
        button->setStyleSheet(QStringLiteral("QPushButton { background: rgb(234,246,254); color: #1D93FF; border: none;"
                                             " border-radius: 14px; padding: 5px 12px; font-size: 13px; }"));
        // Changes only the highlight. No chip has a filter's caption, so after this no chip looks
        // chosen.
        QObject::connect(button, &QPushButton::clicked, page, [this, filter] {
            chosen = filter;
            rebuildChips();
        });
        filterBar->addWidget(button);
    }
    filterBar->addStretch();
    auto *clear = makeButton(QStringLiteral("sampleClear"), QStringLiteral("清空"), page);
    clear->setIcon(AppImages::icon(QStringLiteral("images/icon_kj_clean.png")));
    clear->setIconSize(QSize(15, 15));
    clear->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: #1D93FF; border: none;"
                                        " font-size: 10px; }"));
    // Clear, like the batch and export buttons below, only repaints the page.
    QObject::connect(clear, &QPushButton::clicked, page, [this] { page->update(); });
    filterBar->addWidget(clear);
    layout->addLayout(filterBar);

    // 2. A divider.
    auto *divider = new QFrame(page);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #ECECEC; border: none;"));
    layout->addWidget(divider);

    // 3. The sample chips.
    chipBox = new QWidget(page);
    auto *chipLayout = new FlowLayout(chipBox, 8, 8);
    for (const QString &chip : sampleChips()) {
        auto *button = makeButton(QStringLiteral("sampleChip_") + chip, chip, chipBox);
        QObject::connect(button, &QPushButton::clicked, page, [this, chip] {
            chosen = chip;
            rebuildChips();
        });
        chipButtons << button;
        chipLayout->addWidget(button);
    }
    // The first pass highlights the chip whose text equals chosen.
    rebuildChips();
    layout->addWidget(chipBox);

    // 4. The tool buttons.
    auto *tools = new QHBoxLayout;
    tools->addStretch();
    auto *batch = makeButton(QStringLiteral("sampleBatch"), QStringLiteral("批量操作"), page);
    batch->setIcon(AppImages::tinted(QStringLiteral("images/icon_kj_plcz.png"), QSize(15, 15), Qt::white));
    batch->setIconSize(QSize(15, 15));
    auto *exportButton = makeButton(QStringLiteral("sampleExport"), QStringLiteral("导出"), page);
    exportButton->setIcon(AppImages::icon(QStringLiteral("images/icon_kj_dc.png")));
    exportButton->setIconSize(QSize(15, 15));
    for (QPushButton *b : {batch, exportButton})
        QObject::connect(b, &QPushButton::clicked, page, [this] { page->update(); });
    tools->addWidget(batch);
    tools->addSpacing(10);
    tools->addWidget(exportButton);
    layout->addLayout(tools);
    // Kept as a lambda so the colour-change handler below can restyle both tool buttons with the
    // new main colour.
    const auto styleTools = [batch, exportButton] {
        const QString c = AppColor::main().name();
        batch->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                            " padding: 6px 14px; font-size: 13px; }")
                                 .arg(c));
        exportButton->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                                   " border-radius: 4px; padding: 5px 14px; font-size: 13px; }")
                                        .arg(c));
    };
    styleTools();

    // 5. The table: a 6000 wide sideways-scrolling content with the 2000 wide list in it, and the
    // thin bar at the right that moves the list.
    auto *tableRow = new QHBoxLayout;
    tableRow->setSpacing(0);
    horizontal = new QScrollArea(page);
    horizontal->setObjectName(QStringLiteral("prototypeHorizontal"));
    horizontal->setFrameShape(QFrame::NoFrame);
    horizontal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The host keeps its 6000 px width, and the area scrolls over it sideways; the host's height
    // comes from the resize handling in eventFilter.
    horizontal->setWidgetResizable(false);
    tableHost = new QWidget;
    tableHost->setFixedWidth(contentWidth);
    table = new QTableView(tableHost);
    table->setObjectName(QStringLiteral("prototypeTable"));
    // The model is parented to the table and reads the state's rows.
    model = new ProtoTableModel(rows, table);
    table->setModel(model);
    table->setItemDelegate(new ProtoDelegate(hoveredRow, loading, spinnerAngle, table));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight + dividerHeight);
    // 49 columns: the number column plus the 48 entries of columns().
    for (int c = 0; c < 49; ++c)
        table->setColumnWidth(c, columnWidth(c));
    table->setFixedWidth(rowWidth);
    table->setMouseTracking(true);
    // This filter stops the wheel and tracks the hovered row; the filter on the scroll area's
    // viewport below resizes the table.
    table->viewport()->installEventFilter(this);
    horizontal->setWidget(tableHost);
    tableRow->addWidget(horizontal, 1);
    thinBar = new QScrollBar(Qt::Vertical, page);
    thinBar->setObjectName(QStringLiteral("prototypeThinBar"));
    thinBar->setFixedWidth(15);
    tableRow->addWidget(thinBar);
    layout->addLayout(tableRow, 1);
    horizontal->viewport()->installEventFilter(this);

    // The next page is asked for at the exact bottom of the list, never while one is loading.
    QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, page, [this](int value) {
        QScrollBar *bar = table->verticalScrollBar();
        // Requiring a maximum above 0 skips the case where every row fits and nothing can scroll.
        if (value == bar->maximum() && bar->maximum() > 0 && !loading)
            load();
    });

    // 24° every 50 ms makes a full turn in 15 ticks, 750 ms.
    spinner.setInterval(50);
    QObject::connect(&spinner, &QTimer::timeout, page, [this] {
        spinnerAngle = (spinnerAngle + 24) % 360;
        model->progressChanged();
    });
    // After a change of the main colour, the tool buttons and the chosen chip take the new colour.
    QObject::connect(AppColor::notifier(), &AppColorNotifier::changed, page, [this, styleTools] {
        styleTools();
        rebuildChips();
    });
    // Both stay hidden until a reply leaves at least one row.
    horizontal->setVisible(false);
    thinBar->setVisible(false);
}

void MmmonitorPageState::rebuildChips()
{
    const QString main = AppColor::main().name();
    for (QPushButton *button : std::as_const(chipButtons)) {
        // A chip is chosen by exact text match, so "架上 194" matches only that chip's full caption.
        const bool isChosen = button->text() == chosen;
        button->setProperty("chosen", isChosen);
        button->setStyleSheet(
            isChosen ? QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1;"
                                      " border-radius: 14px; padding: 5px 14px; font-size: 13px; }")
                           .arg(main)
                     : QStringLiteral("QPushButton { background: white; color: #333333; border: 1px solid rgb(222,222,222);"
                                      " border-radius: 14px; padding: 5px 14px; font-size: 13px; }"));
    }
}

void MmmonitorPageState::updateThinBar()
{
    const int viewportHeight = table->viewport()->height();
    // Estimated height of the content: one extent per row plus one more for the progress row. With
    // 20 rows that is 21 × 55 = 1155; a 600 px viewport gives a range of 0 to 555.
    const int content = (int(rows.size()) + 1) * thinBarRowExtent;
    thinBar->setPageStep(qMax(1, viewportHeight));
    thinBar->setSingleStep(rowHeight);
    thinBar->setRange(0, qMax(0, content - viewportHeight));
}

void MmmonitorPageState::load()
{
    // loading is set before the request so the bottom-of-list handler asks no second page while
    // this one is pending. The progress row is repainted to show the spinner.
    loading = true;
    spinner.start();
    model->progressChanged();
    // Asks for the page in pageNumber, 20 rows at a time.
    nlohmann::ordered_json query = {{"page", pageNumber}, {"page_size", pageSize}};
    DioUtils::getInstance().getRequest(Endpoints::url(Endpoints::minerListPage), query, page,
                                       [this](const ResponseInfo &result) {
                                           loading = false;
                                           spinner.stop();
                                           std::optional<MinerListPageEntity> entity;
                                           // An entity exists only when the reply succeeds,
                                           // carries data and fromJson parses it.
                                           if (result.success && result.data)
                                               entity = MinerListPageEntity::fromJson(*result.data);
                                           if (entity) {
                                               const int from = int(rows.size());
                                               rows.append(entity->items);
                                               // Called after the append, because the model reads
                                               // the list's new size while it inserts.
                                               model->appended(from, int(entity->items.size()));
                                               // Advanced only on success, so a failed page is
                                               // asked for again.
                                               ++pageNumber;
                                           }
                                           // A failure keeps what is shown; the next scroll to the
                                           // bottom tries again.
                                           const bool any = !rows.isEmpty();
                                           // Once a page has loaded, the table and the thin bar
                                           // stay visible even if a later reply fails.
                                           horizontal->setVisible(any);
                                           thinBar->setVisible(any);
                                           // The range follows the new row count, and the last
                                           // progressChanged clears the spinner.
                                           updateThinBar();
                                           model->progressChanged();
                                       });
}

bool MmmonitorPageState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel:
            return true; // only the thin bar moves the list
        case QEvent::MouseMove: {
            // rowAt gives -1 below the last row, which clears the hover there.
            const int row = table->rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y());
            if (row != hoveredRow) {
                hoveredRow = row;
                table->viewport()->update();
            }
            break;
        }
        case QEvent::Leave:
            hoveredRow = -1;
            table->viewport()->update();
            break;
        default:
            break;
        }
    } else if (watched == horizontal->viewport() && event->type() == QEvent::Resize) {
        const int height = horizontal->viewport()->height();
        tableHost->setFixedHeight(height);
        table->setFixedHeight(height);
        updateThinBar();
    }
    // Returns false so every event goes on to the watched widget; only a wheel event on the table
    // is stopped.
    return false;
}

// The state exists before initState runs, so by the end of construction the widgets are built and
// the first request has been sent.
MmmonitorPage::MmmonitorPage(QWidget *parent) : QWidget(parent), m_state(std::make_unique<MmmonitorPageState>(this))
{
    setObjectName(QStringLiteral("MmmonitorPage"));
    setAttribute(Qt::WA_StyledBackground);
    m_state->initState();
}

MmmonitorPage::~MmmonitorPage() = default;

void MmmonitorPage::getNetMinerListData()
{
    // Requests the page in nextPage() at once.
    m_state->load();
}

int MmmonitorPage::loadedRows() const
{
    // These accessors only read the state and change nothing.
    return int(m_state->rows.size());
}

bool MmmonitorPage::isLoading() const
{
    return m_state->loading;
}

int MmmonitorPage::nextPage() const
{
    return m_state->pageNumber;
}

QString MmmonitorPage::chosenSample() const
{
    return m_state->chosen;
}
