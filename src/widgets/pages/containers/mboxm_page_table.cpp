// The container grid: nine columns, the status texts in colour, units beside the numbers and the
// edit and delete icons of each row.

#include "pages/containers/mboxm_page_state.h"

#include "app/localization.h"
#include "list_page/list_cells.h"

#include <QPointer>

namespace {

using Row = MinerListPageItems;

// Gives the unit for the two liquid temperature columns; it is the same for every row.
QString celsius(const Row &)
{
    return QStringLiteral("℃");
}

const QList<ListColumn> &boxColumns()
{
    // Built once on the first call and shared by every later setTableUI call. Column widths mix
    // fixed pixels and shares of the width.
    static const QList<ListColumn> columns{
        ListColumns::rowNumber(px(50)),
        {"mingcheng", "名称", titleKey("Name"), share(0.10), field<&Row::name>},
        {"ip", "IP", fixedTitle("IP"), share(0.12), field<&Row::ip>},
        {MBoxMPageState::statusColumn, "运行状态", titleKey("Operating_Status"), share(0.13), field<&Row::status>},
        {"zongnenghao", "功耗", titleKey("Power"), share(0.12), field<&Row::distribution_box_power>,
         field<&Row::distribution_box_power_unit>},
        {"gongyewendu", "供液温度", titleKey("Supply_Liquid_Temp"), px(160), field<&Row::supply_liquid_temp>, celsius},
        {"huiyewendu", "回液温度", titleKey("Return_Liquid_Temp"), px(160), field<&Row::return_liquid_temp>, celsius},
        {"suoshukuangqu", "所属矿区", titleKey("Area"), share(0.12), field<&Row::site_name>},
        ListColumns::action(share(0.12)),
    };
    return columns;
}

} // namespace

QString MBoxMPageState::statusKey(qint64 status)
{
    // Status 0 maps to No_Online, 1 to Online, and every other value, negatives included, to
    // Offline.
    if (status == 0)
        return QStringLiteral("No_Online");
    if (status == 1)
        return QStringLiteral("Online");
    return QStringLiteral("Offline");
}

QRgb MBoxMPageState::statusColor(qint64 status)
{
    // The colours follow the same three cases as statusKey, so the text and its colour always
    // agree.
    if (status == 0)
        return ListCells::darkColor;
    if (status == 1)
        return ListCells::greenColor;
    return ListCells::redColor;
}

void MBoxMPageState::setTableUI()
{
    setColumns(boxColumns());
}

TvCellContent MBoxMPageState::buildTableCell(const QString &label, const QString &text, const QString &rateUnit,
                                             const ListColumn &column)
{
    if (!column.is(statusColumn))
        return ListPageState::buildTableCell(label, text, rateUnit, column);
    // toLongLong gives 0 for text that is not a number, so an empty status cell reads as No_Online
    // in the dark colour.
    const qint64 status = text.toLongLong();
    ListCells::CellOptions options;
    options.color = QColor(statusColor(status));
    return ListCells::plainCell(lz(statusKey(status)), pageWidget(), options);
}

TvCellContent MBoxMPageState::buildColumnCell(const ListColumn &column, const MinerListPageItemsPtr &row)
{
    TvCellContent content = ListPageState::buildColumnCell(column, row);
    // Anywhere outside the icons a tap opens the container, once a detail view listens.
    if (onDetailsRequested) {
        const QPointer<MBoxMPageState> self(this);
        // The row pointer is captured, and self is held as a QPointer, so a tap after the state is
        // destroyed does nothing.
        content.onTap = [self, row](const TvPointerInfo &) {
            if (self)
                self->openBoxDetails(*row);
        };
    }
    return content;
}

void MBoxMPageState::deleteIconHovered(const MinerListPageItems &row, bool inside)
{
    // The base handling runs first; then selectId and isDeleteHover are updated.
    ListPageState::deleteIconHovered(row, inside);
    // An id that names no container selects none.
    if (inside) {
        const std::optional<qint64> id = row.id.number();
        // selectId changes only on entering. Leaving keeps the last hovered id while isDeleteHover
        // turns false.
        selectId = id ? QString::number(*id) : QString();
    }
    isDeleteHover = inside;
}
