// The IP range grid: seven columns, widths from the window's width, and the cells.
#include "list_page/list_cells.h"
#include "pages/ipranges/ip_config_page_state.h"

#include "app/localization.h"
#include "models/miner_list_page_items.h"

#include <QPointer>

namespace {

struct Column
{
    const char *id;
    const char *header;
    const char *labelKey;
    // A fraction of the room the window leaves the page; 0 for the fixed width of the first.
    double share;
};

constexpr int firstColumnWidth = 50;
// What the navigation frame takes of the window's width.
constexpr int frameWidth = 151;

const Column columns[] = {
    {"xuhao", "序号", "No", 0},
    {"ipfanwei", "IP范围", "IP_Ranges", 0.2},
    {"kuangjizhanghao", "矿机账号", "Miner_Account", 0.14},
    {"kuangjimima", "矿机密码", "Miner_Password", 0.14},
    {"suoshuhuojia", "所属货架", "Rack", 0.14},
    {"suoshukuangxiangkuangqu", "所属矿箱/矿区", "Box_Area", 0.15},
    {"caozuo", "操作", "Action", 0.2},
};

QString cellText(const QString &id, const MinerListPageItems &row)
{
    if (id == QLatin1String("xuhao"))
        return QString::number(row.index);
    if (id == QLatin1String("ipfanwei"))
        return row.start_ip + QLatin1Char('~') + row.end_ip;
    if (id == QLatin1String("kuangjizhanghao"))
        return row.miner_account;
    if (id == QLatin1String("kuangjimima"))
        return row.miner_password;
    if (id == QLatin1String("suoshuhuojia"))
        return row.shelf_name;
    if (id == QLatin1String("suoshukuangxiangkuangqu"))
        return row.site_name;
    return {};
}

} // namespace

void IpConfigPageState::setTableUI()
{
    QWidget *page = pageWidget();
    const int room = (page && page->window() ? page->window()->width() : 0) - frameWidth;
    columnDefs = std::make_shared<ListColumnList>();
    const QPointer<IpConfigPageState> self(this);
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
            if (id == QLatin1String("caozuo")) {
                ListCells::ActionCell actions;
                actions.onEdit = [self, row] {
                    if (self)
                        self->openEdit(*row);
                };
                actions.onDelete = [self, row] {
                    if (self)
                        self->getNetBoxDelete(row->id, row->start_ip, row->end_ip);
                };
                actions.onDeleteHover = [self, rowId = row->id](bool inside) {
                    if (!self)
                        return;
                    self->selectId = rowId;
                    self->isDeleteHover = inside;
                };
                return ListCells::actionCell(actions);
            }
            if (id == QLatin1String("kuangjimima")) {
                // A secret: masked on screen and to assistive technology; the copy icon still
                // copies the stored value.
                const QString stored = ListCells::shownText(row->miner_password);
                return self->buildTableCell(id, stored.isEmpty() ? QString() : passwordMask, stored);
            }
            return self->buildTableCell(id, cellText(id, *row));
        };
        const int width = column.share > 0 ? int(column.share * room) : firstColumnWidth;
        columnDefs->append(
            std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(id, std::max(width, 1), std::move(options)));
    }
    fireTableChanged();
}

TvCellContent IpConfigPageState::buildTableCell(const QString &columnId, const QString &text,
                                                const QString &copyText) const
{
    ListCells::CellOptions options;
    options.copyable = columnId != QLatin1String("xuhao");
    TvCellContent content = ListCells::plainCell(text, pageWidget(), options);
    if (content.copyable && !copyText.isEmpty())
        content.copyText = copyText;
    return content;
}

void IpConfigPageState::showToastCellText()
{
    ListPageSupport::showToastCellText(pageWidget());
}
