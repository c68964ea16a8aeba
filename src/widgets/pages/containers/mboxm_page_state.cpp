#include "pages/containers/mboxm_page_state.h"

#include "app/localization.h"
#include "info_toast/info_toast.h"
#include "list_page/list_change.h"
#include "models/miner_list_page_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/containers/box_dialogs.h"

MBoxMPageState::MBoxMPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, false)
{
    // The container list sends no filter: its body holds "page" and "page_size" only.
    filterSource.clear();
}

void MBoxMPageState::clearPageData()
{
    if (!showList) {
        showList = true;
        Q_EMIT modeChanged();
    }
}

void MBoxMPageState::clearSiteData()
{
    boxAnggregation.reset();
    listSiteChilds.clear();
}

void MBoxMPageState::getTvTableColumnId()
{
    beginLoad();
    getNetBoxAnggregation();
    getNetMinerListData();
    getNetSiteListChilds();
}

void MBoxMPageState::requestListPage(bool)
{
    getNetMinerListData();
}

void MBoxMPageState::getNetBoxAnggregation()
{
    summaryFailure.reset();
    getRecord<BoxAnggregationEntity>(
        Endpoints::siteUrl(Endpoints::boxAnggregation, getSiteid()), this, loads,
        [this](const BoxAnggregationEntity &summary) {
            boxAnggregation = summary;
            rebuild();
        },
        [this](const ResponseInfo &info) {
            summaryFailure = LoadFailure{TypedReads::failureText(info)};
            rebuild();
        });
}

void MBoxMPageState::getNetMinerListData()
{
    postListPage(Endpoints::siteUrl(Endpoints::boxListPage, getSiteid()), listBody(), false,
                 [this](const MinerListPageEntity &) { setTableUI(); });
}

void MBoxMPageState::getNetSiteListChilds()
{
    getRecordList<SiteListChildsEntity>(Endpoints::siteUrl(Endpoints::siteListChilds, getSiteid()), this, loads,
                                        [this](const QList<SiteListChildsEntity> &areas) {
                                            listSiteChilds = areas;
                                            rebuild();
                                        });
}

void MBoxMPageState::getNetMinerControlMinePoolconf(const QVariantList &rows, qint64 siteId, const QString &category)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const QVariant &value : rows) {
        const QVariantMap row = value.toMap();
        const QString ip =
            QStringList{row.value(QStringLiteral("ip1")).toString(), row.value(QStringLiteral("ip2")).toString(),
                        row.value(QStringLiteral("ip3")).toString(), row.value(QStringLiteral("ip4")).toString()}
                .join(QLatin1Char('.'));
        nlohmann::ordered_json item;
        item["name"] = row.value(QStringLiteral("name")).toString().toStdString();
        item["ip"] = ip.toStdString();
        item["site_id"] = siteId;
        item["category"] = category.toStdString();
        body.push_back(std::move(item));
    }
    postChange(pageWidget(), Endpoints::siteUrl(Endpoints::boxBatchAdd, getSiteid()), body, QStringLiteral("添加成功!"),
               [this](const ResponseInfo &info) {
                   if (info.success)
                       reloadFirstPage();
               });
}

void MBoxMPageState::getNetBoxEdit(qint64 id, const QString &siteId, const QString &name, const QString &ip)
{
    bool whole = false;
    const qint64 area = siteId.toLongLong(&whole);
    if (!whole)
        return;
    nlohmann::ordered_json body;
    body["name"] = name.toStdString();
    body["ip"] = ip.toStdString();
    body["site_id"] = area;
    putChange(pageWidget(), Endpoints::recordUrl(Endpoints::boxUpdate, getSiteid(), QString::number(id)), body,
              QStringLiteral("修改成功!"), [this](const ResponseInfo &info) {
                  if (info.success)
                      reloadFirstPage();
              });
}

void MBoxMPageState::getNetBoxDelete(qint64 id)
{
    deleteChange(pageWidget(), Endpoints::recordUrl(Endpoints::box, getSiteid(), QString::number(id)),
                 QStringLiteral("删除成功!"), [this](const ResponseInfo &info) {
                     if (info.success)
                         reloadFirstPage();
                 });
}

void MBoxMPageState::openBatchAdd()
{
    const QPointer<MBoxMPageState> self(this);
    DialogHelper::showBoxAddDialog(
        pageWidget(), listSiteChilds,
        [self, site = commandSite()](const QVariantMap &result) {
            if (self && site.stillShown())
                self->getNetMinerControlMinePoolconf(result.value(QStringLiteral("list")).toList(),
                                                     result.value(QStringLiteral("site_id")).toLongLong(),
                                                     result.value(QStringLiteral("category")).toString());
        },
        lz(QStringLiteral("Batch_Add")));
}

void MBoxMPageState::openBoxEdit(const MinerListPageItems &row)
{
    // A row whose area is not a whole number could not be saved: say so before anything is typed.
    bool whole = false;
    row.site_id.toLongLong(&whole);
    if (!whole) {
        InfoToast::error(QStringLiteral("站点信息错误"))->show(pageWidget());
        return;
    }
    const QPointer<MBoxMPageState> self(this);
    DialogHelper::showBoxEditDialog(
        pageWidget(), row.ip, row.name,
        [self, site = commandSite(), id = row.id, siteId = row.site_id](const QVariantMap &result) {
            if (self && site.stillShown())
                self->getNetBoxEdit(id, siteId, result.value(QStringLiteral("name")).toString(),
                                    result.value(QStringLiteral("ip")).toString());
        });
}

void MBoxMPageState::askBoxDelete(const MinerListPageItems &row)
{
    selectId = QString::number(row.id);
    rebuild();
    const QPointer<MBoxMPageState> self(this);
    DialogHelper::showBoxDeleteDialog(pageWidget(), row.name,
                                      [self, site = commandSite(), id = row.id](std::optional<bool> confirmed) {
                                          if (self && confirmed == true && site.stillShown())
                                              self->getNetBoxDelete(id);
                                      });
}

void MBoxMPageState::openBoxDetails(const MinerListPageItems &row)
{
    showList = false;
    selectId = QString::number(row.id);
    Q_EMIT modeChanged();
    if (onDetailsRequested)
        onDetailsRequested(row.id);
    rebuild();
}

void MBoxMPageState::backToList()
{
    if (showList)
        return;
    showList = true;
    Q_EMIT modeChanged();
}
