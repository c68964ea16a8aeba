#pragma once

// The state of the miners page: what it shows, how it loads and pages, and the filter it builds.

#include "app/even/events.h"
#include "list_page/counter_chip_bar.h"
#include "list_page/list_page_state.h"
#include "models/miner_anggregation_entity.h"
#include "models/poolsubaccount_list_all_entity.h"
#include "models/site_list_simple_entity.h"
#include "pages/miners/mm_moniter_batch.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "net/json_instance.h"

#include <functional>
#include <memory>
#include <optional>

class MmMoniterPageState : public ListPageState
{
    Q_OBJECT

public:
    static constexpr int pageSize = 100;
    static constexpr qint64 chipClickIntervalMs = 2000;
    static inline const QString pageKey = QStringLiteral("mmmoniterpage");
    // The chip a load starts with ("On_shelf").
    static inline const QString defaultLabel = QStringLiteral("onshelf");

    explicit MmMoniterPageState(QWidget *page);
    ~MmMoniterPageState() override;

    // The loader: page key, language, site, then the four requests without waiting for one another.
    void getTvTableColumnId() override;
    void requestListPage(bool showLoading) override { getNetMinerListData(std::nullopt, showLoading); }

    void getNetMinerListSelector();
    void getNetMinerAnggregation();
    void getNetMinerAnggregationPoolfault();
    void getNetMinerPoolsubaccountListAllr();
    // One page of the list. index: the chip whose click started the load; isShow: the loading
    // dialog covers the page while the request runs.
    void getNetMinerListData(std::optional<int> index = std::nullopt, bool isShow = true);

    // The fifty columns in the stored order; fires TavroTableEven.
    void setTableUI();
    // The cell words of a column (status words and colours, work modes, local times, durations),
    // chosen by its id; a double click on an address opens the miner's web page.
    using ListPageState::buildTableCell;
    TvCellContent buildTableCell(const QString &columnId, const QString &text, const QString &poolStatus = {},
                                 const QString &rateUnit = {});

    // The filter as the list, the export and the commands send it.
    const ListFilter &listFilter() const { return filter; }
    MinerBatchContext batchContext();

    // The operator's actions on the chips.
    void onChipClicked(const MinerChip &chip);
    // Rows and selection emptied, counters and page 1 again (after a take-off-shelf command).
    void reloadAfterOffshelf();

    // The text of a chip as the view shows it.
    QString chipText(const MinerAnggregationWorkmodeScan &chip) const;
    // The localised work-mode names the work-mode dialog offers.
    QStringList workModeNames() const;

    // The fields the view shows beyond the shared ones.
    QList<MinerChip> chipList;
    QList<PoolsubaccountListAllEntity> poolGroups;
    QString savedColumnOrder;
    // The moment of the last chip click acted on (lastChipClick).
    ClickDebounce chipClicks{chipClickIntervalMs};
    bool batchHover = false;
    bool exportHover = false;

protected:
    void clearPageData() override { chipList.clear(); }
    void clearSiteData() override { poolGroups.clear(); }
    TvCellContent buildColumnCell(const ListColumn &column, const MinerListPageItemsPtr &row) override;

private:
    QList<MinerChip> chipsFrom(const MinerAnggregationEntity &counters) const;
};
