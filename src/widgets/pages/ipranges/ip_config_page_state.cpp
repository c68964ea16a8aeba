// The IP range page's loading and requests.
#include "pages/ipranges/ip_config_page_state.h"

#include "app/localization.h"
#include "list_page/list_change.h"
#include "models/miner_list_page_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/ipranges/iprange_dialogs.h"

namespace {

// Converts to UTF-8 bytes, the form the JSON bodies store their strings in.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

// Sets up the list page with this page's key, 100 rows per page and a true flag for the base
// class.
IpConfigPageState::IpConfigPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, true) {}

void IpConfigPageState::getTvTableColumnId()
{
    beginLoad();
    // The list page and the areas are requested one after the other, neither waiting for the
    // other's reply.
    getNetMinerListData();
    getNetSiteListChilds();
}

void IpConfigPageState::getNetMinerListData()
{
    // The grid's columns are set only once a page reply arrives. rebuild() runs at once, before
    // that reply.
    postListPage(siteUrl(Endpoints::iprangeListPage), listBody(), false,
                 [this](const MinerListPageEntity &) { setTableUI(); });
    rebuild();
}

void IpConfigPageState::getNetSiteListChilds(bool isList)
{
    // Each reply replaces areaList wholesale before the rebuild. With isList, the dialog opens
    // even if the reply held no areas.
    getRecordList<SiteListChildsEntity>(siteUrl(Endpoints::siteListChilds), this, loads,
                                        [this, isList](const QList<SiteListChildsEntity> &areas) {
                                            areaList = areas;
                                            rebuild();
                                            if (isList)
                                                showBatchAddDialog();
                                        });
}

void IpConfigPageState::openBatchAdd()
{
    // While no areas are held, every click fetches them again and opens the dialog once they
    // arrive.
    if (areaList.isEmpty())
        getNetSiteListChilds(true);
    else
        showBatchAddDialog();
}

void IpConfigPageState::showBatchAddDialog()
{
    // The callback may run after this state is gone, or after the operator has moved to another
    // site. Both guards in it make it do nothing then.
    const QPointer<IpConfigPageState> self(this);
    DialogHelper::showIpPoolAddDialog(
        pageWidget(), areaList,
        [self, site = commandSite()](const QVariantMap &map) {
            if (!self || !site.stillShown())
                return;
            const IpRangeAddResult result = IpRangeAddResult::fromMap(map);
            // The ticket from keep() ties this request to the input kept for the captured site.
            self->getNetMinerControlMinePoolconf(result.list, result.account, result.password, result.siteId,
                                                 self->batchInput.keep(result, site.siteId()));
        },
        lz(QStringLiteral("Batch_Add")), dropUnlessConfirmed(batchInput), batchInput.input(getSiteid()));
}

// Same guard as the batch add; the record id is captured so the update goes to the row that was
// opened.
void IpConfigPageState::openEdit(const MinerListPageItems &row, qint64 id)
{
    const QPointer<IpConfigPageState> self(this);
    DialogHelper::showIpPoolEditDialog(
        pageWidget(), row.end_ip, areaList, row.miner_account, row.miner_password,
        [self, site = commandSite(), id](const QVariantMap &map) {
            if (!self || !site.stillShown())
                return;
            const IpRangeEditResult result = IpRangeEditResult::fromMap(map);
            self->getNetBoxEdit(id, result.startIp, result.endIp, result.account, result.password, result.siteId);
        },
        row.site_id, row.site_name, row.start_ip);
}

nlohmann::ordered_json IpConfigPageState::batchAddBody(const QList<IpRangeRow> &rows, const QString &account,
                                                       const QString &password, qint64 siteId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const IpRangeRow &row : rows) {
        QStringList octets;
        for (const QString &octet : row.ip)
            octets << (octet.isEmpty() ? QStringLiteral("0") : octet);
        nlohmann::ordered_json range = nlohmann::ordered_json::object();
        range["start_ip"] = utf8(octets.mid(0, 4).join(QLatin1Char('.')));
        range["end_ip"] = utf8(octets.mid(4, 4).join(QLatin1Char('.')));
        range["miner_account"] = utf8(account);
        range["miner_password"] = utf8(password);
        range["site_id"] = siteId;
        body.push_back(std::move(range));
    }
    return body;
}

// A single object, in contrast to the batch add's array, with site_id written first.
nlohmann::ordered_json IpConfigPageState::updateBody(const QString &startIp, const QString &endIp,
                                                     const QString &account, const QString &password, qint64 siteId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["site_id"] = siteId;
    body["start_ip"] = utf8(startIp);
    body["end_ip"] = utf8(endIp);
    body["miner_account"] = utf8(account);
    body["miner_password"] = utf8(password);
    return body;
}

void IpConfigPageState::getNetMinerControlMinePoolconf(const QList<IpRangeRow> &rows, const QString &account,
                                                       const QString &password, qint64 siteId, quint64 ticket)
{
    // Posts the batch to the site's batch-add URL with a fixed success text. The completion from
    // reloadOrReopen gets the ticket and a way to show the dialog again.
    postChange(pageWidget(), siteUrl(Endpoints::iprangeBatchAdd), batchAddBody(rows, account, password, siteId),
               QStringLiteral("添加成功!"), reloadOrReopen(batchInput, ticket, [this] { showBatchAddDialog(); }));
}

void IpConfigPageState::getNetBoxEdit(qint64 id, const QString &startIp, const QString &endIp, const QString &account,
                                      const QString &password, qint64 siteId)
{
    // Puts the body to the URL of record id and reloads the list when it succeeds.
    putChange(pageWidget(), recordUrl(Endpoints::iprangeUpdate, id),
              updateBody(startIp, endIp, account, password, siteId), QStringLiteral("添加成功!"), reloadOnSuccess());
}

void IpConfigPageState::getNetBoxDelete(qint64 id, const QString &startIp, const QString &endIp)
{
    confirmDelete(startIp + QLatin1Char('~') + endIp, recordUrl(Endpoints::iprange, id));
}
