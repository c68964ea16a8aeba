// The power page's loading and requests.
#include "pages/power/power_supply_page_state.h"

#include "app/app_string.h"
#include "app/even/event_bus.h"
#include "app/localization.h"
#include "list_page/list_change.h"
#include "models/miner_list_page_entity.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/power/power_cell_texts.h"
#include "pages/power/power_dialogs.h"

#include <cmath>

namespace {

// The minute chart's series by name, as the chart takes them; a reply whose data is not an object
// is unreadable.
struct ChartSeries
{
    // Holds the whole data object; whether the three series are there is checked later by
    // chartHasData, not here.
    nlohmann::ordered_json series;

    static std::optional<ChartSeries> fromJson(const nlohmann::ordered_json &data)
    {
        if (!data.is_object())
            return std::nullopt;
        return ChartSeries{data};
    }
};

// A real number as the back end reads it; nothing for a text that is not one.
std::optional<double> realOf(const QString &text)
{
    // The back end's number format is checked first; after that, a text that does not convert, or
    // converts to infinity or NaN, gives nothing.
    if (!DialogHelper::isPowerNumber(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A whole number written without a fraction; nothing otherwise.
std::optional<qint64> wholeOf(const QString &text)
{
    bool ok = false;
    // The text is trimmed and read in base 10, so " 7 " gives 7 while "7.5" and "" give nothing.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A number as the shortest text that reads back the same, with ".0" for a whole one.
QString numberText(double value)
{
    return AppString::realText(value);
}

} // namespace

PowerSupplyPageState::PowerSupplyPageState(QWidget *page) : ListPageState(page, pageKey, pageSize, false)
{
    // Adjustment details and task texts run to several lines: their rows grow to show them whole.
    gridSettings.rowsFitText = true;
}

void PowerSupplyPageState::initState()
{
    // Base setup comes first; the subscription is tied to this object as its context.
    ListPageState::initState();
    // Any page's reload may follow a new site choice: the dialogs take its contract power.
    eventBus().on<ChangePoolEven>(this, [this](const ChangePoolEven &) { takeStoredSite(); });
}

void PowerSupplyPageState::clearSiteData()
{
    // Bumping chartKey marks the emptied data as a new reply, so the page drops any chart built
    // for the old site.
    boxAggregation.reset();
    plantList.clear();
    chartData = nlohmann::ordered_json::object();
    ++chartKey;
}

void PowerSupplyPageState::getTvTableColumnId()
{
    // Four requests start together: the rows of the current tab, the chart, the load summary and
    // the plant list.
    beginLoad();
    getNetMinerListData();
    getNetChartLine();
    getNetBoxAnggregation();
    getNetPowerPlant();
}

Endpoint PowerSupplyPageState::listPath(int tab)
{
    // Tabs 1 to 3 have their own endpoints; 0 and any other value fall to the site list.
    switch (tab) {
    case 1:
        return Endpoints::powerPlantRecordListPage;
    case 2:
        return Endpoints::powerAdjustRecordListPage;
    case 3:
        return Endpoints::powerAdjustTaskListPage;
    default:
        return Endpoints::powerSiteListPage;
    }
}

void PowerSupplyPageState::setTab(int tab)
{
    // An index outside 0 to tabCount - 1 leaves the tab and rows as they are.
    if (tab < 0 || tab >= tabCount)
        return;
    tabIndex = tab;
    // A new row list: the grid goes until the new tab's first page is in, and the tab left
    // behind cannot add to it.
    reloadFirstPage();
}

void PowerSupplyPageState::getNetMinerListData()
{
    // setTableUI runs when the page arrives; rebuilding at once lets the page show that a load has
    // begun.
    postListPage(siteUrl(listPath(tabIndex)), listBody(), false, [this](const MinerListPageEntity &) { setTableUI(); });
    rebuild();
}

void PowerSupplyPageState::getNetChartLine()
{
    // An earlier failure is cleared before the new request. Success bumps chartKey so the page
    // builds a new chart. Failure leaves chartData as it was.
    chartFailure.reset();
    getRecord<ChartSeries>(
        siteUrl(Endpoints::powerChartMinute), this, loads,
        [this](const ChartSeries &chart) {
            chartData = chart.series;
            ++chartKey;
            rebuild();
        },
        [this](const ResponseInfo &info) {
            chartFailure = LoadFailure{TypedReads::failureText(info)};
            rebuild();
        });
}

void PowerSupplyPageState::getNetBoxAnggregation()
{
    getRecord<BoxAnggregationEntity>(siteUrl(Endpoints::boxAnggregation), this, loads,
                                     [this](const BoxAnggregationEntity &summary) {
                                         // The summary's total power and unit prefill the
                                         // load-adjustment dialog.
                                         boxAggregation = summary;
                                         rebuild();
                                     });
}

void PowerSupplyPageState::getNetPowerPlant()
{
    getRecordList<CustomerListSimpleEntity>(siteUrl(Endpoints::powerPlantSimple), this, loads,
                                            [this](const QList<CustomerListSimpleEntity> &plants) {
                                                // These plants are the price sources offered by the
                                                // restriction dialog.
                                                plantList = plants;
                                                rebuild();
                                            });
}

bool PowerSupplyPageState::chartHasData() const
{
    if (!chartData.is_object())
        return false;
    // All three series must be non-empty arrays; for example, an empty "power_price" makes the
    // chart show as absent.
    for (const char *series : {"local", "outside", "power_price"}) {
        const auto it = chartData.find(series);
        if (it == chartData.end() || !it->is_array() || it->empty())
            return false;
    }
    return true;
}

int PowerSupplyPageState::wireWorkmod(int position)
{
    // Positions 0 and 1 go out unchanged and position 2 goes out as 3; any other value, such as -1
    // from a label not found, passes unchanged.
    return position == 2 ? 3 : position;
}

std::optional<nlohmann::ordered_json> PowerSupplyPageState::adjustTaskBody(bool isTime, int selected,
                                                                           const QString &power, const QString &percent,
                                                                           const QString &unit,
                                                                           const QList<PowerTimeWindow> &times)
{
    nlohmann::ordered_json task = nlohmann::ordered_json::object();
    // selected 0 sends the absolute power with its unit; any other value sends a whole percentage.
    // For example, selected 1 with "80" and no schedule gives
    // {"timer_task":{"target_power_percent":80}}.
    if (selected == 0) {
        const std::optional<double> value = realOf(power);
        if (!value)
            return std::nullopt;
        task["target_power"] = *value;
        task["target_power_unit"] = unit.toStdString();
    } else {
        const std::optional<qint64> value = wholeOf(percent);
        if (!value)
            return std::nullopt;
        task["target_power_percent"] = *value;
    }
    // Without a schedule there is no "times" key at all, whatever rows were passed. With one, a
    // single row whose start or end does not convert cancels the whole body.
    if (isTime) {
        nlohmann::ordered_json windows = nlohmann::ordered_json::array();
        for (const PowerTimeWindow &entry : times) {
            const std::optional<qint64> start = AppString::hoursMinutesToSeconds(entry.start);
            const std::optional<qint64> end = AppString::hoursMinutesToSeconds(entry.end);
            if (!start || !end)
                return std::nullopt;
            nlohmann::ordered_json window = nlohmann::ordered_json::object();
            window["start"] = *start;
            window["end"] = *end;
            windows.push_back(std::move(window));
        }
        task["times"] = std::move(windows);
    }
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["timer_task"] = std::move(task);
    return body;
}

std::optional<nlohmann::ordered_json> PowerSupplyPageState::electTaskBody(qint64 powerId,
                                                                          const QString &thresholdValue1,
                                                                          const QString &thresholdCount1, int workmod1,
                                                                          const QString &thresholdValue2,
                                                                          const QString &thresholdCount2, int workmod2)
{
    // Both rules carry the same price source and need a real threshold and a whole count. Reduce
    // compares with "GT" and restore with "LTE", and they go out in that order.
    const auto rule = [powerId](const char *compare, const QString &value, const QString &count,
                                int workmod) -> std::optional<nlohmann::ordered_json> {
        const std::optional<double> threshold = realOf(value);
        const std::optional<qint64> times = wholeOf(count);
        if (!threshold || !times)
            return std::nullopt;
        nlohmann::ordered_json r = nlohmann::ordered_json::object();
        r["power_id"] = powerId;
        r["compare"] = compare;
        r["threshold_value"] = *threshold;
        r["threshold_count"] = *times;
        r["target_workmod"] = wireWorkmod(workmod);
        return r;
    };
    std::optional<nlohmann::ordered_json> reduce = rule("GT", thresholdValue1, thresholdCount1, workmod1);
    std::optional<nlohmann::ordered_json> restore = rule("LTE", thresholdValue2, thresholdCount2, workmod2);
    if (!reduce || !restore)
        return std::nullopt;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["condition_task"] = nlohmann::ordered_json::array({std::move(*reduce), std::move(*restore)});
    return body;
}

void PowerSupplyPageState::sendTask(const nlohmann::ordered_json &body, const QString &taskId,
                                    const QString &successText)
{
    // An empty task id creates a new task under the site; any other id puts to that task's record
    // under the site. Either way the page reloads on success.
    if (taskId.isEmpty())
        postChange(pageWidget(), siteUrl(Endpoints::powerAdjustTask), body, successText, reloadOnSuccess());
    else
        putChange(pageWidget(), Endpoints::recordUrl(Endpoints::powerAdjustTask, getSiteid(), taskId), body,
                  successText, reloadOnSuccess());
}

void PowerSupplyPageState::getNetPowerAdjustTask(bool isTime, int selected, const QString &power,
                                                 const QString &percent, const QString &unit,
                                                 const QList<PowerTimeWindow> &times, const QString &taskId)
{
    // The dialog lets through only what reads; a body that still does not is not sent.
    if (const auto body = adjustTaskBody(isTime, selected, power, percent, unit, times))
        sendTask(*body, taskId, QStringLiteral("调整负荷成功!"));
}

void PowerSupplyPageState::getNetPowerAdjustTaskElect(qint64 powerId, const QString &thresholdValue1,
                                                      const QString &thresholdCount1, int workmod1,
                                                      const QString &thresholdValue2, const QString &thresholdCount2,
                                                      int workmod2, const QString &taskId)
{
    if (const auto body = electTaskBody(powerId, thresholdValue1, thresholdCount1, workmod1, thresholdValue2,
                                        thresholdCount2, workmod2))
        sendTask(*body, taskId, QStringLiteral("调整限电成功!"));
}

void PowerSupplyPageState::getNetBoxDelete(const MinerListPageItems &row, qint64 id)
{
    // The confirmation names the task by the same text its grid cell shows.
    confirmDelete(PowerCellTexts::taskText(row).text, recordUrl(Endpoints::powerAdjustTask, id));
}

void PowerSupplyPageState::openLoadAdjustment(const MinerListPageItems *row, const QString &taskId)
{
    // The callback outlives this call, so it holds a guarded pointer and the site chosen when the
    // dialog opened. A reply to Ok is dropped if the state is gone or another site is shown.
    const QPointer<PowerSupplyPageState> self(this);
    // With no selected site or no summary yet, the dialog gets empty texts.
    const QString contract = selectedSite ? numberText(selectedSite->contract_power) : QString();
    const QString contractUnit = selectedSite ? selectedSite->contract_power_unit.value_or(QString()) : QString();
    const QString total = boxAggregation ? numberText(boxAggregation->total_power) : QString();
    const QString totalUnit = boxAggregation ? boxAggregation->total_power_unit : QString();
    DialogHelper::showPowerAdjustDialog(
        pageWidget(), contract, contractUnit,
        [self, site = commandSite(), taskId](const QVariantMap &map) {
            if (!self || !site.stillShown())
                return;
            const PowerAdjustResult result = PowerAdjustResult::fromMap(map);
            self->getNetPowerAdjustTask(result.isTime, result.selected, result.power, result.percent, result.unit,
                                        result.time, taskId);
        },
        lz(QStringLiteral("Load_adjustment")), total, totalUnit, row);
}

void PowerSupplyPageState::openRestriction(const MinerListPageItems *row, const QString &taskId)
{
    const QPointer<PowerSupplyPageState> self(this);
    // Copied at opening, so the labels matched on Ok are those the dialog offered, even if
    // refreshPage rebuilds the list meanwhile.
    const QStringList names = workModeNames;
    DialogHelper::showXianDianDialog(
        pageWidget(), plantList, names,
        [self, site = commandSite(), taskId, names](const QVariantMap &map) {
            if (!self || !site.stillShown())
                return;
            const PowerRestrictionResult result = PowerRestrictionResult::fromMap(map);
            const PowerRestrictionResult::Rule &reduce = result.reduce;
            const PowerRestrictionResult::Rule &restore = result.restore;
            self->getNetPowerAdjustTaskElect(result.id, reduce.value, reduce.count, int(names.indexOf(reduce.workmod)),
                                             restore.value, restore.count, int(names.indexOf(restore.workmod)), taskId);
        },
        lz(QStringLiteral("Power_restriction_regulation")), isChinese ? 438 : 560, row);
}

void PowerSupplyPageState::openEdit(const MinerListPageItems &row, qint64 id)
{
    // Rows of kind "time" reopen the load dialog and all others reopen the restriction dialog.
    // Passing the id as text makes the send a change to that task.
    if (row.kind == QLatin1String("time"))
        openLoadAdjustment(&row, QString::number(id));
    else
        openRestriction(&row, QString::number(id));
}
