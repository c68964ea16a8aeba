/*
 * Holds the miners page's state and answers the view's questions about it. The constructor hands
 * the header tools pointers to the sort, search and selector fields, so the header edits them
 * directly and asks for a reload from page 1. initState loads everything and then listens for grid
 * selections and pool changes. The operator actions (chips, tags, scrolling, take-off-shelf)
 * change the filter fields and then call the request functions. Every change ends in rebuild,
 * which tells the view to redraw. chipsFrom, chipText and tagText turn counters and filter entries
 * into the captions the view shows.
 */
#include "pages/mm_moniter_page_state.h"

#include "app/app_string.h"
#include "app/even/event_bus.h"
#include "app/localization.h"
#include "pages/mm_moniter_header.h"
#include "pages/mm_moniter_page.h"
#include "services/storage.h"

namespace {

// Strings are returned without JSON quotes, and null becomes the word "null". Anything else is its
// JSON text, so 5 gives "5" and true gives "true".
QString jsonValueText(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QStringLiteral("null");
    return QString::fromStdString(value.dump());
}

} // namespace

MmMoniterPageState::MmMoniterPageState(MmMoniterPage *page)
    : QObject(page), gridSettings(ListPageSupport::gridSettings(true)), m_page(page)
{
    // The header keeps these addresses, so this state must outlive it; it does, because the header
    // is a child QObject of this state.
    const MmMoniterHeaderFields fields{&sortKey, &sortDesc, &search, &selector, &filterTags, &selectorOptions};
    header = new MmMoniterHeader(fields, page, [this] { reloadFirstPage(); }, this);
}

MmMoniterPageState::~MmMoniterPageState() = default;

void MmMoniterPageState::initState()
{
    initData();
    // Subscriptions are added after the first load starts, so an event fired during initData is
    // not seen here.
    eventBus().on<TavroTableSelectEven>(this, [this](const TavroTableSelectEven &event) {
        // Only the grid on screen speaks for the selection; a replaced grid's late event would
        // bring back rows the operator no longer sees selected.
        const std::shared_ptr<MinerRowList> live = m_gridSelection.lock();
        // The event's list must be the very object the live grid shares. An equal but distinct
        // list, or any list while no grid is registered, is ignored.
        if (live && event.selectedItems == live)
            selectedRows = event.selectedItems;
    });
    eventBus().on<ChangePoolEven>(this, [this](const ChangePoolEven &event) {
        if (event.pageKey == pageKey)
            initData();
    });
}

void MmMoniterPageState::initData()
{
    // Restarting the generation first drops every reply still pending from the previous load
    // before the fields are emptied.
    m_loads.restart();
    pager.restart();
    selectedRows = std::make_shared<MinerRowList>();
    search = nlohmann::ordered_json::object();
    selectorOptions = nlohmann::ordered_json::object();
    selector = nlohmann::ordered_json::object();
    label.clear();
    workmod.clear();
    chipList.clear();
    filterTags.clear();
    // Set after pager.restart, so the count is zero here whatever restart leaves in it.
    pager.totalCount = 0;
    rebuild();
    getTvTableColumnId();
}

void MmMoniterPageState::getTvTableColumnId()
{
    // Records this page under "app_left_sel", the page key used by the left menu's entries.
    Storage::setString(QStringLiteral("app_left_sel"), pageKey);
    isChinese = !Localization::instance().isEnglish();
    // When no stored site exists or it cannot be parsed, the previous selectedSite is kept.
    if (const std::optional<nlohmann::ordered_json> site = Storage::getData(); site && site->is_object()) {
        if (std::optional<SiteListSimpleEntity> entity = SiteListSimpleEntity::fromJson(*site))
            selectedSite = std::move(*entity);
    }
    // These four requests run side by side, and their replies may arrive in any order. Each one
    // uses the site id known at this moment.
    getNetMinerListSelector();
    getNetMinerAnggregation();
    getNetMinerListData();
    getNetMinerPoolsubaccountListAllr();
}

QString MmMoniterPageState::getSiteid() const
{
    return selectedSite ? QString::number(selectedSite->id) : QString();
}

ListFilter MmMoniterPageState::listFilter() const
{
    ListFilter filter;
    filter.sortKey = sortKey;
    filter.sortDesc = sortDesc;
    filter.search = search;
    filter.selector = selector;
    filter.label = label;
    filter.workmod = workmod;
    return filter;
}

