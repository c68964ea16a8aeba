// The texts of the power tables, cell by cell in both languages, from rows as the back end sends them.
#include "app/localization.h"
#include "models/miner_list_page_items.h"
#include "pages/power/power_supply_page_state.h"

#include <QTest>
#include <QWidget>

#include "net/json_instance.h"

using json = nlohmann::ordered_json;

// Each row names a tab, a column id and one back-end row as JSON, with the text expected in
// Chinese, the text expected in English, and the unit expected beside any shown text.
class TestPowerCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sets the shared localization back to Chinese after the last row, because cells() finishes
    // each row in English.
    void cleanupTestCase() { Localization::instance().switchLanguage(QStringLiteral("zh"), false); }
    void cells_data();
    void cells();
};

void TestPowerCells::cells_data()
{
    // The tab is set as PowerSupplyPageState::tabIndex before the table is set up, so the column
    // id is looked up among the columns made for that tab.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("unit");

    // Two rules on plant 1, shared by the restriction rows below: GT 60 with threshold_count 3 to
    // work mode 3, and LTE 40.0 with threshold_count 2 to mode 0. The expected texts name mode 3
    // low power and mode 0 normal.
    const QByteArray rules =
        R"("condition_task":[)"
        R"({"power_id":1,"compare":"GT","threshold_value":60,"threshold_count":3,"target_workmod":3},)"
        R"({"power_id":1,"compare":"LTE","threshold_value":40.0,"threshold_count":2,"target_workmod":0}])";

    // The xuhao cell shows the index as given, and the copy check in cells() expects this column
    // never to be copyable.
    QTest::newRow("number, never copied") << 0 << "xuhao" << QByteArray(R"({"index":7})") << "7"
                                          << "7"
                                          << "";
    // A whole number read as power is shown with one decimal, so 3 becomes 3.0, and power_unit
    // comes back as the cell's unit.
    QTest::newRow("whole real keeps .0") << 0 << "yongdiangognhao" << QByteArray(R"({"power":3,"power_unit":"MW"})")
                                         << "3.0"
                                         << "3.0"
                                         << "MW";
    QTest::newRow("plant price") << 1 << "yongdiandanjia"
                                 << QByteArray(R"({"power_price":0.0525,"price_unit":"USD/kWh"})") << "0.0525"
                                 << "0.0525"
                                 << "USD/kWh";
    // A time ending in Z is read as UTC and shown in local time. 04:00 showing as 12:00 means
    // these rows expect a local zone eight hours ahead of UTC on that date. The time without a
    // zone in the next row is shown unchanged.
    QTest::newRow("time with Z to local")
        << 0 << "shijian" << QByteArray(R"({"create_at":"2024-05-01T04:00:00Z"})") << "2024-05-01 12:00:00"
        << "2024-05-01 12:00:00"
        << "";
    QTest::newRow("time without zone is local")
        << 1 << "tongbushijian" << QByteArray(R"({"create_at":"2024-05-01T04:00:00"})") << "2024-05-01 04:00:00"
        << "2024-05-01 04:00:00"
        << "";
    // An empty time and the string null both give an empty cell. With no text, cells() skips the
    // unit check and expects nothing copyable.
    QTest::newRow("empty time") << 3 << "tianjiashijian" << QByteArray(R"({"create_at":""})") << ""
                                << ""
                                << "";
    QTest::newRow("updater null") << 2 << "tiaozhengren" << QByteArray(R"({"updater":"null"})") << ""
                                  << ""
                                  << "";

    // In the task name a whole target power keeps no decimal, so 5 stays 5. In the manual
    // adjustment rows below, 3 becomes 3.0.
    QTest::newRow("task, whole target power")
        << 3 << "renwumingcheng"
        << QByteArray(R"({"kind":"time","timer_task":{"target_power":5,"target_power_unit":"MW","times":[]}})")
        << "【负荷调整】调整至5"
        << "【Load adjustment】Adjust to5"
        << "MW";
    QTest::newRow("task, fractional target power")
        << 3 << "renwumingcheng"
        << QByteArray(R"({"kind":"time","timer_task":{"target_power":42.5,"target_power_unit":"MW"}})")
        << "【负荷调整】调整至42.5"
        << "【Load adjustment】Adjust to42.5"
        << "MW";
    // A target_power_percent is shown in place of the power, and no unit is returned even though
    // target_power_unit is MW.
    QTest::newRow("task, percentage has no unit")
        << 3 << "renwumingcheng"
        << QByteArray(
               R"({"kind":"time","timer_task":{"target_power":0,"target_power_unit":"MW","target_power_percent":80}})")
        << "【负荷调整】调整至总负荷的80%"
        << "【Load adjustment】Adjusted to the total load80%"
        << "";
    // A time task whose timer_task is null gives no name at all.
    QTest::newRow("time task without timer_task")
        << 3 << "renwumingcheng" << QByteArray(R"({"kind":"time","timer_task":null})") << ""
        << ""
        << "";
    // The two rules are joined by a comma and a space. Each shows its threshold with one decimal
    // and the USD/MW·h unit, and its work mode by name.
    QTest::newRow("restriction task")
        << 3 << "renwumingcheng" << QByteArray("{\"kind\":\"condition\"," + rules + "}")
        << "【限电调控】电价>60.0 USD/MW·h,切换矿机到低功耗模式, 电价≤40.0 USD/MW·h,切换矿机到正常模式"
        << "【Power regulation】electricity price>60.0 USD/MW·h,Switch mining machine toLow Power Mode, "
           "electricity price≤40.0 USD/MW·h,Switch mining machine toNormal Mode"
        << "";
    // A restriction with only one rule gives an empty name. So does one whose first rule lacks
    // threshold_value, and the strategy column is empty for that row too.
    QTest::newRow("restriction with a single rule")
        << 3 << "renwumingcheng"
        << QByteArray(R"({"kind":"condition","condition_task":[{"power_id":1,"compare":"GT","threshold_value":6}]})")
        << ""
        << ""
        << "";
    QTest::newRow("restriction without threshold")
        << 3 << "renwumingcheng"
        << QByteArray(R"({"kind":"c","condition_task":[{"compare":"GT"},{"compare":"LTE","threshold_value":4}]})") << ""
        << ""
        << "";
    QTest::newRow("strategy without threshold")
        << 3 << "zhixingceluv"
        << QByteArray(R"({"kind":"c","condition_task":[{"compare":"GT"},{"compare":"LTE","threshold_value":4}]})") << ""
        << ""
        << "";
    // Window bounds are seconds from midnight: 28800 is 08:00, 43200 is 12:00, 50400 is 14:00 and
    // 64800 is 18:00. Each window is followed by a space, so the text ends with one.
    QTest::newRow("strategy of two windows")
        << 3 << "zhixingceluv"
        << QByteArray(R"({"kind":"time","timer_task":{"target_power":5,"times":[{"start":28800,"end":43200},)"
                      R"({"start":50400,"end":64800}]}})")
        << "每天08:00~12:00 14:00~18:00 "
        << "every day08:00~12:00 14:00~18:00 "
        << "";
    // With no times, the strategy is only the every-day prefix.
    QTest::newRow("strategy without windows")
        << 3 << "zhixingceluv" << QByteArray(R"({"kind":"time","timer_task":{"target_power":5}})") << "每天"
        << "every day"
        << "";
    // For a restriction, the strategy column shows only the first rule, with spaces around the
    // sign and USD/kWh in place of the USD/MW·h used in the task name.
    QTest::newRow("strategy of a restriction")
        << 3 << "zhixingceluv" << QByteArray("{\"kind\":\"condition\"," + rules + "}")
        << "电价 > 60.0 USD/kWh ，切换工作模式"
        << "electricity price > 60.0 USD/kWh ，Switch working mode"
        << "";

    // ajust_type picks the bracketed prefix: 0 manual, 1 automatic. When a percentage is given, it
    // comes first with one decimal, followed by the power after a comma.
    QTest::newRow("manual adjustment")
        << 2 << "tiaozhengxiangqing"
        << QByteArray(R"({"ajust_type":0,"ajust_content":{"target_power":3,"target_power_unit":"MW"}})")
        << "【手动负荷调整】调整至3.0"
        << "【Manual load adjustment】Adjust to3.0"
        << "MW";
    QTest::newRow("automatic adjustment with percentage")
        << 2 << "tiaozhengxiangqing"
        << QByteArray(R"({"ajust_type":1,"ajust_content":{"target_power":4,"target_power_unit":"MW",)"
                      R"("target_power_percent":50}})")
        << "【自动负荷调整】调整至总负荷的50.0%,4.0"
        << "【Automatic load adjustment】Adjusted to the total load50.0%,4.0"
        << "MW";
    // Type 2 nests the reduce-load rule text inside the outer brackets and then adds the
    // adjustment. Type 3 in the next row shows its rule alone, with no adjustment part. Both
    // return MW as the unit, and work mode 1 reads as sleep.
    QTest::newRow("type 2 wrapped")
        << 2 << "tiaozhengxiangqing"
        << QByteArray(R"({"ajust_type":2,"ajust_content":{"target_power":4,"target_power_unit":"MW",)"
                      R"("target_power_percent":50,"compare":"GT","threshold_value":60,"target_workmod":1}})")
        << "【【自动限电调控降负荷】电价>60.0 USD/MW·h,切换矿机到睡眠模式】调整至总负荷的50.0%,4.0"
        << "【【Automatic power restriction regulation to reduce load】electricity price>60.0 USD/MW·h,Switch mining "
           "machine toSleep Mode】Adjusted to the total load50.0%,4.0"
        << "MW";
    QTest::newRow("type 3 not wrapped")
        << 2 << "tiaozhengxiangqing"
        << QByteArray(R"({"ajust_type":3,"ajust_content":{"target_power":0,"target_power_unit":"MW",)"
                      R"("compare":"LTE","threshold_value":40,"target_workmod":0}})")
        << "【自动限电调控恢复负荷】电价≤40.0 USD/MW·h,切换矿机到正常模式"
        << "【Automatic power restriction regulation to restore load】electricity price≤40.0 USD/MW·h,Switch mining "
           "machine toNormal Mode"
        << "MW";
    // A target_workmod far beyond the listed modes still reads as low power. With no
    // target_power_unit, the expected unit is empty.
    QTest::newRow("huge work mode is low power")
        << 2 << "tiaozhengxiangqing"
        << QByteArray(R"({"ajust_type":3,"ajust_content":{"compare":"GT","threshold_value":1,"target_workmod":1e300}})")
        << "【自动限电调控降负荷】电价>1.0 USD/MW·h,切换矿机到低功耗模式"
        << "【Automatic power restriction regulation to reduce load】electricity price>1.0 USD/MW·h,Switch mining "
           "machine toLow Power Mode"
        << "";
    // An unknown ajust_type leaves the brackets empty but still shows the adjustment. A row
    // without ajust_content shows nothing.
    QTest::newRow("unknown type") << 2 << "tiaozhengxiangqing"
                                  << QByteArray(R"({"ajust_type":5,"ajust_content":{"target_power":3}})")
                                  << "【】调整至3.0"
                                  << "【】Adjust to3.0"
                                  << "";
    QTest::newRow("no content") << 2 << "tiaozhengxiangqing" << QByteArray(R"({"ajust_type":0})") << ""
                                << ""
                                << "";
}

