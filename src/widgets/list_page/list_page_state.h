#pragma once

// The state every grid page shares: its page key and page size, the selected site, the paging of
// its list, the one filter of its requests with the header tags, the selection, the columns and
// the grid settings, the reload on ChangePoolEven(pageKey), first-page reloads and scroll-end
// paging. A page derives its own state from it and keeps its own method names.
//
// What a new grid page writes (the container list as example):
//
//     class BoxPageState : public ListPageState {
//     public:
//         static inline const QString pageKey = QStringLiteral("mboxm");
//         explicit BoxPageState(QWidget *page) : ListPageState(page, pageKey, 100) {}
//         void getTvTableColumnId() override {      // the loader
//             beginLoad();                            // "app_left_sel", language, site
//             getNetBoxAnggregation();
//             getNetMinerListData();
//         }
//         void requestListPage(bool showLoading) override { getNetMinerListData(showLoading); }
//         void getNetMinerListData(bool isShow = true) {
//             postListPage(Endpoints::siteUrl(Endpoints::boxListPage, getSiteid()), listBody(), isShow,
//                          [this](const MinerListPageEntity &) { setTableUI(); });
//         }
//         void getNetBoxAnggregation() {
//             getRecord<BoxAnggregationEntity>(Endpoints::siteUrl(Endpoints::boxAnggregation, getSiteid()),
//                                              this, loads, [this](const BoxAnggregationEntity &s) {
//                                                  summary = s;
//                                                  rebuild();
//                                              });
//         }
//         void setTableUI() {                       // the column table: id, width, cell
//             columnDefs = std::make_shared<ListColumnList>();
//             TvItemsViewColumnDef<MinerListPageItemsPtr>::Options name;
//             name.buildDisplay = [page = pageWidget()](QWidget *, const MinerListPageItemsPtr &row,
//                                                      const TvItemsViewDisplayInfo &) {
//                 return ListCells::plainCell(row->name, page);
//             };
//             columnDefs->append(std::make_shared<TvItemsViewColumnDef<MinerListPageItemsPtr>>(
//                 QStringLiteral("name"), 160, std::move(name)));
//             fireTableChanged();
//         }
//     };
//
// and the view: a ListGridHost in its layout, connected to changed(); add, edit and delete go
// through postChange / putChange / deleteChange (list_change.h) and end in reloadFirstPage().

#include "app/even/events.h"
#include "list_page/command_site.h"
#include "list_page/list_filter.h"
#include "list_page/list_page_support.h"
#include "models/miner_list_page_entity.h"
#include "models/site_list_simple_entity.h"
#include "net/load_generation.h"
#include "tv_items_view/tv_items_view_column_def.h"
#include "tv_items_view/tv_items_view_settings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class ListHeaderTools;

using ListColumnList = TvColumnList<MinerListPageItemsPtr>;

class ListPageState : public QObject
{
    Q_OBJECT

public:
    // page: the page widget (parent of this state, host of the loading dialog and the toasts).
    ListPageState(QWidget *page, const QString &pageKey, int pageSize, bool showSelectBox = true);
    ~ListPageState() override;

    QString listPageKey() const { return m_pageKey; }
    int listPageSize() const { return pager.pageSize(); }
    QWidget *pageWidget() const { return m_page; }

    // Opening: the first load, then the subscriptions to the selection and to ChangePoolEven.
    virtual void initState();
    // Empties rows, selection, tags and the filter (not the sort) and runs the loader from page 1.
    virtual void initData();
    // The loader: the page key, the language, the site, then the page's requests.
    virtual void getTvTableColumnId() = 0;
    // One page of the list (the page's getNet… list method).
    virtual void requestListPage(bool showLoading) = 0;

    // The stored site (the frame's choice), read anew; none when nothing readable is stored.
    static std::optional<SiteListSimpleEntity> storedSite();
    // The selected site's id as decimal text, empty when none is known.
    QString getSiteid() const;
    // The site a command is built on, taken when its dialog opens (see CommandSite).
    CommandSite commandSite() const;

    // Page 1 again with the current filter (the header tools and the tags call this).
    void reloadFirstPage();
    // Scrolled to the end of the grid: the next page when one is due.
    void onScrolledToEnd();
    // The view made a new grid for the rows: its selection starts empty.
    void gridReplaced(const std::shared_ptr<MinerRowList> &gridSelection);
    // A tag removed from the strip: its search and value filter go, page 1 again.
    void removeFilterTag(const QString &tag);
    void clearFilterTags();

    // The text of a filter tag ("title,key"): the title, then the search text or the chosen
    // values in the words the cells use.
    QString tagText(const QString &tag) const;

    // The body of a list request: "page", "page_size" and the filter unless it is empty. Page 1
    // takes the filter as it stands and every later page of that load carries the same one, so
    // the pages of one load come from one list.
    nlohmann::ordered_json listBody() const;

    bool isChinese = true;
    std::optional<SiteListSimpleEntity> selectedSite;
    ListPager pager;
    // Requests other than the list of a superseded load are dropped (see getRecord).
    LoadGeneration loads;
    ListFilter filter;
    // The "source" member of the filter; empty leaves it out.
    QString filterSource = QStringLiteral("miner");
    // "title,key" per column with an active search or value filter.
    QStringList filterTags;
    // Column key → values the header's value filters offer.
    nlohmann::ordered_json selectorOptions = nlohmann::ordered_json::object();
    std::shared_ptr<MinerRowList> selectedRows = std::make_shared<MinerRowList>();
    std::shared_ptr<ListColumnList> columnDefs = std::make_shared<ListColumnList>();
    TvItemsViewSettings<MinerListPageItemsPtr> gridSettings;
    // The key of the chip or tag under the pointer.
    QString hoverKey;
    // The sorting, search and value-filter tools of the header labels, bound to filter.
    ListHeaderTools *header = nullptr;

    int page() const { return pager.page; }
    bool isLoading() const { return pager.isLoading; }
    const std::shared_ptr<MinerRowList> &rowList() const { return pager.rowList; }
    qint64 totalCount() const { return pager.totalCount; }
    // The list's last load failed (the view says so in place of the rows, or under them).
    const std::optional<LoadFailure> &loadFailure() const { return pager.failure; }

Q_SIGNALS:
    // Something the view shows changed ("rebuild the page").
    void changed();

protected:
    void rebuild() { Q_EMIT changed(); }
    // What the loader does first: stores the page key, takes the language and reads the site.
    void beginLoad();
    // The stored site becomes the page's; when it is another site than before, clearSiteData.
    void takeStoredSite();
    // What initData empties beyond the shared fields (counters, summaries).
    virtual void clearPageData() {}
    // What the page holds of its site beyond the rows (summaries, charts, areas, customers): emptied
    // when a load finds another site stored, so no figure of the old site stands under the new
    // site's title; a failed load of the same site keeps it.
    virtual void clearSiteData() {}
    // Posts one list page; an unreadable reply clears the loading mark (paging may try again). A
    // readable page is applied (page 1 replaces, later pages append), then onPage runs and the
    // page rebuilds.
    void postListPage(const QString &url, const nlohmann::ordered_json &body, bool showLoading,
                      std::function<void(const MinerListPageEntity &)> onPage);
    // Every live grid refills its shown rows (after the columns or rows changed).
    static void fireTableChanged();

private:
    QPointer<QWidget> m_page;
    QString m_pageKey;
    // The filter the first page of the current load was asked with.
    mutable ListFilter m_loadFilter;
    // The selection list of the grid on screen; selection events of any other grid are stale.
    std::weak_ptr<MinerRowList> m_gridSelection;
};
