#include "list_page/list_page_state.h"

#include "app/even/event_bus.h"
#include "app/localization.h"
#include "list_page/list_header_tools.h"
#include "list_page/value_words.h"
#include "net/typed_reads.h"
#include "services/pref_keys.h"
#include "services/selected_site.h"
#include "services/storage.h"

namespace {

QString jsonValueText(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QStringLiteral("null");
    return QString::fromStdString(value.dump());
}

} // namespace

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
    takeStoredSite();
}

void ListPageState::takeStoredSite()
{
    std::optional<SiteListSimpleEntity> site = storedSite();
    if (!site)
        return;
    const bool otherSite = selectedSite && selectedSite->id != site->id;
    selectedSite = std::move(site);
    if (otherSite) {
        clearSiteData();
        rebuild();
    }
}

std::optional<SiteListSimpleEntity> ListPageState::storedSite()
{
    return SelectedSite::load();
}

QString ListPageState::getSiteid() const
{
    return selectedSite ? QString::number(selectedSite->id) : QString();
}

CommandSite ListPageState::commandSite() const
{
    const QPointer<const ListPageState> self(this);
    return CommandSite(m_page, [self] { return self ? self->getSiteid() : QString(); });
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
    if (pager.page <= 1)
        m_loadFilter = filter;
    return ListFilter::listBody(pager.page, pager.pageSize(), m_loadFilter, filterSource);
}

void ListPageState::postListPage(const QString &url, const nlohmann::ordered_json &body, bool showLoading,
                                 std::function<void(const MinerListPageEntity &)> onPage)
{
    // A failure shown until now goes as the list is asked for again.
    const bool failureShown = pager.failure.has_value();
    pager.post(
        m_page, url, body, showLoading,
        [this, onPage = std::move(onPage)](const ResponseInfo &info) {
            const std::optional<MinerListPageEntity> reply = TypedReads::recordOf<MinerListPageEntity>(info);
            if (!reply) {
                pager.fail(TypedReads::failureText(info));
                rebuild();
                return;
            }
            pager.applyPage(reply->items, reply->total_count);
            if (onPage)
                onPage(*reply);
            rebuild();
        },
        [this] { rebuild(); });
    if (failureShown)
        rebuild();
}

void ListPageState::fireTableChanged()
{
    eventBus().fire(TavroTableEven{});
}

QString ListPageState::tagText(const QString &tag) const
{
    const qsizetype comma = tag.lastIndexOf(QLatin1Char(','));
    const QString title = tag.left(comma);
    const QString columnKey = tag.mid(comma + 1);
    const std::string key = columnKey.toStdString();
    QString text = title + QLatin1Char(' ');
    if (const auto it = filter.search.find(key); it != filter.search.end())
        text += jsonValueText(*it);
    const auto values = filter.selector.find(key);
    if (values == filter.selector.end() || !values->is_array())
        return text;
    const bool network = columnKey == QLatin1String("network");
    const bool fan = columnKey == QLatin1String("fan_status");
    const bool workMode = columnKey == QLatin1String("work_mode");
    for (const nlohmann::ordered_json &value : *values) {
        const QString v = jsonValueText(value);
        if (network)
            text += ValueWords::networkWord(v);
        else if (fan)
            text += ValueWords::fanWord(v, isChinese);
        else if (workMode)
            text += QLatin1Char(' ') + ValueWords::workModeWord(v, isChinese);
        else
            text += QLatin1Char(' ') + (v.isEmpty() ? ValueWords::emptyWord(isChinese) : v);
    }
    return text;
}