void TestPowerCells::cells()
{
    QFETCH(int, tab);
    QFETCH(QString, column);
    QFETCH(QByteArray, row);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QFETCH(QString, unit);

    // fromJson has to accept every row above. The record is then copied into the shared pointer
    // that buildValue takes.
    const std::optional<MinerListPageItems> record = MinerListPageItems::fromJson(json::parse(row.toStdString()));
    QVERIFY(record);
    const auto item = std::make_shared<MinerListPageItems>(*record);
    QWidget page;
    // The state is parented to a bare QWidget, and the same widget is passed to buildValue.
    PowerSupplyPageState state(&page);
    state.tabIndex = tab;
    // Chinese first, then English, each expected text checked in its own language.
    for (const auto &[language, expected] :
         {std::pair{QStringLiteral("zh"), chinese}, {QStringLiteral("en"), english}}) {
        Localization::instance().switchLanguage(language, false);
        // Set up again after each switch, so the column definitions searched next are the ones
        // made under the current language.
        state.setTableUI();
        // A column id missing from this tab's definitions fails the row at the QVERIFY below.
        const auto def = std::find_if(state.columnDefs->cbegin(), state.columnDefs->cend(),
                                      [&](const auto &c) { return c->id == column; });
        QVERIFY(def != state.columnDefs->cend());
        const TvCellContent cell = (*def)->buildValue(&page, item, {});
        QCOMPARE(cell.text, expected);
        // The unit is compared only where a text is shown. Empty cells may carry any unit.
        if (!expected.isEmpty())
            QCOMPARE(cell.unit, unit);
        // Only a shown text is offered for copying, and never the row number.
        QCOMPARE(cell.copyable, !expected.isEmpty() && column != QLatin1String("xuhao"));
    }
}

QTEST_MAIN(TestPowerCells)
#include "tst_power_cells.moc"
