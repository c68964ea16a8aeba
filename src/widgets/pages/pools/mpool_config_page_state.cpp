// The pool and customer page's loading and requests.
#include "pages/pools/mpool_config_page_state.h"

#include "app/localization.h"
#include "list_page/list_change.h"
#include "models/miner_list_page_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/pools/pool_dialogs.h"

MPoolConfigPageState::MPoolConfigPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, true) {}

// Starts a load, then sends three independent requests: the current tab's page, the customer list
// and all miner models. Each reply redraws on its own, so they may land in any order.
void MPoolConfigPageState::getTvTableColumnId()
{
    beginLoad();
    getNetMinerListData();
    getNetCustomerListSimple();
    getNetMinermodelListAll();
}

void MPoolConfigPageState::getNetMinerListData()
{
    // The pool tab lists pool sub-accounts, and every other tab index lists customers.
    const Endpoint path = tabIndex == poolTab ? Endpoints::poolsubaccountListPage : Endpoints::customerListPage;
    // The pager drops a reply of an earlier tab, reload or change: rows of one tab never land in
    // the other.
    postListPage(siteUrl(path), listBody(), false, [this](const MinerListPageEntity &) { setTableUI(); });
    rebuild();
}

void MPoolConfigPageState::getNetCustomerListSimple()
{
    // The reply replaces the whole customer list that the pool forms offer.
    getRecordList<CustomerListSimpleEntity>(siteUrl(Endpoints::customerListSimple), this, loads,
                                            [this](const QList<CustomerListSimpleEntity> &list) {
                                                customers = list;
                                                rebuild();
                                            });
}

void MPoolConfigPageState::getNetMinermodelListAll()
{
    getRecordList<MinerModerEntity>(Endpoints::url(Endpoints::minermodelListAll), this, loads,
                                    [this](const QList<MinerModerEntity> &models) {
                                        minerModels = models;
                                        rebuild();
                                    });
}

void MPoolConfigPageState::switchTab(int tab)
{
    // Picking the shown tab again keeps its rows and position. A new tab starts over from its
    // first page.
    if (tab == tabIndex)
        return;
    tabIndex = tab;
    reloadFirstPage();
}

void MPoolConfigPageState::openPoolAdd()
{
    // While one fetch for the form is out, further clicks are ignored, so a double click opens one
    // form.
    if (m_poolAddPending)
        return;
    m_poolAddPending = true;
    // Every reply ends the wait; the form opens only while the load it was asked in is current
    // (a reload in between may have changed the site).
    const quint64 generation = loads.current();
    const auto open = [this, generation](const std::optional<QList<CustomerListSimpleEntity>> &list) {
        m_poolAddPending = false;
        if (!loads.isCurrent(generation) || !pageWidget())
            return;
        // On a failed fetch the form still opens with the customers held from earlier.
        if (list) {
            customers = *list;
            rebuild();
        }
        // The dialog may answer after this state is gone or the page is hidden. Both checks must
        // pass before the add is sent.
        const QPointer<MPoolConfigPageState> self(this);
        DialogHelper::showPoolAddDialog(
            pageWidget(), customers,
            [self, site = commandSite()](const QVariantMap &result) {
                if (self && site.stillShown())
                    self->getNetPoolAdd(PoolFormResult::fromMap(result));
            },
            lz(QStringLiteral("Add_Pool")));
    };
    // The list is fetched again on every click so the form offers current customers.
    getRecordList<CustomerListSimpleEntity>(
        siteUrl(Endpoints::customerListSimple), this,
        [open](const QList<CustomerListSimpleEntity> &list) { open(list); },
        [open](const ResponseInfo &) { open(std::nullopt); });
}

void MPoolConfigPageState::openPoolEdit(const MinerListPageItems &row, qint64 id)
{
    const QPointer<MPoolConfigPageState> self(this);
    DialogHelper::showPoolEditDialog(
        pageWidget(), QString::number(row.customer_id), customers, row.name,
        [self, site = commandSite(), id](const QVariantMap &result) {
            if (self && site.stillShown())
                self->getNetPoolEdit(id, PoolFormResult::fromMap(result));
        },
        row.pool1_account, row.pool1_address, row.pool1_observer, row.pool2_account, row.pool2_address,
        row.pool2_observer, row.pool3_account, row.pool3_address, row.pool3_observer);
}

nlohmann::ordered_json MPoolConfigPageState::poolBody(const PoolFormResult &form)
{
    // ordered_json keeps insertion order, so keys are sent in the order they are set here.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["name"] = form.name.toStdString();
    // A non-empty id that is not a number is sent as 0 by toLongLong.
    if (!form.customerId.isEmpty())
        body["customer_id"] = form.customerId.toLongLong();
    // Pool 1's three fields are always sent, even when empty.
    body["pool1_address"] = form.address[0].toStdString();
    body["pool1_account"] = form.account[0].toStdString();
    body["pool1_observer"] = form.observer[0].toStdString();
    // Pools 2 and 3 only where typed: their addresses, then their workers, then their links.
    const std::pair<const char *, const QString *> optional[] = {
        {"pool2_address", &form.address[1]},   {"pool3_address", &form.address[2]},
        {"pool2_account", &form.account[1]},   {"pool3_account", &form.account[2]},
        {"pool2_observer", &form.observer[1]}, {"pool3_observer", &form.observer[2]}};
    // Each field stands alone: with only pool 2's address typed, the body gets pool2_address and
    // no pool2_account or pool2_observer.
    for (const auto &[key, text] : optional) {
        if (!text->isEmpty())
            body[key] = text->toStdString();
    }
    return body;
}

void MPoolConfigPageState::getNetPoolAdd(const PoolFormResult &result)
{
    // reloadOnSuccess reloads the list once the server accepts the change.
    postChange(pageWidget(), siteUrl(Endpoints::poolsubaccountAdd), poolBody(result), QStringLiteral("添加成功!"),
               reloadOnSuccess());
}

void MPoolConfigPageState::getNetPoolEdit(qint64 id, const PoolFormResult &result)
{
    putChange(pageWidget(), recordUrl(Endpoints::poolsubaccountUpdate, id), poolBody(result),
              QStringLiteral("修改成功!"), reloadOnSuccess());
}

void MPoolConfigPageState::getNetBoxDelete(qint64 id, const QString &name)
{
    // The row's kind decides the path, taken when it is asked: the id names a record of that kind.
    confirmDelete(name, recordUrl(tabIndex == poolTab ? Endpoints::poolsubaccount : Endpoints::customer, id));
}
