// The pool and customer page's loading and requests.
#include "pages/pools/mpool_config_page_state.h"

#include "app/localization.h"
#include "list_page/list_change.h"
#include "models/miner_list_page_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/pools/pool_dialogs.h"

namespace {

QString siteUrl(const char *path, const QString &siteId)
{
    return Endpoints::siteUrl(QString::fromLatin1(path), siteId);
}

QString text(const QVariantMap &result, const char *key)
{
    return result.value(QString::fromLatin1(key)).toString();
}

} // namespace

MPoolConfigPageState::MPoolConfigPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, true)
{
    // The lists carry "page" and "page_size" only.
    filterSource.clear();
}

void MPoolConfigPageState::getTvTableColumnId()
{
    beginLoad();
    getNetMinerListData();
    getNetCustomerListSimple();
    getNetMinermodelListAll();
}

void MPoolConfigPageState::getNetMinerListData()
{
    const char *path = tabIndex == poolTab ? Endpoints::poolsubaccountListPage : Endpoints::customerListPage;
    // The pager drops a reply of an earlier tab, reload or change: rows of one tab never land in
    // the other.
    postListPage(siteUrl(path, getSiteid()), listBody(), false, [this](const MinerListPageEntity &) { setTableUI(); });
    rebuild();
}

void MPoolConfigPageState::getNetCustomerListSimple()
{
    getRecordList<CustomerListSimpleEntity>(siteUrl(Endpoints::customerListSimple, getSiteid()), this, loads,
                                            [this](const QList<CustomerListSimpleEntity> &list) {
                                                customers = list;
                                                rebuild();
                                            });
}

void MPoolConfigPageState::getNetMinermodelListAll()
{
    getRecordList<MinerModerEntity>(Endpoints::url(QString::fromLatin1(Endpoints::minermodelListAll)), this, loads,
                                    [this](const QList<MinerModerEntity> &models) {
                                        minerModels = models;
                                        rebuild();
                                    });
}

void MPoolConfigPageState::switchTab(int tab)
{
    if (tab == tabIndex)
        return;
    tabIndex = tab;
    reloadFirstPage();
}

void MPoolConfigPageState::openPoolAdd()
{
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
        if (list) {
            customers = *list;
            rebuild();
        }
        const QPointer<MPoolConfigPageState> self(this);
        DialogHelper::showPoolAddDialog(
            pageWidget(), customers,
            [self, site = commandSite()](const QVariantMap &result) {
                if (self && site.stillShown())
                    self->getNetPoolAdd(result);
            },
            lz(QStringLiteral("Add_Pool")));
    };
    getRecordList<CustomerListSimpleEntity>(
        siteUrl(Endpoints::customerListSimple, getSiteid()), this,
        [open](const QList<CustomerListSimpleEntity> &list) { open(list); },
        [open](const ResponseInfo &) { open(std::nullopt); });
}

void MPoolConfigPageState::openPoolEdit(const MinerListPageItems &row)
{
    const QPointer<MPoolConfigPageState> self(this);
    const qint64 id = row.id;
    DialogHelper::showPoolEditDialog(
        pageWidget(), QString::number(row.customer_id), customers, row.name,
        [self, site = commandSite(), id](const QVariantMap &result) {
            if (self && site.stillShown())
                self->getNetPoolEdit(id, result);
        },
        row.pool1_account, row.pool1_address, row.pool1_observer, row.pool2_account, row.pool2_address,
        row.pool2_observer, row.pool3_account, row.pool3_address, row.pool3_observer);
}

nlohmann::ordered_json MPoolConfigPageState::poolBody(const QVariantMap &result)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["name"] = text(result, "name").toStdString();
    const QString customerId = text(result, "customer_id");
    if (!customerId.isEmpty())
        body["customer_id"] = customerId.toLongLong();
    for (const char *key : {"pool1_address", "pool1_account", "pool1_observer"})
        body[key] = text(result, key).toStdString();
    for (const char *key :
         {"pool2_address", "pool3_address", "pool2_account", "pool3_account", "pool2_observer", "pool3_observer"}) {
        const QString value = text(result, key);
        if (!value.isEmpty())
            body[key] = value.toStdString();
    }
    return body;
}

void MPoolConfigPageState::getNetPoolAdd(const QVariantMap &result)
{
    const QPointer<MPoolConfigPageState> self(this);
    postChange(pageWidget(), siteUrl(Endpoints::poolsubaccountAdd, getSiteid()), poolBody(result),
               QStringLiteral("添加成功!"), [self](const ResponseInfo &info) {
                   if (self)
                       self->afterChange(info);
               });
}

void MPoolConfigPageState::getNetPoolEdit(qint64 id, const QVariantMap &result)
{
    const QPointer<MPoolConfigPageState> self(this);
    putChange(
        pageWidget(),
        Endpoints::recordUrl(QString::fromLatin1(Endpoints::poolsubaccountUpdate), getSiteid(), QString::number(id)),
        poolBody(result), QStringLiteral("修改成功!"), [self](const ResponseInfo &info) {
            if (self)
                self->afterChange(info);
        });
}

void MPoolConfigPageState::getNetBoxDelete(qint64 id, const QString &name)
{
    selectId = id;
    isDeleteHover = true;
    rebuild();
    const QPointer<MPoolConfigPageState> self(this);
    const int tab = tabIndex;
    DialogHelper::showBoxDeleteDialog(
        pageWidget(), name, [self, site = commandSite(), id, tab](std::optional<bool> confirmed) {
            // The row's kind decides the path; should the tab have changed meanwhile, the id would name
            // a record of the other kind.
            if (!self || confirmed != true || self->tabIndex != tab || !site.stillShown())
                return;
            const char *path = tab == poolTab ? Endpoints::poolsubaccount : Endpoints::customer;
            deleteChange(self->pageWidget(),
                         Endpoints::recordUrl(QString::fromLatin1(path), self->getSiteid(), QString::number(id)),
                         QStringLiteral("删除成功!"), [self](const ResponseInfo &info) {
                             if (self)
                                 self->afterChange(info);
                         });
        });
}

void MPoolConfigPageState::afterChange(const ResponseInfo &info)
{
    if (info.success)
        reloadFirstPage();
}
