// The power tables: the columns of each tab, widths from the window's width, and the cells.
#include "list_page/list_cells.h"
#include "pages/power/power_supply_page_state.h"

#include "app/app_string.h"
#include "app/localization.h"
#include "models/miner_list_page_items.h"
#include "pages/power/power_cell_texts.h"

#include <QPointer>

namespace {

struct Column
{
    const char *id;
    const char *labelKey;
    // A fraction of the room the window leaves the page.
    double share;
};

// What the navigation frame takes of the window's width.
constexpr int frameWidth = 151;

const QList<Column> &columnsOf(int tab)
{
    static const QList<Column> usage = {
        {"xuhao", "No", 0.12},
        {"yongdiangognhao", "Power_consumption", 0.3},
        {"zongyongdianlang", "Total Power", 0.3},
        {"shijian", "Time", 0.28},
    };
    static const QList<Column> supply = {
        {"xuhao", "No", 0.12},
        {"yongdiandanjia", "Electricity_unit_price", 0.23},
        {"gongdianfuhe", "Power_supply_load", 0.23},
        {"zongyongdianlang", "Total Power", 0.23},
        {"tongbushijian", "Synchronize", 0.2},
    };
    static const QList<Column> records = {
        {"xuhao", "No", 0.12},
        {"tiaozhengshijian", "Adjust_time", 0.25},
        {"tiaozhengxiangqing", "Adjust_details", 0.45},
        {"tiaozhengren", "Adjuster", 0.2},
    };
    static const QList<Column> tasks = {
        {"xuhao", "No", 0.1},
        {"renwumingcheng", "Task", 0.23},
        {"zhixingceluv", "Execution_Strategy", 0.2},
        {"tianjiashijian", "Add_time", 0.2},
        {"tianjiaren", "Add_people", 0.14},
        {"caozuo", "Action", 0.14},
    };
    switch (tab) {
    case 1:
        return supply;
    case 2:
        return records;
    case 3:
        return tasks;
    default:
        return usage;
    }
}

// A column's text and grey unit for one row; tab 0 and 1 share the total column.
PowerCellTexts::UnitText cellText(const QString &id, const MinerListPageItems &row)
{
    if (id == QLatin1String("xuhao"))
        return {QString::number(row.index), {}};
    if (id == QLatin1String("yongdiangognhao"))
        return {AppString::realText(row.power), row.power_unit};
    if (id == QLatin1String("zongyongdianlang"))
        return {AppString::realText(row.current_power_consumption), row.current_power_consumption_unit};
    if (id == QLatin1String("yongdiandanjia"))
        return {AppString::realText(row.power_price), row.price_unit};
    if (id == QLatin1String("gongdianfuhe"))
        return {AppString::realText(row.power_load), row.power_load_unit};
    if (id == QLatin1String("shijian") || id == QLatin1String("tongbushijian") ||
        id == QLatin1String("tiaozhengshijian") || id == QLatin1String("tianjiashijian"))
        return {AppString::localTimeText(row.create_at), {}};
    if (id == QLatin1String("tiaozhengxiangqing"))
        return PowerCellTexts::adjustDetailsText(row);
    if (id == QLatin1String("tiaozhengren") || id == QLatin1String("tianjiaren"))
        return {row.updater, {}};
    if (id == QLatin1String("renwumingcheng"))
        return PowerCellTexts::taskText(row);
    if (id == QLatin1String("zhixingceluv"))
        return {PowerCellTexts::strategyText(row), {}};
    return {};
}

} // namespace

void PowerSupplyPageState::setTableUI()
{
    QWidget *page = pageWidget();
    const int room = (page && page->window() ? page->window()->width() : 0) - frameWidth;
    columnDefs = std::make_shared<ListColumnList>();
    const QPointer<PowerSupplyPageState> self(this);
    for (const Column &column : columnsOf(tabIndex)) {
        const QString id = QString::fromLatin1(column.id);
        const QString key = QString::fromLatin1(column.labelKey);
        TvItemsViewColumnDef<MinerListPageItemsPtr>::Options options;
        options.header = lz(key);
        options.buildColumnHeader = [key](QWidget *, TvItemsViewState<MinerListPageItemsPtr> &) {
            return ListCells::headerCell(lz(key));
        };
        options.buildDisplay = [self, id](QWidget *, const MinerListPageItemsPtr &row, const TvItemsViewDisplayInfo &) {
            if (!self || !row)
                return TvCellContent();
            if (id == QLatin1String("caozuo")) {
                ListCells::ActionCell actions;
                actions.onEdit = [self, row] {
                    if (self)
                        self->openEdit(*row);
                };
                actions.onDelete = [self, row] {
                    if (self)
                        self->getNetBoxDelete(*row);
                };
                actions.onDeleteHover = [self, rowId = row->id](bool inside) {
                    if (!self)
                        return;
                    self->actionRowId = rowId;
                    self->deleteHovered = inside;
                };
                return ListCells::actionCell(actions);
            }
            const PowerCellTexts::UnitText cell = cellText(id, *row);
            return self->buildTableCell(id, cell.text, cell.unit);
        };
        const int width = int(column.share * room);
        columnDefs->append(
            std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(id, std::max(width, 1), std::move(options)));
    }
    fireTableChanged();
}

TvCellContent PowerSupplyPageState::buildTableCell(const QString &columnId, const QString &text,
                                                   const QString &unit) const
{
    ListCells::CellOptions options;
    options.copyable = columnId != QLatin1String("xuhao");
    options.unit = unit;
    return ListCells::plainCell(text, pageWidget(), options);
}

void PowerSupplyPageState::showToastCellText()
{
    ListPageSupport::showToastCellText(pageWidget());
}
