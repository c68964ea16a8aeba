#pragma once

// The state of the power page: the four paged lists behind one tab control, the minute chart, the
// site's current load and its power plants, and the create, change and delete of adjustment tasks.

#include "list_page/list_page_state.h"
#include "list_page/load_failure.h"
#include "models/box_anggregation_entity.h"
#include "models/customer_list_simple_entity.h"
#include "net/address/endpoints.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "net/json_instance.h"

#include <optional>

struct PowerTimeWindow;

class PowerSupplyPageState : public ListPageState
{
    Q_OBJECT

public:
    static constexpr int pageSize = 50;
    static constexpr int tabCount = 4;
    static inline const QString pageKey = QStringLiteral("powersupply");

    explicit PowerSupplyPageState(QWidget *page);

    // Opening: the shared subscriptions, and the stored site read again on every ChangePoolEven.
    void initState() override;
    // The loader: page key, language, site, then the list, the chart, the current load and the
    // plants, none waiting for another.
    void getTvTableColumnId() override;
    void requestListPage(bool) override { getNetMinerListData(); }

    // The tab's list path (0 site usage, 1 plant supply, 2 adjustment records, 3 tasks).
    static Endpoint listPath(int tab);
    // Another tab: its first page; replies of the tab left behind are dropped.
    void setTab(int tab);

    void getNetMinerListData();
    void getNetChartLine();
    void getNetBoxAnggregation();
    void getNetPowerPlant();
    // The five-minute button: the chart again.
    void onSegmentChanged() { getNetChartLine(); }

    // Creates (empty taskId) or changes a load-adjustment task.
    void getNetPowerAdjustTask(bool isTime, int selected, const QString &power, const QString &percent,
                               const QString &unit, const QList<PowerTimeWindow> &times, const QString &taskId);
    // Creates (empty taskId) or changes a power-restriction task; workmods are positions in workModeNames.
    void getNetPowerAdjustTaskElect(qint64 powerId, const QString &thresholdValue1, const QString &thresholdCount1,
                                    int workmod1, const QString &thresholdValue2, const QString &thresholdCount2,
                                    int workmod2, const QString &taskId);
    // Asks with the task's text first; deletes only after Ok.
    void getNetBoxDelete(const MinerListPageItems &row, qint64 id);

    // The two dialogs, new (no row, no task id) or filled from a task row whose id is taskId.
    void openLoadAdjustment(const MinerListPageItems *row = nullptr, const QString &taskId = {});
    void openRestriction(const MinerListPageItems *row = nullptr, const QString &taskId = {});
    // The edit icon: the dialog that matches the row's kind.
    void openEdit(const MinerListPageItems &row, qint64 id);

    // The bodies; nothing when a value does not read as the number the body needs.
    static std::optional<nlohmann::ordered_json> adjustTaskBody(bool isTime, int selected, const QString &power,
                                                                const QString &percent, const QString &unit,
                                                                const QList<PowerTimeWindow> &times);
    static std::optional<nlohmann::ordered_json> electTaskBody(qint64 powerId, const QString &thresholdValue1,
                                                               const QString &thresholdCount1, int workmod1,
                                                               const QString &thresholdValue2,
                                                               const QString &thresholdCount2, int workmod2);
    // The wire value of a work-mode position: 0 normal, 1 sleep, 2 low power (3); others unchanged.
    static int wireWorkmod(int position);

    // Whether the chart has points in all three series.
    bool chartHasData() const;

    // The columns of the current tab, widths from the window's width; fires TavroTableEven.
    void setTableUI();

    int tabIndex = 0;
    std::optional<BoxAnggregationEntity> boxAggregation;
    QList<CustomerListSimpleEntity> plantList;
    nlohmann::ordered_json chartData = nlohmann::ordered_json::object();
    // Renewed with every chart reply: the view then makes a new chart.
    quint64 chartKey = 0;
    // The last chart request failed; cleared when the next one starts.
    std::optional<LoadFailure> chartFailure;
    // "Normal", "Sleep", "Low_power" in the current language.
    QStringList workModeNames;
    bool loadButtonHovered = false;
    bool restrictButtonHovered = false;

protected:
    void editRow(const MinerListPageItems &row, qint64 id) override { openEdit(row, id); }
    void deleteRow(const MinerListPageItems &row, qint64 id) override { getNetBoxDelete(row, id); }
    void clearSiteData() override;

private:
    void sendTask(const nlohmann::ordered_json &body, const QString &taskId, const QString &successText);
};
