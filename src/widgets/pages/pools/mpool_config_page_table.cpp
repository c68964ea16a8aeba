// The two grids of the pool and customer page: thirteen pool columns of fixed width, eight customer
// columns from the window's width, units beside the numbers and the edit and delete icons of a row.
#include "pages/pools/mpool_config_page_state.h"

#include "app/app_string.h"
#include "app/localization.h"
#include "list_page/list_cells.h"
#include "models/miner_list_page_items.h"

#include <QPointer>

namespace {

using Row = MinerListPageItems;

struct PoolColumn
{
    const char *id;
    // Fixed width, or a share of the page's width when 0.
    double width;
    double share;
    const char *header;
    const char *labelKey;
    // Null for the action column.
    QString (*value)(const Row &);
    QString (*unit)(const Row &);
};

QString noUnit(const Row &)
{
    return {};
}

QString indexText(const Row &r)
{
    return AppString::intText(r.index);
}

// What the navigation frame takes of the window's width.
constexpr int frameWidth = 151;

// The pool grid is several times wider than the window and scrolls sideways.
const QList<PoolColumn> &poolColumns()
{
    static const QList<PoolColumn> columns{
        {"xuhao", 50, 0, "序号", "No", indexText, noUnit},
        {"kuangchimingcheng", 110, 0, "矿池名称", "Pool_Name", [](const Row &r) { return r.name; }, noUnit},
        {"suoshukehu", 170, 0, "所属客户", "Customer", [](const Row &r) { return r.customer_name; }, noUnit},
        {"kuangchi1dizhi", 290, 0, "池1地址", "Pool_1_Address", [](const Row &r) { return r.pool1_address; }, noUnit},
        {"chi1矿工号", 110, 0, "池1矿工号", "Pool_1_Worker", [](const Row &r) { return r.pool1_account; }, noUnit},
        {"chi1guanchazhelianjie", 890, 0, "池1观察者链接", "Pool_1_Observer_Link",
         [](const Row &r) { return r.pool1_observer; }, noUnit},
        {"kuangchi2dizhi", 340, 0, "池2地址", "Pool_2_Address", [](const Row &r) { return r.pool2_address; }, noUnit},
        {"chi2矿工号", 110, 0, "池2矿工号", "Pool_2_Worker", [](const Row &r) { return r.pool2_account; }, noUnit},
        {"chi2guanchazhelianjie", 790, 0, "池2观察者链接", "Pool_2_Observer_Link",
         [](const Row &r) { return r.pool2_observer; }, noUnit},
        {"kuangchi3dizhi", 790, 0, "池3地址", "Pool_3_Address", [](const Row &r) { return r.pool3_address; }, noUnit},
        {"chi3矿工号", 110, 0, "池3矿工号", "Pool_3_Worker", [](const Row &r) { return r.pool3_account; }, noUnit},
        {"chi3guanchazhelianjie", 790, 0, "池3观察者链接", "Pool_3_Observer_Link",
         [](const Row &r) { return r.pool3_observer; }, noUnit},
        {"caozuo", 170, 0, "操作", "Action", nullptr, noUnit},
    };
    return columns;
}

const QList<PoolColumn> &customerColumns()
{
    static const QList<PoolColumn> columns{
        {"xuhao", 50, 0, "序号", "No", indexText, noUnit},
        {"kuangchimingcheng", 0, 0.17, "客户名称", "Customer_Name", [](const Row &r) { return r.name; }, noUnit},
        {"tuoguantaishu", 0, 0.17, "托管台数", "Number_of_Hosted_Units",
         [](const Row &r) { return AppString::intText(r.hosted_count); }, noUnit},
        {"tuoguansuanli", 0, 0.12, "托管算力", "Hosted_Hashrate",
         [](const Row &r) { return AppString::realText(r.hashrate); }, [](const Row &r) { return r.hashrate_unit; }},
        // No price: an empty cell, and so no unit.
        {"tuoguandianjia", 0, 0.12, "托管电价", "Hosted_Electricity_Price",
         [](const Row &r) { return AppString::realText(r.elec_price); }, [](const Row &r) { return r.currency; }},
        {"lianxiren", 0, 0.12, "联系人", "Contact_Person",
         [](const Row &r) { return r.contact_person.isEmpty() ? QString() : r.contact_person.first().name; }, noUnit},
        {"lianxiyouxiang", 0, 0.12, "联系邮箱", "Contact_Email",
         [](const Row &r) { return r.contact_person.isEmpty() ? QString() : r.contact_person.first().email; }, noUnit},
        {"caozuo", 0, 0.1, "操作", "Action", nullptr, noUnit},
    };
    return columns;
}

} // namespace

void MPoolConfigPageState::setTableUI()
{
    const QWidget *page = pageWidget();
    const double w = (page && page->window() ? page->window()->width() : 0) - frameWidth;
    const int tab = tabIndex;
    columnDefs = std::make_shared<ListColumnList>();
    const QPointer<MPoolConfigPageState> self(this);
    for (const PoolColumn &column : tab == poolTab ? poolColumns() : customerColumns()) {
        TvItemsViewColumnDef<MinerListPageItemsPtr>::Options options;
        options.header = QString::fromUtf8(column.header);
        const QString key = QString::fromLatin1(column.labelKey);
        options.buildColumnHeader = [key](QWidget *, TvItemsViewState<MinerListPageItemsPtr> &) {
            return ListCells::headerCell(lz(key));
        };
        options.buildDisplay = [self, &column, key, tab](QWidget *, const MinerListPageItemsPtr &row,
                                                         const TvItemsViewDisplayInfo &) {
            if (!self || !row)
                return TvCellContent();
            if (column.value)
                return self->buildTableCell(lz(key), column.value(*row), column.unit(*row));
            ListCells::ActionCell actions;
            actions.onEdit = [self, row, tab] {
                if (!self)
                    return;
                if (tab == poolTab)
                    self->openPoolEdit(*row);
                else if (self->onCustomerEdit)
                    self->onCustomerEdit(*row);
            };
            actions.onDelete = [self, row] {
                if (self)
                    self->getNetBoxDelete(row->id, row->name);
            };
            actions.onDeleteHover = [self, rowId = row->id](bool inside) {
                if (!self)
                    return;
                self->selectId = rowId;
                self->isDeleteHover = inside;
            };
            return ListCells::actionCell(actions);
        };
        const double width = column.width > 0 ? column.width : column.share * w;
        columnDefs->append(std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(
            QString::fromUtf8(column.id), std::max(width, 1.0), std::move(options)));
    }
    fireTableChanged();
}

TvCellContent MPoolConfigPageState::buildTableCell(const QString &label, const QString &value,
                                                   const QString &rateUnit) const
{
    ListCells::CellOptions options;
    options.unit = rateUnit;
    options.copyable = label != lz(QStringLiteral("No"));
    return ListCells::plainCell(value, pageWidget(), options);
}

void MPoolConfigPageState::showToastCellText()
{
    ListPageSupport::showToastCellText(pageWidget());
}