// Each callable reads the fields when it is called, not when the context is built. Through the
// QPointer, every callable returns an empty value or does nothing once this state has been
// destroyed.
MinerBatchContext MmMoniterPageState::batchContext()
{
    const QPointer<MmMoniterPageState> self(this);
    MinerBatchContext context;
    context.page = m_page.data();
    context.siteId = [self] { return self ? self->getSiteid() : QString(); };
    context.filterTotal = [self] { return self ? int(self->totalCount()) : 0; };
    context.selectedRows = [self] { return self ? self->selectedRows : std::shared_ptr<MinerRowList>(); };
    context.filterJson = [self] {
        return self ? self->listFilter().toJson(QString()) : nlohmann::ordered_json::object();
    };
    context.poolGroups = [self] { return self ? self->poolGroups : QList<PoolsubaccountListAllEntity>(); };
    context.reloadAfterOffshelf = [self] {
        if (self)
            self->reloadAfterOffshelf();
    };
    return context;
}

void MmMoniterPageState::onChipClicked(const MinerChip &chip)
{
    // A null chip, or a click that chipClicks refuses within its 2000 ms interval, changes
    // nothing.
    if (!chip || !chipClicks.accept())
        return;
    // For example, the Sleep_Mode chip sets label "scansleep" and workmod "1".
    label = chip->key;
    workmod = chip->hz;
    pager.restart();
    const qsizetype position = chipList.indexOf(chip);
    // Passing the position lets the list reply write its label_count into this chip. A chip no
    // longer in chipList loads without updating any count.
    getNetMinerListData(position >= 0 ? std::optional<int>(int(position)) : std::nullopt, true);
    rebuild();
}

void MmMoniterPageState::removeFilterTag(const QString &tag)
{
    filterTags.removeAll(tag);
    // Tags are "title,key", and the key is the text after the last comma. For example, "IP,ip"
    // gives "ip", and that key is removed from both the search and the selector filters.
    const QString key = tag.section(QLatin1Char(','), -1);
    search.erase(key.toStdString());
    selector.erase(key.toStdString());
    reloadFirstPage();
}

void MmMoniterPageState::clearFilterTags()
{
    filterTags.clear();
    // The sort and the chip filter (label, workmod) are kept.
    search = nlohmann::ordered_json::object();
    selector = nlohmann::ordered_json::object();
    reloadFirstPage();
}

void MmMoniterPageState::reloadFirstPage()
{
    pager.restart();
    getNetMinerListData();
    rebuild();
}

void MmMoniterPageState::reloadAfterOffshelf()
{
    // Pending counter, value-list and pool-group replies are dropped. Only the counters and the
    // list are requested again, and search, selector and chip filters stay as they are.
    m_loads.restart();
    pager.restart();
    selectedRows = std::make_shared<MinerRowList>();
    getNetMinerAnggregation();
    getNetMinerListData();
    rebuild();
}

void MmMoniterPageState::onScrolledToEnd()
{
    if (pager.wantsNextPage())
        getNetMinerListData(std::nullopt, false);
}

void MmMoniterPageState::gridReplaced(const std::shared_ptr<MinerRowList> &gridSelection)
{
    selectedRows = std::make_shared<MinerRowList>();
    // Held weakly, so a grid that goes away leaves no list behind, and its late events no longer
    // match.
    m_gridSelection = gridSelection;
}

QList<MinerChip> MmMoniterPageState::chipsFrom(const MinerAnggregationEntity &counters) const
{
    QList<MinerChip> chips;
    const auto add = [&chips](const char *title, const char *key, const char *hz, std::optional<qint64> count) {
        auto chip = std::make_shared<MinerAnggregationWorkmodeScan>();
        chip->title = QString::fromLatin1(title);
        chip->key = QString::fromLatin1(key);
        chip->hz = QString::fromLatin1(hz);
        chip->count = count;
        chips.append(chip);
    };
    // These are ten status chips whose key and hz are equal. Their order fixes the chip indexes
    // that list replies use to update counts.
    add("On_shelf", "onshelf", "onshelf", counters.onshelf);
    add("Online", "online", "online", counters.online);
    add("Offline", "offline", "offline", counters.offline);
    add("Qualified", "accept", "accept", counters.accept);
    add("Zero_Hashrate", "zero_hashrate", "zero_hashrate", counters.zero_hashrate);
    add("Low_Hashrate", "low_hashrate", "low_hashrate", counters.low_hashrate);
    add("Duplicated_SN", "sn_dulp", "sn_dulp", counters.sn_dulp);
    add("Empty_SN", "sn_empty", "sn_empty", counters.sn_empty);
    add("Fault", "fault", "fault", counters.fault);
    add("temp_high", "temp_high", "temp_high", counters.temp_high);
    const std::optional<MinerAnggregationWorkmode> &modes = counters.workmode;
    // Work-mode chips filter by mode code in hz ("0", "1", "3"). With no work-mode counters in the
    // reply, their count is empty and chipText shows only the caption.
    add("Normal_Mode", "scannormal", "0", modes ? std::optional<qint64>(modes->normal) : std::nullopt);
    add("Sleep_Mode", "scansleep", "1", modes ? std::optional<qint64>(modes->sleep) : std::nullopt);
    add("Low_Power_Mode", "scanlow_power", "3", modes ? std::optional<qint64>(modes->low_power) : std::nullopt);
    if (modes) {
        for (const MinerAnggregationWorkmodeScan &level : modes->scan) {
            auto chip = std::make_shared<MinerAnggregationWorkmodeScan>(level);
            // Each scan level keeps its title, hz and count, and only its key gains the "scan"
            // prefix. For example, hz "5" gives key "scan5".
            chip->key = QStringLiteral("scan") + level.hz;
            chips.append(chip);
        }
    }
    return chips;
}

