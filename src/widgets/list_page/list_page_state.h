#pragma once

// The state every grid page shares: its page key and page size, the selected site, the paging of
// its list, the one filter of its requests with the header tags, the selection, the columns made
// from the page's column table and the grid settings, the action icons with the delete after its
// confirmation, the reload on ChangePoolEven(pageKey), first-page reloads and scroll-end paging. A
// page derives its own state from it and keeps its own method names:
//
//     class BoxListState : public ListPageState
//     {
//     public:
//         explicit BoxListState(QWidget *page) : ListPageState(page, QStringLiteral("mboxm"), 100) {}
//         void getTvTableColumnId() override { beginLoad(); getNetMinerListData(); } // the loader
//         void requestListPage(bool) override { getNetMinerListData(); }
//         void getNetMinerListData()
//         {
//             postListPage(siteUrl(Endpoints::boxListPage), listBody(), false,
//                          [this](const MinerListPageEntity &) { setColumns(columns()); });
//         }
//     protected:
//         void deleteRow(const MinerListPageItems &row, qint64 id) override
//         {
//             confirmDelete(row.name, recordUrl(Endpoints::box, id));
//         }
//     };
//
// with a ListPageView around it; the README's list-page section shows the whole page.

#include "app/even/events.h"
#include "list_page/command_site.h"
#include "list_page/kept_input.h"
#include "list_page/list_change.h"
#include "list_page/list_columns.h"
#include "list_page/list_filter.h"
#include "list_page/list_page_support.h"
#include "models/miner_list_page_entity.h"
#include "models/site_list_simple_entity.h"
#include "net/address/endpoints.h"
#include "net/load_generation.h"
#include "tv_items_view/tv_cell_content.h"
#include "tv_items_view/tv_items_view_column_def.h"
#include "tv_items_view/tv_items_view_settings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "net/json_instance.h"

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
    // Scrolled to the end of the grid: the next page when one is due. A failed page is asked again
    // by a later scroll, not by the rest of the wheel gesture that asked it (laterInGesture).
    void onScrolledToEnd(bool laterInGesture = false);
    // The grid on screen took a new row list, or a new grid was made: its selection starts empty.
    void gridReplaced(const std::shared_ptr<MinerRowList> &gridSelection);
    // A tag removed from the strip: its search and value filter go, page 1 again.
    void removeFilterTag(const QString &tag);
    void clearFilterTags();

    // The text of a filter tag ("title,key"): the title, then the search text or the chosen
    // values in the words the cells use.
    QString tagText(const QString &tag) const;

    // The body of the next list request: "page", "page_size" and the filter unless it is empty.
    // Page 1 takes the filter as it stands; every later page of that load carries the one its page 1
    // was sent with, so the pages of one load come from one list.
    nlohmann::ordered_json listBody() const;

    // The page's URLs: path, "/" and the site id (then "/" and the record's id).
    RequestTarget siteUrl(Endpoint endpoint) const;
    RequestTarget recordUrl(Endpoint endpoint, qint64 recordId) const;

    // The room the window leaves a page: its width less the navigation, taken now.
    double pageRoom() const;
    static constexpr int navigationWidth = 151;

    // One header label: the column's title, with the sort, search and value-filter tools where the
    // page has them.
    TvCellContent buildTableHeader(const QString &title, const QString &search = {}, const QString &selector = {},
                                   const QString &sortKey = {});
    // One cell of a plain column: the text with its unit in grey, and a copy icon unless it is the
    // row-number column. A page whose cells have words of their own (status words, colours, taps)
    // writes its own, deciding by the column's id, never by its title.
    virtual TvCellContent buildTableCell(const QString &title, const QString &text, const QString &rateUnit,
                                         const ListColumn &column);
    // The copy toast: "Copy_Text_Success" for 3 s.
    void showToastCellText();

    bool isChinese = true;
    std::optional<SiteListSimpleEntity> selectedSite;
    ListPager pager;
    // Requests other than the list of a superseded load are dropped (see getRecord).
    LoadGeneration loads;
    ListFilter filter;
    // The "source" member of the filter; none unless the page asks for one.
    QString filterSource;
    // "title,key" per column with an active search or value filter.
    QStringList filterTags;
    // Column key → values the header's value filters offer.
    nlohmann::ordered_json selectorOptions = nlohmann::ordered_json::object();
    std::shared_ptr<MinerRowList> selectedRows = std::make_shared<MinerRowList>();
    std::shared_ptr<ListColumnList> columnDefs = std::make_shared<ListColumnList>();
    TvItemsViewSettings<MinerListPageItemsPtr> gridSettings;
    // The key of the chip or tag under the pointer.
    QString hoverKey;
    // The row whose delete icon the pointer rests on (or last pressed), and whether it rests there.
    RecordId actionRowId;
    bool deleteHovered = false;
    // The sorting, search and value-filter tools of the header labels, where the page has them.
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
    void postListPage(const RequestTarget &target, const nlohmann::ordered_json &body, bool showLoading,
                      std::function<void(const MinerListPageEntity &)> onPage);
    // Every live grid refills its shown rows (after the columns or rows changed); while a later
    // page is handed to the page, its grid is told that rows were only appended.
    void fireTableChanged();
    // The header labels sort, search and filter (bound to filter).
    void useHeaderTools();

    // The columns of table (in order, when given: ids in their order, an id of no column passed
    // over) become the grid's column definitions, widths taken from the page's room now. The list
    // is the one the grid on screen shows: it changes in place, the grid's check-box column stays
    // in front, and a width the operator dragged in that grid stays until a new grid is made.
    // TavroTableEven tells the grids.
    void setColumns(const QList<ListColumn> &table, const QStringList &order = {});
    // A cell of the table: the action icons, or buildTableCell with the column's title, text and
    // unit. A page draws its custom columns (and adds to any cell) here.
    virtual TvCellContent buildColumnCell(const ListColumn &column, const MinerListPageItemsPtr &row);
    // The edit and delete icons of the action column, with the pointer's rest on the delete icon.
    TvCellContent actionCell(const MinerListPageItemsPtr &row);
    // Asks "确定要删除“name”吗?" first; after Ok deletes target, shows "删除成功!" (or the back end's
    // message) and loads page 1 again. A page that went away meanwhile sends nothing.
    void confirmDelete(const QString &name, const RequestTarget &target);
    // The end of a change of the list: on success page 1 again, should the page still be there.
    ListChange::Outcome reloadOnSuccess();
    // The end of a dialog whose input is kept: left without Ok, the input goes.
    template <class Input> std::function<void(bool confirmed)> dropUnlessConfirmed(KeptInput<Input> &kept)
    {
        return [self = QPointer<ListPageState>(this), &kept](bool confirmed) {
            if (self && !confirmed)
                kept.drop();
        };
    }
    // The end of a change whose dialog input is kept (a batch add): on success the input goes and
    // page 1 comes again; a refused change opens the dialog again through reopen, as the operator
    // left it, while the page shows the site the change went to and no dialog is open (else the
    // next opening of the dialog shows it).
    template <class Input>
    ListChange::Outcome reloadOrReopen(KeptInput<Input> &kept, quint64 ticket, std::function<void()> reopen)
    {
        // The kept input is the page's: it lives as long as the page's state.
        return [self = QPointer<ListPageState>(this), &kept, ticket, site = getSiteid(),
                reopen = std::move(reopen)](const ResponseInfo &info) {
            if (!self)
                return;
            if (info.success) {
                kept.settle(ticket);
                self->reloadFirstPage();
            } else if (kept.holds(ticket) && self->mayReopenDialog(site)) {
                reopen();
            }
        };
    }

    // What the action icons of a row start; id is the row's id, which names a record (a row whose id
    // names none gets the toast instead).
    virtual void editRow(const MinerListPageItems &, qint64 /*id*/) {}
    virtual void deleteRow(const MinerListPageItems &, qint64 /*id*/) {}
    // The pointer entered (true) or left the delete icon of row; a press counts as resting on it.
    virtual void deleteIconHovered(const MinerListPageItems &row, bool inside);

private:
    // The page still shows that site and no dialog is open over it.
    bool mayReopenDialog(const QString &siteId) const;

    QPointer<QWidget> m_page;
    QString m_pageKey;
    // Page 1 of a load is on its way: its filter becomes the filter of the load.
    void takeLoadFilter();

    // The filter the first page of the current load was asked with.
    ListFilter m_loadFilter;
    // The rows held before the page being handed to the page was appended; -1: no append.
    qsizetype m_appendedFrom = -1;
    // The selection list of the grid on screen; selection events of any other grid are stale.
    std::weak_ptr<MinerRowList> m_gridSelection;
    // What the column definitions were last made from, the list made and the width each column was
    // made with (to tell a width the operator dragged). The same inputs make the same definitions,
    // so setColumns keeps them then rather than make fifty anew for every page.
    struct ColumnsMade
    {
        QList<ListColumn> table;
        QStringList order;
        double room = 0;
        ListColumnList defs;
        QHash<QString, double> widths;
    };
    std::optional<ColumnsMade> m_columnsMade;
    bool columnsStandAsMade(const QList<ListColumn> &table, const QStringList &order, double room) const;
};
