/*
 * Holds the container page's data and sends its requests and writes for the current site.
 * getTvTableColumnId starts a full load by firing the summary, first list page and area requests
 * together. Each reply stores its result in a member and calls rebuild. The write methods build
 * JSON bodies and go through the base's postChange, putChange and confirmDelete. The open methods
 * show dialogs whose callbacks first check that the state still exists and the same site is still
 * shown. The showList flag and the modeChanged signal switch the page between the grid and one
 * container's detail view.
 */
#include "pages/containers/mboxm_page_state.h"

#include "app/localization.h"
#include "info_toast/info_toast.h"
#include "list_page/list_change.h"
#include "models/miner_list_page_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/containers/box_dialogs.h"

MBoxMPageState::MBoxMPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, false) {}

void MBoxMPageState::clearPageData()
{
    // modeChanged is emitted only when leaving the detail view, so a reload while the list is
    // shown triggers no mode refresh.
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
    // beginLoad comes first, before the three requests. The requests are not chained and may reply
    // in any order.
    beginLoad();
    getNetBoxAnggregation();
    getNetMinerListData();
    getNetSiteListChilds();
}

void MBoxMPageState::requestListPage(bool)
{
    // The showLoading flag is ignored; every list page request goes through the same call.
    getNetMinerListData();
}

void MBoxMPageState::getNetBoxAnggregation()
{
    // Cleared before sending, so an earlier failure notice is gone while the new request runs.
    summaryFailure.reset();
    getRecord<BoxAnggregationEntity>(
        siteUrl(Endpoints::boxAnggregation), this, loads,
        [this](const BoxAnggregationEntity &summary) {
            // A success leaves summaryFailure empty. A failure leaves any earlier boxAnggregation
            // in place, and refreshPage keeps showing those figures instead of the failure.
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
    // Each page that arrives re-applies the column set through setTableUI.
    postListPage(siteUrl(Endpoints::boxListPage), listBody(), false,
                 [this](const MinerListPageEntity &) { setTableUI(); });
}

void MBoxMPageState::getNetSiteListChilds()
{
    getRecordList<SiteListChildsEntity>(siteUrl(Endpoints::siteListChilds), this, loads,
                                        [this](const QList<SiteListChildsEntity> &areas) {
                                            listSiteChilds = areas;
                                            rebuild();
                                        });
}

void MBoxMPageState::getNetMinerControlMinePoolconf(const QList<BoxAddRow> &rows, qint64 siteId,
                                                    const QString &category, quint64 ticket)
{
    // The body is always a JSON array, even for a single row.
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const BoxAddRow &row : rows) {
        const QString ip = QStringList{row.ip[0], row.ip[1], row.ip[2], row.ip[3]}.join(QLatin1Char('.'));
        nlohmann::ordered_json item;
        item["name"] = row.name.toStdString();
        item["ip"] = ip.toStdString();
        item["site_id"] = siteId;
        item["category"] = category.toStdString();
        body.push_back(std::move(item));
    }
    postChange(pageWidget(), siteUrl(Endpoints::boxBatchAdd), body, QStringLiteral("添加成功!"),
               reloadOrReopen(batchInput, ticket, [this] { openBatchAdd(); }));
}

void MBoxMPageState::getNetBoxEdit(qint64 id, const QString &siteId, const QString &name, const QString &ip)
{
    bool whole = false;
    // A site id that is not a whole number sends nothing. openBoxEdit checks the same text earlier
    // and shows an error there, so this return is reached silently.
    const qint64 area = siteId.toLongLong(&whole);
    if (!whole)
        return;
    nlohmann::ordered_json body;
    body["name"] = name.toStdString();
    body["ip"] = ip.toStdString();
    body["site_id"] = area;
    putChange(pageWidget(), recordUrl(Endpoints::boxUpdate, id), body, QStringLiteral("修改成功!"), reloadOnSuccess());
}

void MBoxMPageState::getNetBoxDelete(qint64 id, const QString &name)
{
    confirmDelete(name, recordUrl(Endpoints::box, id));
}

void MBoxMPageState::openBatchAdd()
{
    // QPointer lets the dialog's callback notice that the state was destroyed while the dialog was
    // open.
    const QPointer<MBoxMPageState> self(this);
    DialogHelper::showBoxAddDialog(
        pageWidget(), listSiteChilds,
        [self, site = commandSite()](const QVariantMap &map) {
            const BoxAddResult result = BoxAddResult::fromMap(map);
            // The add is sent only if the state still exists and commandSite's site is still the
            // one shown. keep stores the result under that site and gives back the ticket passed
            // to the request.
            if (self && site.stillShown())
                self->getNetMinerControlMinePoolconf(result.list, result.siteId, result.category,
                                                     self->batchInput.keep(result, site.siteId()));
        },
        lz(QStringLiteral("Batch_Add")), dropUnlessConfirmed(batchInput), batchInput.input(getSiteid()));
}

void MBoxMPageState::openBoxEdit(const MinerListPageItems &row, qint64 id)
{
    // A row whose area is not a whole number could not be saved: say so before anything is typed.
    bool whole = false;
    row.site_id.toLongLong(&whole);
    if (!whole) {
        InfoToast::error(QStringLiteral("站点信息错误"))->show(pageWidget());
        return;
    }
    const QPointer<MBoxMPageState> self(this);
    DialogHelper::showBoxEditDialog(pageWidget(), row.ip, row.name,
                                    [self, site = commandSite(), id, siteId = row.site_id](const QVariantMap &map) {
                                        const BoxEditResult result = BoxEditResult::fromMap(map);
                                        if (self && site.stillShown())
                                            self->getNetBoxEdit(id, siteId, result.name, result.ip);
                                    });
}

void MBoxMPageState::openBoxDetails(const MinerListPageItems &row)
{
    // The details and the target changes of a container without a usable id would name another.
    const std::optional<qint64> id = ListPageSupport::usableId(pageWidget(), row.id);
    // usableId yields nothing for an unusable id; the tap is then dropped and the mode stays as it
    // was.
    if (!id)
        return;
    // The mode and selectId change before modeChanged, so the refresh it triggers already hides
    // the list. Only then is the detail view asked to load the container.
    showList = false;
    selectId = QString::number(*id);
    Q_EMIT modeChanged();
    if (onDetailsRequested)
        onDetailsRequested(*id);
    rebuild();
}

void MBoxMPageState::backToList()
{
    if (showList)
        return;
    showList = true;
    Q_EMIT modeChanged();
}
