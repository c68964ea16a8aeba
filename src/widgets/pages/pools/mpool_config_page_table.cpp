// The two grids of the pool and customer page: thirteen pool columns of fixed width, eight customer
// columns from the window's width, units beside the numbers and the edit and delete icons of a row.
#include "pages/pools/mpool_config_page_state.h"

namespace {

using Row = MinerListPageItems;

QString firstContactName(const Row &r)
{
    return r.contact_person.isEmpty() ? QString() : r.contact_person.first().name;
}

QString firstContactEmail(const Row &r)
{
    return r.contact_person.isEmpty() ? QString() : r.contact_person.first().email;
}

// The pool grid is several times wider than the window and scrolls sideways.
const QList<ListColumn> &poolColumns()
{
    static const QList<ListColumn> columns{
        ListColumns::rowNumber(px(50)),
        {"kuangchimingcheng", "矿池名称", titleKey("Pool_Name"), px(110), field<&Row::name>},
        {"suoshukehu", "所属客户", titleKey("Customer"), px(170), field<&Row::customer_name>},
        {"kuangchi1dizhi", "池1地址", titleKey("Pool_1_Address"), px(290), field<&Row::pool1_address>},
        {"chi1矿工号", "池1矿工号", titleKey("Pool_1_Worker"), px(110), field<&Row::pool1_account>},
        {"chi1guanchazhelianjie", "池1观察者链接", titleKey("Pool_1_Observer_Link"), px(890),
         field<&Row::pool1_observer>},
        {"kuangchi2dizhi", "池2地址", titleKey("Pool_2_Address"), px(340), field<&Row::pool2_address>},
        {"chi2矿工号", "池2矿工号", titleKey("Pool_2_Worker"), px(110), field<&Row::pool2_account>},
        {"chi2guanchazhelianjie", "池2观察者链接", titleKey("Pool_2_Observer_Link"), px(790),
         field<&Row::pool2_observer>},
        {"kuangchi3dizhi", "池3地址", titleKey("Pool_3_Address"), px(790), field<&Row::pool3_address>},
        {"chi3矿工号", "池3矿工号", titleKey("Pool_3_Worker"), px(110), field<&Row::pool3_account>},
        {"chi3guanchazhelianjie", "池3观察者链接", titleKey("Pool_3_Observer_Link"), px(790),
         field<&Row::pool3_observer>},
        ListColumns::action(px(170)),
    };
    return columns;
}

const QList<ListColumn> &customerColumns()
{
    static const QList<ListColumn> columns{
        ListColumns::rowNumber(px(50)),
        {"kuangchimingcheng", "客户名称", titleKey("Customer_Name"), share(0.17), field<&Row::name>},
        {"tuoguantaishu", "托管台数", titleKey("Number_of_Hosted_Units"), share(0.17), field<&Row::hosted_count>},
        {"tuoguansuanli", "托管算力", titleKey("Hosted_Hashrate"), share(0.12), field<&Row::hashrate>,
         field<&Row::hashrate_unit>},
        // No price: an empty cell, and so no unit.
        {"tuoguandianjia", "托管电价", titleKey("Hosted_Electricity_Price"), share(0.12), field<&Row::elec_price>,
         field<&Row::currency>},
        {"lianxiren", "联系人", titleKey("Contact_Person"), share(0.12), firstContactName},
        {"lianxiyouxiang", "联系邮箱", titleKey("Contact_Email"), share(0.12), firstContactEmail},
        ListColumns::action(share(0.1)),
    };
    return columns;
}

} // namespace

void MPoolConfigPageState::setTableUI()
{
    setColumns(tabIndex == poolTab ? poolColumns() : customerColumns());
}

void MPoolConfigPageState::editRow(const MinerListPageItems &row, qint64 id)
{
    if (tabIndex == poolTab)
        openPoolEdit(row, id);
    else if (onCustomerEdit)
        onCustomerEdit(row, id);
}
