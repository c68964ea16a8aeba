// The inspection grid: six columns, widths from the window's width, and the cells.
#include "list_page/list_cells.h"
#include "pages/inspection/daily_inspection_page_state.h"

#include "app/localization.h"
#include "models/miner_list_page_items.h"
#include "tv_items_view/utils/tv_cell_painter.h"
#include "widgets/date_time_picker.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {

struct Column
{
    const char *id;
    const char *header;
    const char *labelKey;
    // A share of the width basis; 0 for the fixed width of the first.
    double share;
};

constexpr int firstColumnWidth = 60;
// What the navigation frame and the page's margins take of the window's width.
constexpr int widthTaken = 141 + 10;
constexpr int placeholderGrey = 0xFF999999;
constexpr int comboBorder = 0xFFDCDFE6;
// Room either side of the placeholder; the arrow sits in the right one.
constexpr int comboArrowRoom = 24;

const Column columns[] = {
    {"biaohao", "编号", "Number", 0},
    {"checkxiangmu", "Check项目", "Check_project", 0.2},
    {"checkfangfayucankaozhi", "Check方法与参考值", "Check_method_and_reference_values", 0.3},
    {"checkjieguo", "Check结果", "Check_results", 0.14},
    {"xunjianren", "巡检人", "Inspector", 0.14},
    {"shijian", "时间", "Time", 0.15},
};

const QLatin1String resultColumn("checkjieguo");
const QLatin1String timeColumn("shijian");

QString cellText(const QString &id, const MinerListPageItems &row)
{
    if (id == QLatin1String("biaohao"))
        return QString::number(row.index);
    if (id == QLatin1String("checkxiangmu"))
        return DailyInspectionPageState::checkItem;
    if (id == QLatin1String("checkfangfayucankaozhi"))
        return DailyInspectionPageState::checkMethod;
    if (id == QLatin1String("xunjianren"))
        return DailyInspectionPageState::inspectorName;
    if (id == timeColumn)
        return DailyInspectionPageState::checkTime;
    return {};
}

// The closed look of a combo box around a centred placeholder of textWidth: an outline and a down
// arrow after the text.
void paintComboFrame(QPainter &painter, const QRect &cell, int textWidth)
{
    const int width = std::min(cell.width() - 12, std::max(textWidth + 2 * comboArrowRoom, 100));
    if (width < textWidth + comboArrowRoom)
        return;
    const QRect box(cell.center().x() - width / 2, cell.center().y() - 14, width, 28);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(comboBorder), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QPointF tip(box.right() - 12, box.center().y() + 2.5);
    painter.setPen(QPen(QColor::fromRgba(placeholderGrey), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QList<QPointF>{tip + QPointF(-4, -4), tip, tip + QPointF(4, -4)});
    painter.restore();
}

} // namespace

void DailyInspectionPageState::setTableUI()
{
    QWidget *page = pageWidget();
    const int basis = (page && page->window() ? page->window()->width() : 0) - widthTaken;
    columnDefs = std::make_shared<ListColumnList>();
    const QPointer<DailyInspectionPageState> self(this);
    for (const Column &column : columns) {
        const QString id = QString::fromLatin1(column.id);
        TvItemsViewColumnDef<MinerListPageItemsPtr>::Options options;
        options.header = QString::fromUtf8(column.header);
        options.buildColumnHeader =
            [key = QString::fromLatin1(column.labelKey)](QWidget *, TvItemsViewState<MinerListPageItemsPtr> &) {
                return ListCells::headerCell(lz(key));
            };
        options.buildDisplay = [self, id](QWidget *, const MinerListPageItemsPtr &row, const TvItemsViewDisplayInfo &) {
            if (!self || !row)
                return TvCellContent();
            return self->buildTableCell(id, cellText(id, *row));
        };
        const int width = column.share > 0 ? int(column.share * basis) : firstColumnWidth;
        columnDefs->append(
            std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(id, std::max(width, 1), std::move(options)));
    }
    fireTableChanged();
}

TvCellContent DailyInspectionPageState::buildTableCell(const QString &columnId, const QString &text)
{
    const QPointer<DailyInspectionPageState> self(this);
    if (columnId == resultColumn) {
        // Nothing is ever chosen: the placeholder always shows.
        TvCellContent content;
        content.text = lz(QStringLiteral("Please_select"));
        content.textColor = QColor::fromRgba(placeholderGrey);
        content.fontSize = 12;
        content.alignment = Qt::AlignCenter;
        const int textWidth = QFontMetrics(TvCellPainter::font(content)).horizontalAdvance(content.text);
        content.paint = [textWidth](QPainter &painter, const QRect &cell) {
            paintComboFrame(painter, cell, textWidth);
        };
        content.onTap = [self](const TvPointerInfo &pointer) {
            if (self)
                self->openCheckResultMenu(pointer.globalRect);
        };
        return content;
    }
    TvCellContent content = ListCells::plainCell(text, pageWidget());
    content.handOverText = true;
    if (columnId == timeColumn) {
        // Only the text itself opens the picker; the rest of the cell does nothing.
        content.onTap = [self, content](const TvPointerInfo &pointer) {
            if (self && TvCellPainter::layout(pointer.globalRect, content, true).textRect.contains(pointer.globalPos))
                self->openTimePicker();
        };
    }
    return content;
}

void DailyInspectionPageState::showToastCellText()
{
    ListPageSupport::showToastCellText(pageWidget());
}

void DailyInspectionPageState::openCheckResultMenu(const QRect &globalCell)
{
    QWidget *page = pageWidget();
    if (!page)
        return;
    auto *menu = new QMenu(page);
    menu->setObjectName(QStringLiteral("checkResultMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QFont font = menu->font();
    font.setPixelSize(12);
    menu->setFont(font);
    for (const QString &option : checkResultOptions)
        menu->addAction(option);
    // The sheet keeps no result: a choice only redraws what is there.
    connect(menu, &QMenu::triggered, this, [this] { rebuild(); });
    menu->setMinimumWidth(std::min(globalCell.width() - 16, 120));
    const int left = globalCell.center().x() - menu->minimumWidth() / 2;
    menu->popup(QPoint(left, globalCell.center().y() + 14));
}

void DailyInspectionPageState::openTimePicker()
{
    const QPointer<DailyInspectionPageState> self(this);
    // The sheet keeps its sample time: a pick only redraws what is there.
    DateTimePicker::open(pageWidget(), DateTimePickerRequest::standard(QStringLiteral("结束日期")),
                         [self](const QDateTime &) {
                             if (self)
                                 self->rebuild();
                         });
}
