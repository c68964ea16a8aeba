// The miners page's requests: the value lists, the counters, the pool groups and the list pages.
#include "pages/miners/mm_moniter_page.h"
#include "pages/miners/mm_moniter_page_columns.h"
#include "pages/miners/mm_moniter_page_state.h"

#include "models/miner_list_page_entity.h"
#include "models/miner_list_selector_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "services/pref_keys.h"
#include "services/storage.h"

void MmMoniterPageState::getNetMinerListSelector()
{
    // The record decides whether the reply is usable; the options come from the map itself, so
    // undeclared lists such as "fault_type" reach the filters too.
    getRecord<MinerListSelectorEntity>(siteUrl(Endpoints::minerListSelector), this, loads,
                                       [this](const MinerListSelectorEntity &, const nlohmann::ordered_json &data) {
                                           if (!data.is_object())
                                               return;
                                           selectorOptions = data;
                                           rebuild();
                                       });
}

void MmMoniterPageState::getNetMinerAnggregation()
{
    getRecord<MinerAnggregationEntity>(
        siteUrl(Endpoints::minerAnggregation), this, loads,
        [this](const MinerAnggregationEntity &counters) {
            getNetMinerAnggregationPoolfault();
            chipList = chipsFrom(counters);
            if (filter.label.isEmpty())
                filter.label = defaultLabel;
            rebuild();
        },
        [this](const ResponseInfo &info) {
            // The pool-fault chip follows any answer of the back end, even an unreadable one.
            if (info.success)
                getNetMinerAnggregationPoolfault();
        });
}

void MmMoniterPageState::getNetMinerAnggregationPoolfault()
{
    const auto addChip = [this](qint64 count) {
        auto chip = std::make_shared<MinerAnggregationWorkmodeScan>();
        chip->title = QStringLiteral("Illegal_Pools");
        chip->key = QStringLiteral("pool_fault");
        chip->hz = QStringLiteral("pool_fault");
        chip->count = count;
        chipList.append(chip);
        rebuild();
    };
    getRecord<MinerAnggregationEntity>(
        siteUrl(Endpoints::minerAnggregationPoolfault), this, loads,
        [addChip](const MinerAnggregationEntity &counters) { addChip(counters.pool_fault); },
        [addChip](const ResponseInfo &info) {
            if (info.success)
                addChip(0); // unreadable counters count as none
        });
}

void MmMoniterPageState::getNetMinerPoolsubaccountListAllr()
{
    // An unreadable element leaves the groups as they were.
    getRecordList<PoolsubaccountListAllEntity>(siteUrl(Endpoints::poolsubaccountListAll), this, loads,
                                               [this](const QList<PoolsubaccountListAllEntity> &groups) {
                                                   poolGroups = groups;
                                                   rebuild();
                                               });
}

void MmMoniterPageState::getNetMinerListData(std::optional<int> index, bool isShow)
{
    savedColumnOrder = Storage::getString(PrefKeys::columnOrder);
    postListPage(siteUrl(Endpoints::minerListPage), listBody(), isShow,
                 [this, index](const MinerListPageEntity &reply) {
                     if (index && reply.label_count && *index >= 0 && *index < chipList.size())
                         chipList.at(*index)->count = *reply.label_count;
                     setTableUI();
                 });
    // No rebuild here: a reload from page 1 has rebuilt already, and a further page changes
    // nothing on screen until it arrives.
}
