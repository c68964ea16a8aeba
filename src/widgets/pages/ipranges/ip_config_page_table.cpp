// The IP range grid: seven columns, widths from the window's width, and the cells.
#include "list_page/list_cells.h"
#include "pages/ipranges/ip_config_page_state.h"

namespace {

using Row = MinerListPageItems;

const QList<ListColumn> &columns()
{
    static const QList<ListColumn> table{
        ListColumns::rowNumber(px(50)),
        {"ipfanwei", "IP范围", titleKey("IP_Ranges"), share(0.2),
         [](const Row &r) { return r.start_ip + QLatin1Char('~') + r.end_ip; }},
        {"kuangjizhanghao", "矿机账号", titleKey("Miner_Account"), share(0.14), field<&Row::miner_account>},
        // A secret: masked on screen and to assistive technology; its copy icon copies the stored value.
        {"kuangjimima", "矿机密码", titleKey("Miner_Password"), share(0.14), field<&Row::miner_password>, nullptr,
         ListColumn::Kind::custom},
        {"suoshuhuojia", "所属货架", titleKey("Rack"), share(0.14), field<&Row::shelf_name>},
        {"suoshukuangxiangkuangqu", "所属矿箱/矿区", titleKey("Box_Area"), share(0.15), field<&Row::site_name>},
        ListColumns::action(share(0.2)),
    };
    return table;
}

} // namespace

void IpConfigPageState::setTableUI()
{
    setColumns(columns());
}

TvCellContent IpConfigPageState::buildColumnCell(const ListColumn &column, const MinerListPageItemsPtr &row)
{
    if (column.kind != ListColumn::Kind::custom)
        return ListPageState::buildColumnCell(column, row);
    const QString stored = ListCells::shownText(column.textOf(*row));
    TvCellContent content =
        buildTableCell(column.shownTitle(), stored.isEmpty() ? QString() : passwordMask, {}, column);
    if (content.copyable)
        content.copyText = stored;
    return content;
}
