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

using Row = MinerListPageItems;

constexpr int placeholderGrey = 0xFF999999;
constexpr int comboBorder = 0xFFDCDFE6;
// Room either side of the placeholder; the arrow sits in the right one.
constexpr int comboArrowRoom = 24;

const QList<ListColumn> &columns()
{
    static const QList<ListColumn> table{
        {"biaohao", "编号", titleKey("Number"), px(60), field<&Row::index>},
        {"checkxiangmu", "Check项目", titleKey("Check_project"), share(0.2),
         [](const Row &) { return DailyInspectionPageState::checkItem; }},
        {"checkfangfayucankaozhi", "Check方法与参考值", titleKey("Check_method_and_reference_values"), share(0.3),
         [](const Row &) { return DailyInspectionPageState::checkMethod; }},
        // The result combo box: nothing is ever chosen.
        {"checkjieguo", "Check结果", titleKey("Check_results"), share(0.14), nullptr, nullptr,
         ListColumn::Kind::custom},
        {"xunjianren", "巡检人", titleKey("Inspector"), share(0.14),
         [](const Row &) { return DailyInspectionPageState::inspectorName; }},
        {DailyInspectionPageState::timeColumn, "时间", titleKey("Time"), share(0.15),
         [](const Row &) { return DailyInspectionPageState::checkTime; }},
    };
    return table;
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
    setColumns(columns());
}

TvCellContent DailyInspectionPageState::buildTableCell(const QString &title, const QString &text,
                                                       const QString &rateUnit, const ListColumn &column)
{
    const QPointer<DailyInspectionPageState> self(this);
    if (column.kind == ListColumn::Kind::custom) {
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
    TvCellContent content = ListPageState::buildTableCell(title, text, rateUnit, column);
    content.handOverText = true;
    if (column.is(timeColumn)) {
        // Only the text itself opens the picker; the rest of the cell does nothing.
        content.onTap = [self, content](const TvPointerInfo &pointer) {
            if (self && TvCellPainter::layout(pointer.globalRect, content, true).textRect.contains(pointer.globalPos))
                self->openTimePicker();
        };
    }
    return content;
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
