/*
 * Holds the miners page's loading and chip logic on top of ListPageState. A load first picks the
 * default chip, then fires the selector, counter, list and pool-group requests, whose replies
 * refill chipList, the filter options, the groups and the table. Chip clicks and the reload after
 * a take-off-shelf restart paging and ask for the list again. batchContext gives the batch
 * operations lambdas that read this state live through a guarded pointer. chipsFrom and chipText
 * turn the counter reply into the chips and their captions.
 */
#include "pages/miners/mm_moniter_page_state.h"

#include "app/app_string.h"
#include "app/even/event_bus.h"
#include "app/localization.h"

MmMoniterPageState::MmMoniterPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, true)
{
    filterSource = QStringLiteral("miner");
    useHeaderTools();
}

MmMoniterPageState::~MmMoniterPageState() = default;

void MmMoniterPageState::getTvTableColumnId()
{
    beginLoad();
    // The default chip is chosen before anything is asked, so every page of the load carries it.
    if (filter.label.isEmpty())
        filter.label = defaultLabel;
    // The four requests go out back to back without waiting, so their replies can land in any
    // order; each reply updates only its own part of the state.
    getNetMinerListSelector();
    getNetMinerAnggregation();
    getNetMinerListData();
    getNetMinerPoolsubaccountListAllr();
}

MinerBatchContext MmMoniterPageState::batchContext()
{
    // The QPointer lets lambdas that outlive this state return empty defaults instead of touching
    // a destroyed object; for example, filterTotal then gives 0 and selectedRows gives a null
    // list.
    const QPointer<MmMoniterPageState> self(this);
    MinerBatchContext context;
    context.page = pageWidget();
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
    // A null chip, or a click that chipClicks does not accept (it is built with the 2000 ms
    // interval), changes nothing.
    if (!chip || !chipClicks.accept())
        return;
    // key becomes the label and hz the work mode; for the Sleep chip these are "scansleep" and
    // "1".
    filter.label = chip->key;
    filter.workmod = chip->hz;
    pager.restart();
    // indexOf compares shared pointers by identity. If chipList has been rebuilt since the chip
    // was handed out, the result is -1, so nullopt is passed and the reply updates no chip's
    // count.
    const qsizetype position = chipList.indexOf(chip);
    getNetMinerListData(position >= 0 ? std::optional<int>(int(position)) : std::nullopt, true);
    rebuild();
}

void MmMoniterPageState::reloadAfterOffshelf()
{
    loads.restart();
    pager.restart();
    // A fresh list replaces the shared one rather than clearing it, so anyone still holding the
    // old pointer keeps the rows it had.
    selectedRows = std::make_shared<MinerRowList>();
    getNetMinerAnggregation();
    getNetMinerListData();
    rebuild();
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
    // Chips are appended in this call order: ten status chips, then three work-mode chips, then
    // one per scan level in the reply.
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
    // The hz codes "0", "1" and "3" are the work-mode values of the list. Without workmode in the
    // reply, these counts are nullopt, and chipText then shows the caption alone.
    add("Normal_Mode", "scannormal", "0", modes ? std::optional<qint64>(modes->normal) : std::nullopt);
    add("Sleep_Mode", "scansleep", "1", modes ? std::optional<qint64>(modes->sleep) : std::nullopt);
    add("Low_Power_Mode", "scanlow_power", "3", modes ? std::optional<qint64>(modes->low_power) : std::nullopt);
    if (modes) {
        for (const MinerAnggregationWorkmodeScan &level : modes->scan) {
            auto chip = std::make_shared<MinerAnggregationWorkmodeScan>(level);
            // A scan-level chip keeps the reply's title, hz and count; only its key is set, for
            // example hz "2" gives key "scan2".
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
    // A chip with no title is a scan level. For hz "2" and count 5 the text is "2 Level 5" in
    // English or "2档 5" in Chinese; an empty hz shows "Empty" or "空". With no count, the text ends
    // in the separator's trailing space.
    if (chip.title.isEmpty()) {
        const QString level =
            chip.hz.isEmpty() ? (isChinese ? QStringLiteral("空") : QStringLiteral("Empty")) : chip.hz;
        return level + (isChinese ? QStringLiteral("档 ") : QStringLiteral(" Level ")) + count;
    }
    // Otherwise the title is a localisation key. For example, the Online chip with count 12 shows
    // its localised name followed by " 12".
    const QString title = AppLocale::getName(chip.title, this);
    return count.isEmpty() ? title : title + QLatin1Char(' ') + count;
}

QStringList MmMoniterPageState::workModeNames() const
{
    return {lz(QStringLiteral("Normal")), lz(QStringLiteral("Sleep")), lz(QStringLiteral("Low_power"))};
}
