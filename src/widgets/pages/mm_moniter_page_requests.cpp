// The miners page's requests: the value lists, the counters, the pool groups and the list pages.
#include "pages/mm_moniter_page.h"
#include "pages/mm_moniter_page_columns.h"
#include "pages/mm_moniter_page_state.h"

#include "models/miner_list_page_entity.h"
#include "models/miner_list_selector_entity.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "services/storage.h"

// Takes the load generation when the request starts and checks it again when the reply arrives.
// initData and reloadAfterOffshelf restart m_loads, so replies to requests sent before either call
// are dropped. Failed replies are dropped as well, so onSuccess only ever sees a successful reply
// of the current load.
void MmMoniterPageState::startGet(const char *path, std::function<void(const ResponseInfo &)> onSuccess)
{
    const quint64 load = m_loads.current();
    DioUtils::getInstance().getRequest(Endpoints::siteUrl(QString::fromLatin1(path), getSiteid()),
                                       nlohmann::ordered_json(), this,
                                       [this, load, onSuccess = std::move(onSuccess)](const ResponseInfo &info) {
                                           // A reply of a superseded load would mix two sites or two reloads.
                                           if (!m_loads.isCurrent(load) || !info.success)
                                               return;
                                           onSuccess(info);
                                       });
}

void MmMoniterPageState::getNetMinerListSelector()
{
    startGet(Endpoints::minerListSelector, [this](const ResponseInfo &info) {
        // The record decides whether the reply is usable; the options come from the map itself,
        // so undeclared lists such as "fault_type" reach the filters too.
        if (!info.data || !info.data->is_object() || !MinerListSelectorEntity::fromJson(*info.data))
            return;
        // The whole reply object is kept, not the parsed record, so the filters see every list the
        // server sends.
        selectorOptions = *info.data;
        rebuild();
    });
}

void MmMoniterPageState::getNetMinerAnggregation()
{
    startGet(Endpoints::minerAnggregation, [this](const ResponseInfo &info) {
        // The pool-fault counter is requested on every successful reply, even when this reply then
        // proves unreadable. Its chip is appended to whatever chipList holds when that second
        // reply arrives.
        getNetMinerAnggregationPoolfault();
        if (!info.data)
            return;
        const std::optional<MinerAnggregationEntity> counters = MinerAnggregationEntity::fromJson(*info.data);
        if (!counters)
            return;
        // Replaces every chip, so counts that list replies wrote into chips by index start over
        // from these counters.
        chipList = chipsFrom(*counters);
        // The first counters reply of a load selects the "onshelf" chip's filter; a label the
        // operator already chose is kept.
        if (label.isEmpty())
            label = QStringLiteral("onshelf");
        rebuild();
    });
}

void MmMoniterPageState::getNetMinerAnggregationPoolfault()
{
    startGet(Endpoints::minerAnggregationPoolfault, [this](const ResponseInfo &info) {
        // A missing or unreadable reply still adds the chip, with a count of 0 rather than no
        // count.
        qint64 count = 0;
        if (info.data) {
            if (const std::optional<MinerAnggregationEntity> counters = MinerAnggregationEntity::fromJson(*info.data))
                count = counters->pool_fault;
        }
        auto chip = std::make_shared<MinerAnggregationWorkmodeScan>();
        chip->title = QStringLiteral("Illegal_Pools");
        chip->key = QStringLiteral("pool_fault");
        chip->hz = QStringLiteral("pool_fault");
        chip->count = count;
        chipList.append(chip);
        rebuild();
    });
}

void MmMoniterPageState::getNetMinerPoolsubaccountListAllr()
{
    startGet(Endpoints::poolsubaccountListAll, [this](const ResponseInfo &info) {
        if (!info.data || !info.data->is_array())
            return;
        // Groups are collected apart and swapped in only when every element parses, so a bad reply
        // never leaves a partial list.
        QList<PoolsubaccountListAllEntity> groups;
        for (const nlohmann::ordered_json &element : *info.data) {
            std::optional<PoolsubaccountListAllEntity> group = PoolsubaccountListAllEntity::fromJson(element);
            if (!group)
                return; // an unreadable element leaves the groups as they were
            groups.append(std::move(*group));
        }
        poolGroups = std::move(groups);
        rebuild();
    });
}

void MmMoniterPageState::getNetMinerListData(std::optional<int> index, bool isShow)
{
    // Read again on every load, so a column order stored since the last load takes effect when
    // this page arrives.
    savedColumnOrder = Storage::getString(MmMoniterColumns::orderKey);
    const nlohmann::ordered_json body = ListFilter::listBody(pager.page, pageSize, listFilter());
    // The list goes through the pager rather than startGet, so its replies are not checked against
    // m_loads.
    pager.post(m_page, Endpoints::siteUrl(QString::fromLatin1(Endpoints::minerListPage), getSiteid()), body, isShow,
               [this, index](const ResponseInfo &info) {
                   std::optional<MinerListPageEntity> reply;
                   if (info.data)
                       reply = MinerListPageEntity::fromJson(*info.data);
                   if (!reply) {
                       // Unreadable: like a failure, but paging may try again.
                       pager.isLoading = false;
                       return;
                   }
                   // Only a load started by a chip click carries an index. For example, clicking
                   // the third chip ("Offline") passes 2, and the reply's label_count becomes
                   // chipList[2]'s count; an index outside the current list is ignored.
                   if (index && reply->label_count && *index >= 0 && *index < chipList.size())
                       chipList.at(*index)->count = *reply->label_count;
                   pager.applyPage(reply->items, reply->total_count);
                   setTableUI();
                   rebuild();
               });
    // Redraws at once, before any reply, so the view shows the pager's state as it is after post.
    rebuild();
}
