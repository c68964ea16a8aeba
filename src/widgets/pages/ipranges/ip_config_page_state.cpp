// The IP range page's loading and requests.
#include "pages/ipranges/ip_config_page_state.h"

#include "app/localization.h"
#include "list_page/list_change.h"
#include "models/miner_list_page_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/ipranges/iprange_dialogs.h"

namespace {

QString siteUrl(const char *path, const QString &siteId)
{
    return Endpoints::siteUrl(QString::fromLatin1(path), siteId);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

IpConfigPageState::IpConfigPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, true)
{
    // The list carries "page" and "page_size" only.
    filterSource.clear();
}

void IpConfigPageState::getTvTableColumnId()
{
    beginLoad();
    getNetMinerListData();
    getNetSiteListChilds();
}

void IpConfigPageState::getNetMinerListData()
{
    postListPage(siteUrl(Endpoints::iprangeListPage, getSiteid()), listBody(), false,
                 [this](const MinerListPageEntity &) { setTableUI(); });
    rebuild();
}

void IpConfigPageState::getNetSiteListChilds(bool isList)
{
    getRecordList<SiteListChildsEntity>(siteUrl(Endpoints::siteListChilds, getSiteid()), this, loads,
                                        [this, isList](const QList<SiteListChildsEntity> &areas) {
                                            areaList = areas;
                                            rebuild();
                                            if (isList)
                                                showBatchAddDialog();
                                        });
}

void IpConfigPageState::openBatchAdd()
{
    if (areaList.isEmpty())
        getNetSiteListChilds(true);
    else
        showBatchAddDialog();
}

void IpConfigPageState::showBatchAddDialog()
{
    const QPointer<IpConfigPageState> self(this);
    DialogHelper::showIpPoolAddDialog(
        pageWidget(), areaList,
        [self, site = commandSite()](const QVariantMap &result) {
            if (!self || !site.stillShown())
                return;
            self->getNetMinerControlMinePoolconf(result.value(QStringLiteral("list")).toList(),
                                                 result.value(QStringLiteral("account")).toString(),
                                                 result.value(QStringLiteral("password")).toString(),
                                                 result.value(QStringLiteral("site_id")).toLongLong());
        },
        lz(QStringLiteral("Batch_Add")));
}

void IpConfigPageState::openEdit(const MinerListPageItems &row)
{
    const QPointer<IpConfigPageState> self(this);
    const qint64 id = row.id;
    DialogHelper::showIpPoolEditDialog(
        pageWidget(), row.end_ip, areaList, row.miner_account, row.miner_password,
        [self, site = commandSite(), id](const QVariantMap &result) {
            if (!self || !site.stillShown())
                return;
            self->getNetBoxEdit(id, result.value(QStringLiteral("start_ip")).toString(),
                                result.value(QStringLiteral("end_ip")).toString(),
                                result.value(QStringLiteral("account")).toString(),
                                result.value(QStringLiteral("password")).toString(),
                                result.value(QStringLiteral("site_id")).toLongLong());
        },
        row.site_id, row.site_name, row.start_ip);
}

nlohmann::ordered_json IpConfigPageState::batchAddBody(const QVariantList &rows, const QString &account,
                                                       const QString &password, qint64 siteId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const QVariant &value : rows) {
        const QVariantMap row = value.toMap();
        QStringList octets;
        for (int i = 1; i <= 8; ++i) {
            const QString octet = row.value(QStringLiteral("ip%1").arg(i)).toString();
            octets << (octet.isEmpty() ? QStringLiteral("0") : octet);
        }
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

void IpConfigPageState::getNetMinerControlMinePoolconf(const QVariantList &rows, const QString &account,
                                                       const QString &password, qint64 siteId)
{
    const QPointer<IpConfigPageState> self(this);
    postChange(pageWidget(), siteUrl(Endpoints::iprangeBatchAdd, getSiteid()),
               batchAddBody(rows, account, password, siteId), QStringLiteral("添加成功!"),
               [self](const ResponseInfo &info) {
                   if (self && info.success)
                       self->reloadFirstPage();
               });
}

void IpConfigPageState::getNetBoxEdit(qint64 id, const QString &startIp, const QString &endIp, const QString &account,
                                      const QString &password, qint64 siteId)
{
    const QPointer<IpConfigPageState> self(this);
    putChange(pageWidget(),
              Endpoints::recordUrl(QString::fromLatin1(Endpoints::iprangeUpdate), getSiteid(), QString::number(id)),
              updateBody(startIp, endIp, account, password, siteId), QStringLiteral("添加成功!"),
              [self](const ResponseInfo &info) {
                  if (self && info.success)
                      self->reloadFirstPage();
              });
}

void IpConfigPageState::getNetBoxDelete(qint64 id, const QString &startIp, const QString &endIp)
{
    selectId = id;
    isDeleteHover = true;
    rebuild();
    const QPointer<IpConfigPageState> self(this);
    DialogHelper::showBoxDeleteDialog(pageWidget(), startIp + QLatin1Char('~') + endIp,
                                      [self, site = commandSite(), id](std::optional<bool> confirmed) {
                                          if (!self || confirmed != true || !site.stillShown())
                                              return;
                                          deleteChange(self->pageWidget(),
                                                       Endpoints::recordUrl(QString::fromLatin1(Endpoints::iprange),
                                                                            self->getSiteid(), QString::number(id)),
                                                       QStringLiteral("删除成功!"), [self](const ResponseInfo &info) {
                                                           if (self && info.success)
                                                               self->reloadFirstPage();
                                                       });
                                      });
}
