#pragma once

// The state of the miners page: what it shows, how it loads and pages, and the filter it builds.

#include "app/even/events.h"
#include "models/miner_anggregation_entity.h"
#include "models/poolsubaccount_list_all_entity.h"
#include "models/site_list_simple_entity.h"
#include "pages/list_filter.h"
#include "pages/list_page_support.h"
#include "pages/mm_moniter_batch.h"
#include "tv_items_view/tv_items_view_column_def.h"
#include "tv_items_view/tv_items_view_state.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class MmMoniterHeader;
class MmMoniterPage;

using MinerChip = std::shared_ptr<MinerAnggregationWorkmodeScan>;
using MinerColumnList = TvColumnList<MinerListPageItemsPtr>;

class MmMoniterPageState : public QObject
{
    Q_OBJECT

public:
    static constexpr int pageSize = 100;
    static constexpr qint64 chipClickIntervalMs = 2000;
    static inline const QString pageKey = QStringLiteral("mmmoniterpage");

    explicit MmMoniterPageState(MmMoniterPage *page);
    ~MmMoniterPageState() override;

    // Opening: the first load, then the two subscriptions.
    void initState();
    // Empties rows, chips, tags and filters (not the sort) and loads everything from page 1.
    void initData();
    // The loader: page key, language, site, then the four requests without waiting for one another.
    void getTvTableColumnId();
    // The selected site's id as decimal text, empty when none is known.
    QString getSiteid() const;

    void getNetMinerListSelector();
    void getNetMinerAnggregation();
    void getNetMinerAnggregationPoolfault();
    void getNetMinerPoolsubaccountListAllr();
    // One page of the list. index: the chip whose click started the load; isShow: the loading
    // dialog covers the page while the request runs.
    void getNetMinerListData(std::optional<int> index = std::nullopt, bool isShow = true);

    // The fifty columns in the stored order; fires TavroTableEven.
    void setTableUI();
    TvCellContent buildTableHeader(const QString &title, const QString &search = {}, const QString &selector = {},
                                   const QString &sortKey = {});
    TvCellContent buildTableCell(const QString &title, const QString &text, const QString &poolStatus = {},
                                 const QString &rateUnit = {});
    void showToastCellText();

    // The filter of the page's fields, as the list, the export and the commands send it.
    ListFilter listFilter() const;
    MinerBatchContext batchContext();

    // The operator's actions on the chips, tags and the table.
    void onChipClicked(const MinerChip &chip);
    void removeFilterTag(const QString &tag);
    void clearFilterTags();
    void onScrolledToEnd();
    // Rows and selection emptied, counters and page 1 again (after a take-off-shelf command).
    void reloadAfterOffshelf();
    // page 1 again with the current filter (the header tools call this after a change).
    void reloadFirstPage();
    // The view made a new grid for the rows: its selection starts empty.
    void gridReplaced(const std::shared_ptr<MinerRowList> &gridSelection);

    // Texts of a chip and a tag as the view shows them.
    QString chipText(const MinerAnggregationWorkmodeScan &chip) const;
    QString tagText(const QString &tag) const;
    // The localised work-mode names the work-mode dialog offers.
    QStringList workModeNames() const;

    // The fields the view shows.
    bool isChinese = true;
    std::optional<SiteListSimpleEntity> selectedSite;
    ListPager pager{pageSize};
    std::shared_ptr<MinerRowList> selectedRows = std::make_shared<MinerRowList>();
    QList<MinerChip> chipList;
    QList<PoolsubaccountListAllEntity> poolGroups;
    nlohmann::ordered_json selectorOptions = nlohmann::ordered_json::object();
    std::shared_ptr<MinerColumnList> columnDefs = std::make_shared<MinerColumnList>();
    QString savedColumnOrder;
    TvItemsViewSettings<MinerListPageItemsPtr> gridSettings;
    QString label;
    QString workmod;
    QString sortKey;
    bool sortDesc = false;
    nlohmann::ordered_json search = nlohmann::ordered_json::object();
    nlohmann::ordered_json selector = nlohmann::ordered_json::object();
    QStringList filterTags;
    QString hoverKey;
    // The moment of the last chip click acted on (lastChipClick).
    ClickDebounce chipClicks{chipClickIntervalMs};
    bool batchHover = false;
    bool exportHover = false;
    // The sorting, search and value-filter tools of the table's header labels.
    MmMoniterHeader *header = nullptr;

    // Shorthands for the paging fields.
    int page() const { return pager.page; }
    bool isLoading() const { return pager.isLoading; }
    const std::shared_ptr<MinerRowList> &rowList() const { return pager.rowList; }
    qint64 totalCount() const { return pager.totalCount; }

Q_SIGNALS:
    // Something the view shows changed ("rebuild the page").
    void changed();

private:
    void rebuild() { Q_EMIT changed(); }
    void startGet(const char *path, std::function<void(const ResponseInfo &)> onSuccess);
    QList<MinerChip> chipsFrom(const MinerAnggregationEntity &counters) const;

    QPointer<MmMoniterPage> m_page;
    // Counters, value lists and pool groups of a superseded load are dropped.
    LoadGeneration m_loads;
    // The selection list of the grid on screen; selection events of any other grid are stale.
    std::weak_ptr<MinerRowList> m_gridSelection;
};