QString MmMoniterPageState::chipText(const MinerAnggregationWorkmodeScan &chip) const
{
    // A chip without a count (no work-mode counters in the reply) shows its caption alone.
    const QString count = chip.count ? QString::number(*chip.count) : QString();
    // Untitled chips (scan levels) are named by their level. For example, hz "5" with count 12
    // reads "5 Level 12" in English and "5档 12" in Chinese, and an empty hz reads "Empty Level
    // 12".
    if (chip.title.isEmpty()) {
        const QString level =
            chip.hz.isEmpty() ? (isChinese ? QStringLiteral("空") : QStringLiteral("Empty")) : chip.hz;
        return level + (isChinese ? QStringLiteral("档 ") : QStringLiteral(" Level ")) + count;
    }
    const QString title = AppLocale::getName(chip.title, this);
    return count.isEmpty() ? title : title + QLatin1Char(' ') + count;
}

QString MmMoniterPageState::tagText(const QString &tag) const
{
    const qsizetype comma = tag.lastIndexOf(QLatin1Char(','));
    const QString title = tag.left(comma);
    const std::string key = tag.mid(comma + 1).toStdString();
    QString text = title + QLatin1Char(' ');
    // A search value follows the title directly, so "Name,name" with search {"name":"abc"} reads
    // "Name abc".
    if (const auto it = search.find(key); it != search.end())
        text += jsonValueText(*it);
    const auto values = selector.find(key);
    if (values == selector.end() || !values->is_array())
        return text;
    const QString empty = isChinese ? QStringLiteral("空") : QStringLiteral("Empty");
    // The special columns are recognised by their localised title, so the tag's title must be the
    // word lz gives in the current language.
    const bool network = title == lz(QStringLiteral("Network_Status"));
    const bool fan = title == lz(QStringLiteral("Fan_Status"));
    const bool workMode = title == lz(QStringLiteral("Work_Mode"));
    for (const nlohmann::ordered_json &value : *values) {
        const QString v = jsonValueText(value);
        if (network) {
            // "s" means online (or normal for fans), and any other value, including "null", means
            // offline or abnormal.
            text += v == QLatin1String("s") ? (isChinese ? QStringLiteral("在线") : QStringLiteral("Online"))
                                            : (isChinese ? QStringLiteral("掉线") : QStringLiteral("Offline"));
        } else if (fan) {
            text += v == QLatin1String("s") ? (isChinese ? QStringLiteral("正常") : QStringLiteral("Normal"))
                                            : (isChinese ? QStringLiteral("异常") : QStringLiteral("Abnormal"));
        } else if (workMode) {
            QString word;
            if (v == QLatin1String("0"))
                word = lz(QStringLiteral("Normal"));
            else if (v == QLatin1String("1"))
                word = lz(QStringLiteral("Sleep"));
            else if (v == QLatin1String("3"))
                word = lz(QStringLiteral("Low_power"));
            else
                word = (v.isEmpty() ? empty : v) + (isChinese ? QStringLiteral("档") : QStringLiteral(" Level"));
            text += QLatin1Char(' ') + word;
        } else {
            text += QLatin1Char(' ') + (v.isEmpty() ? empty : v);
        }
    }
    return text;
}

QStringList MmMoniterPageState::workModeNames() const
{
    // The names come in mode-code order 0, 1, 3, the same words tagText uses for those codes.
    return {lz(QStringLiteral("Normal")), lz(QStringLiteral("Sleep")), lz(QStringLiteral("Low_power"))};
}
