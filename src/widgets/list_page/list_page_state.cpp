#include "list_page/list_page_state.h"

#include "app/even/event_bus.h"
#include "app/localization.h"
#include "list_page/list_header_tools.h"
#include "net/typed_reads.h"
#include "services/pref_keys.h"
#include "services/selected_site.h"
#include "services/storage.h"

ListPageState::ListPageState(QWidget *page, const QString &pageKey, int pageSize, bool showSelectBox)
    : QObject(page), pager(pageSize), gridSettings(ListPageSupport::gridSettings(showSelectBox)), m_page(page),
      m_pageKey(pageKey)
{
    header = new ListHeaderTools(
        ListHeaderFields::of(filter, filterTags, selectorOptions), page, [this] { reloadFirstPage(); }, this);
}

ListPageState::~ListPageState() = default;

void ListPageState::initState()
{
    initData();
    eventBus().on<TavroTableSelectEven>(this, [this](const TavroTableSelectEven &event) {
        // Only the grid on screen speaks for the selection; a replaced grid's late event would
        // bring back rows the operator no longer sees selected.
        const std::shared_ptr<MinerRowList> live = m_gridSelection.lock();
        if (live && event.selectedItems == live)
            selectedRows = event.selectedItems;
    });
    eventBus().on<ChangePoolEven>(this, [this](const ChangePoolEven &event) {
        if (event.pageKey == m_pageKey)
            initData();
    });
}

void ListPageState::initData()
{
    loads.restart();
    pager.restart();
    selectedRows = std::make_shared<MinerRowList>();
    filter.search = nlohmann::ordered_json::object();
    filter.selector = nlohmann::ordered_json::object();
    filter.label.clear();
    filter.workmod.clear();
    selectorOptions = nlohmann::ordered_json::object();
    filterTags.clear();
    pager.totalCount = 0;
    clearPageData();
    rebuild();
    getTvTableColumnId();
}

void ListPageState::beginLoad()
{
    Storage::setString(PrefKeys::appLeftSel, m_pageKey);
    isChinese = !Localization::instance().isEnglish();
    if (std::optional<SiteListSimpleEntity> site = storedSite())
        selectedSite = std::move(site);
}

std::optional<SiteListSimpleEntity> ListPageState::storedSite()
{
    return SelectedSite::load();
}

QString ListPageState::getSiteid() const
{
    return selectedSite ? QString::number(selectedSite->id) : QString();
}

void ListPageState::reloadFirstPage()
{
    pager.restart();
    requestListPage(true);
    rebuild();
}

void ListPageState::onScrolledToEnd()
{
    if (pager.wantsNextPage())
        requestListPage(false);
}

void ListPageState::gridReplaced(const std::shared_ptr<MinerRowList> &gridSelection)
{
    selectedRows = std::make_shared<MinerRowList>();
    m_gridSelection = gridSelection;
}

void ListPageState::removeFilterTag(const QString &tag)
{
    filterTags.removeAll(tag);
    const QString key = tag.section(QLatin1Char(','), -1);
    filter.search.erase(key.toStdString());
    filter.selector.erase(key.toStdString());
    reloadFirstPage();
}

void ListPageState::clearFilterTags()
{
    filterTags.clear();
    filter.search = nlohmann::ordered_json::object();
    filter.selector = nlohmann::ordered_json::object();
    reloadFirstPage();
}

nlohmann::ordered_json ListPageState::listBody() const
{
    return ListFilter::listBody(pager.page, pager.pageSize(), filter, filterSource);
}

void ListPageState::postListPage(const QString &url, const nlohmann::ordered_json &body, bool showLoading,
                                 std::function<void(const MinerListPageEntity &)> onPage)
{
    pager.post(m_page, url, body, showLoading, [this, onPage = std::move(onPage)](const ResponseInfo &info) {
        const std::optional<MinerListPageEntity> reply = TypedReads::recordOf<MinerListPageEntity>(info);
        if (!reply) {
            // Unreadable: like a failure, but paging may try again.
            pager.isLoading = false;
            return;
        }
        pager.applyPage(reply->items, reply->total_count);
        if (onPage)
            onPage(*reply);
        rebuild();
    });
}

void ListPageState::fireTableChanged()
{
    eventBus().fire(TavroTableEven{});
}
