// The daily inspection page's loading and requests.
#include "pages/inspection/daily_inspection_page_state.h"

#include "models/miner_list_page_entity.h"
#include "models/miner_list_selector_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"

// Reloads reach this state under the IP range page's key, and list pages are fetched 100 rows at a
// time.
DailyInspectionPageState::DailyInspectionPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, false)
{
    filterSource = QStringLiteral("miner");
}

void DailyInspectionPageState::clearPageData()
{
    // Reset to an empty object, not null, matching the value the member starts with.
    selectorLists = nlohmann::ordered_json::object();
    counters.reset();
    poolFaultCount.reset();
}

void DailyInspectionPageState::clearSiteData()
{
    poolGroups.clear();
    areaList.clear();
}

void DailyInspectionPageState::getTvTableColumnId()
{
    // The filter label is defaulted before any request is sent, so every list page carries the
    // same chip label.
    beginLoad();
    // The chip label is set before anything is asked, so every page of the load comes from the
    // same list.
    if (filter.label.isEmpty())
        filter.label = defaultLabel;
    // The five requests go out together without waiting on each other; each reply stores its part
    // and calls rebuild.
    getNetMinerListSelector();
    getNetMinerAnggregation();
    getNetMinerListData();
    getNetMinerPoolsubaccountListAllr();
    getNetSiteListChilds();
}

void DailyInspectionPageState::getNetMinerListData()
{
    // Columns are set only when a page reply arrives; rebuild runs straight after sending, before
    // that reply.
    postListPage(siteUrl(Endpoints::iprangeListPage), listBody(), false,
                 [this](const MinerListPageEntity &) { setTableUI(); });
    rebuild();
}

void DailyInspectionPageState::getNetMinerListSelector()
{
    getRecord<MinerListSelectorEntity>(siteUrl(Endpoints::minerListSelector), this, loads,
                                       [this](const MinerListSelectorEntity &, const nlohmann::ordered_json &data) {
                                           // Only an object replaces selectorLists; a reply of any
                                           // other shape keeps the previous value.
                                           if (data.is_object())
                                               selectorLists = data;
                                           rebuild();
                                       });
}

void DailyInspectionPageState::getNetMinerAnggregation()
{
    getRecord<MinerAnggregationEntity>(siteUrl(Endpoints::minerAnggregation), this, loads,
                                       [this](const MinerAnggregationEntity &reply) {
                                           counters = reply;
                                           // If the label is still empty when the counters arrive,
                                           // it takes the default.
                                           if (filter.label.isEmpty())
                                               filter.label = defaultLabel;
                                           // The pool-fault count is asked for only from inside
                                           // this reply, so it always follows the counters.
                                           getNetMinerAnggregationPoolfault();
                                           rebuild();
                                       });
}

void DailyInspectionPageState::getNetMinerAnggregationPoolfault()
{
    getRecord<MinerAnggregationEntity>(siteUrl(Endpoints::minerAnggregationPoolfault), this, loads,
                                       [this](const MinerAnggregationEntity &reply) {
                                           // Only the pool_fault field of this reply is kept.
                                           poolFaultCount = reply.pool_fault;
                                           rebuild();
                                       });
}

void DailyInspectionPageState::getNetMinerPoolsubaccountListAllr()
{
    getRecordList<PoolsubaccountListAllEntity>(siteUrl(Endpoints::poolsubaccountListAll), this, loads,
                                               [this](const QList<PoolsubaccountListAllEntity> &groups) {
                                                   poolGroups = groups;
                                                   rebuild();
                                               });
}

void DailyInspectionPageState::getNetSiteListChilds()
{
    getRecordList<SiteListChildsEntity>(siteUrl(Endpoints::siteListChilds), this, loads,
                                        [this](const QList<SiteListChildsEntity> &areas) {
                                            areaList = areas;
                                            rebuild();
                                        });
}

void DailyInspectionPageState::switchTab(int index)
{
    // The tab is stored and shown first. The pager then restarts so the new list request starts
    // from page 1.
    tabIndex = index;
    rebuild();
    pager.restart();
    getNetMinerListData();
}

void DailyInspectionPageState::setChecked(bool &flag, bool checked)
{
    // Writes through the reference into whichever of the five tick flags the caller passed.
    flag = checked;
    rebuild();
}
