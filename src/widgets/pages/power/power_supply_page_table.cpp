// The power tables: the columns of each tab, widths from the window's width, and the cells.
#include "pages/power/power_supply_page_state.h"

#include "pages/power/power_cell_texts.h"

namespace {

using Row = MinerListPageItems;

// Formats the row's create_at as local time text; the time column of each of the four tabs uses
// it.
QString createdAt(const Row &r)
{
    return AppString::localTimeText(r.create_at);
}

// The site's total use, on the usage and the supply tab.
constexpr ListColumn totalPower(ListWidth width)
{
    // A function rather than a constant, so the usage and supply tabs share one column that
    // differs only in width; the cell shows current_power_consumption followed by its unit.
    return {"zongyongdianlang",
            "",
            titleKey("Total Power"),
            width,
            field<&Row::current_power_consumption>,
            field<&Row::current_power_consumption_unit>};
}

// Each list is built once, on the first call, and returned by reference; the caller gets the same
// object every time.
const QList<ListColumn> &columnsOf(int tab)
{
    // Each width is a share of the window's width; the usage list is 0.12, 0.3, 0.3 and 0.28.
    static const QList<ListColumn> usage = {
        ListColumns::rowNumber(share(0.12)),
        {"yongdiangognhao", "", titleKey("Power_consumption"), share(0.3), field<&Row::power>, field<&Row::power_unit>},
        totalPower(share(0.3)),
        {"shijian", "", titleKey("Time"), share(0.28), createdAt},
    };
    static const QList<ListColumn> supply = {
        ListColumns::rowNumber(share(0.12)),
        {"yongdiandanjia", "", titleKey("Electricity_unit_price"), share(0.23), field<&Row::power_price>,
         field<&Row::price_unit>},
        {"gongdianfuhe", "", titleKey("Power_supply_load"), share(0.23), field<&Row::power_load>,
         field<&Row::power_load_unit>},
        totalPower(share(0.23)),
        {"tongbushijian", "", titleKey("Synchronize"), share(0.2), createdAt},
    };
    // The details cell calls adjustDetailsText twice per row, once for the text and once for the
    // unit.
    static const QList<ListColumn> records = {
        ListColumns::rowNumber(share(0.12)),
        {"tiaozhengshijian", "", titleKey("Adjust_time"), share(0.25), createdAt},
        {"tiaozhengxiangqing", "", titleKey("Adjust_details"), share(0.45),
         [](const Row &r) { return PowerCellTexts::adjustDetailsText(r).text; },
         [](const Row &r) { return PowerCellTexts::adjustDetailsText(r).unit; }},
        {"tiaozhengren", "", titleKey("Adjuster"), share(0.2), field<&Row::updater>},
    };
    // The task list alone ends with the action column, where the edit and delete icons of a task
    // row sit.
    static const QList<ListColumn> tasks = {
        ListColumns::rowNumber(share(0.1)),
        {"renwumingcheng", "", titleKey("Task"), share(0.23),
         [](const Row &r) { return PowerCellTexts::taskText(r).text; },
         [](const Row &r) { return PowerCellTexts::taskText(r).unit; }},
        {"zhixingceluv", "", titleKey("Execution_Strategy"), share(0.2), PowerCellTexts::strategyText},
        {"tianjiashijian", "", titleKey("Add_time"), share(0.2), createdAt},
        {"tianjiaren", "", titleKey("Add_people"), share(0.14), field<&Row::updater>},
        ListColumns::action(share(0.14)),
    };
    // Any index other than 1, 2 or 3, negative ones included, gets the usage columns that tab 0
    // uses.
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

} // namespace

// Reads tabIndex when called, so a tab change must set tabIndex before rebuilding the columns.
void PowerSupplyPageState::setTableUI()
{
    setColumns(columnsOf(tabIndex));
}
