#pragma once

// The state of the pool and customer page: two tabs of one paged list (pool sub-accounts on tab 0,
// hosting customers on tab 1), the customers and miner models the dialogs offer, and the add,
// edit and delete of pool sub-accounts and the delete of customers.

#include "list_page/list_page_state.h"
#include "models/customer_list_simple_entity.h"
#include "models/miner_moder_entity.h"

#include <QList>
#include <QString>

#include "net/json_instance.h"

#include <functional>

struct PoolFormResult;

class MPoolConfigPageState : public ListPageState
{
    Q_OBJECT

public:
    static constexpr int pageSize = 20;
    static inline const QString pageKey = QStringLiteral("mpoolconfig");
    static constexpr int poolTab = 0;
    static constexpr int customerTab = 1;

    explicit MPoolConfigPageState(QWidget *page);

    // The loader: page key, language, site, then the list page, the customers and the miner models,
    // none waiting for another. The tab stays as it is.
    void getTvTableColumnId() override;
    void requestListPage(bool) override { getNetMinerListData(); }

    // One page of the shown tab's list.
    void getNetMinerListData();
    // The customers the pool dialogs offer; a failure keeps the list held.
    void getNetCustomerListSimple();
    // The miner models the customer dialog offers.
    void getNetMinermodelListAll();
    // Sends a pool dialog's result: added, or replacing the record id.
    void getNetPoolAdd(const PoolFormResult &result);
    void getNetPoolEdit(qint64 id, const PoolFormResult &result);
    // Asks first; deletes the row of the shown tab only after Ok.
    void getNetBoxDelete(qint64 id, const QString &name);

    // Picks a tab: page 1 of its list, no grid until that page arrives.
    void switchTab(int tab);
    // The pool tab's add button: the customers reloaded first (a failure keeps the list held), then
    // the add dialog.
    void openPoolAdd();
    // The edit icon of a pool row: the edit dialog at once, with the customers as last loaded.
    void openPoolEdit(const MinerListPageItems &row, qint64 id);

    // The body of a pool add or edit: "name", "customer_id" when one is chosen, pool 1 always,
    // pools 2 and 3 member by member when not empty.
    static nlohmann::ordered_json poolBody(const PoolFormResult &form);

    // The columns of the shown tab (13 fixed widths on tab 0, 8 from the window's width on tab 1);
    // fires TavroTableEven.
    void setTableUI();

    int tabIndex = poolTab;
    QList<CustomerListSimpleEntity> customers;
    // Kept for the customer dialog.
    QList<MinerModerEntity> minerModels;
    // The row whose delete icon the pointer rests on.
    const RecordId &selectId = actionRowId;

    // The customer tab's add button: the customer dialog for a new customer.
    void openCustomerAdd();
    // The hosted-miner rows of customer id, then the customer dialog for it with the row's values;
    // a failed load opens nothing and shows nothing.
    void getNetCustomerListInfo(qint64 id, const QString &name, const QString &elecPrice, const QString &currency,
                                const QList<MPoolContactPerson> &contacts);
    // Sends the customer dialog's body: added, or replacing customer id (the body gains "id").
    void getNetCustomerAdd(const nlohmann::ordered_json &body);
    void getNetCustomerEdit(qint64 id, nlohmann::ordered_json body);

    // The customer tab's edit icon; the view fills it.
    std::function<void(const MinerListPageItems &row, qint64 id)> onCustomerEdit;

protected:
    // The miner models belong to no site and stay.
    void clearSiteData() override { customers.clear(); }
    // The shown tab's edit: a pool in the pool dialog, a customer in the customer dialog.
    void editRow(const MinerListPageItems &row, qint64 id) override;
    void deleteRow(const MinerListPageItems &row, qint64 id) override { getNetBoxDelete(id, row.name); }

private:
    // The add button's customer reload is on its way: further presses wait for it.
    bool m_poolAddPending = false;
};
