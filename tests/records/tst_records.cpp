// Every entity record: its defaults, its reader's forgiving and strict rules, the round trip through
// its writer, the shared rows of a page, and the stored site.

#include "app/even/events.h"
#include "diagnostics_capture.h"
#include "models/miner_list_page_entity.h"
#include "models/site_list_simple_entity.h"
#include "record_json/base/json_convert.h"
#include "record_json/base/json_convert_class_collection.h"

#include <QTest>

using nlohmann::ordered_json;

namespace {
// ordered_json keeps members in their input order, which the round-trip and default comparisons
// below depend on.
ordered_json parse(const QByteArray &text)
{
    return ordered_json::parse(text.constData(), text.constData() + text.size());
}

// Gives compact text with no spaces and keys in stored order. The expected texts below are written
// in exactly this form, so member order and number kinds (0 against 0.0) both count.
QByteArray dump(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// Reads json as the record typeName and writes it back; std::nullopt when it is not read.
std::optional<ordered_json> readAndWrite(const QString &typeName, const ordered_json &json)
{
    // Looks up the reader and the writer by the same name, so one helper serves every registered
    // record type. A record the reader refuses never reaches the writer.
    const auto &classes = jsonConvert().classes();
    const auto record = classes[typeName](json);
    if (!record)
        return std::nullopt;
    return classes.write(typeName, *record);
}
} // namespace

// The test functions form data-driven pairs (X_data supplies the rows for X), plus single tests
// for shared rows, the stored site, and list reading.
class TstRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults_data();
    void defaults();
    void reading_data();
    void reading();
    void roundTrip_data();
    void roundTrip();
    void memberOrderDoesNotMatter();
    void notAnObjectIsNotRead_data();
    void notAnObjectIsNotRead();
    void rowsAreShared();
    void storedSite();
    void recordLists();
};

// One row per registered record type, each holding the exact compact text the writer gives for a
// record read from {}.
void TstRecords::defaults_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("BoxAnggregationEntity")
        << QStringLiteral("BoxAnggregationEntity")
        << QByteArrayLiteral(
               R"({"total":0,"online":0,"offline":0,"fault_alter":0,"total_power":0.0,"total_power_unit":""})");
    // Optional fields with no default write null, and the others write defaults such as 0, 0.0, ""
    // or []. The id 9223372036854775808 is one past the largest qint64 and is how a missing id is
    // written.
    QTest::newRow("BoxDetailsEntity")
        << QStringLiteral("BoxDetailsEntity")
        << QByteArrayLiteral(
               R"({"id":9223372036854775808,"box_id":0,"agent_id":"","box_ip":"","status":0,"total_power_consumption":null,"total_power_consumption_unit":"","A_supply_liquid_temp":null,"A_return_liquid_temp":null,"A_supply_liquid_pressure":null,"A_return_liquid_pressure":null,"A_supply_liquid_flow":null,"box_internal_temp":null,"box_external_temp":0,"box_internal_humidity":0,"box_external_humidity":0,"A_cooling_tower_fan":[],"A_distribution_box_power":0.0,"A_distribution_box_power_unit":"","A_target_temp":"","B_target_temp":"","end_door_fan":[],"dew_point_temp":0,"B_distribution_box_power":0.0,"B_distribution_box_power_unit":"","total_power":0.0,"total_power_unit":"","B_supply_liquid_temp":null,"B_return_liquid_temp":null,"B_supply_liquid_pressure":null,"B_return_liquid_pressure":null,"B_supply_liquid_flow":null,"update_at":"","create_at":"","A_fan_frequency":0,"B_fan_frequency":0,"A_bypass_valve_flow_ratio":0.0,"B_bypass_valve_flow_ratio":0.0,"running_mode":0,"B_running_mode":0})");
    QTest::newRow("CustomerListSimpleEntity")
        << QStringLiteral("CustomerListSimpleEntity") << QByteArrayLiteral(R"({"id":9223372036854775808,"name":""})");
    // Every nested record of the home entity is optional and writes null when absent, while its
    // counters write 0 and its units write "".
    QTest::newRow("HomeEntity")
        << QStringLiteral("HomeEntity")
        << QByteArrayLiteral(
               R"({"accept_rate":null,"computility_rate":null,"electric_bill_precent":null,"electric_load":null,"miner_except":null,"miner_hashrate":null,"miner_hashrate_unit":"","miner_status":null,"online_count":0,"pool_hashrate":null,"pool_hashrate_unit":"","pool_online":0,"temperature":null,"workmod":null})");
    QTest::newRow("HomeMinerExcept")
        << QStringLiteral("HomeMinerExcept")
        << QByteArrayLiteral(
               R"({"excpt1":0,"excpt2":0,"excpt3":0,"excpt4":0,"excpt5":0,"per1":0.0,"per2":0.0,"per3":0.0,"per4":0.0,"per5":0.0,"y1":0,"y2":0,"y3":0,"y4":0,"y5":0})");
    QTest::newRow("HomeMinerStatus")
        << QStringLiteral("HomeMinerStatus")
        << QByteArrayLiteral(
               R"({"st1":0,"st2":0,"st3":0,"st4":0,"st5":0,"per1":0.0,"per2":0.0,"per3":0.0,"per4":0.0,"per5":0.0})");
    QTest::newRow("HomeTemperature") << QStringLiteral("HomeTemperature")
                                     << QByteArrayLiteral(R"({"inlet_temp":null,"outlet_temp":null})");
    QTest::newRow("HomeTemperatureInletTemp")
        << QStringLiteral("HomeTemperatureInletTemp")
        << QByteArrayLiteral(
               R"({"lv1":0,"lv2":0,"lv3":0,"lv4":0,"lv5":0,"per1":0.0,"per2":0.0,"per3":0.0,"per4":0.0,"per5":0.0})");
    QTest::newRow("HomeTemperatureOutletTemp")
        << QStringLiteral("HomeTemperatureOutletTemp")
        << QByteArrayLiteral(
               R"({"lv1":0,"lv2":0,"lv3":0,"lv4":0,"lv5":0,"per1":0.0,"per2":0.0,"per3":0.0,"per4":0.0,"per5":0.0})");
    QTest::newRow("HomeWorkmod") << QStringLiteral("HomeWorkmod")
                                 << QByteArrayLiteral(R"({"normal":0,"sleep":0,"low_power":0,"scan":[]})");
    // The colour default comes out as a plain integer, the same value the scan colour keeps in the
    // reading and roundTrip rows.
    QTest::newRow("HomeWorkmodScan") << QStringLiteral("HomeWorkmodScan")
                                     << QByteArrayLiteral(R"({"count":0,"hz":"","per":0,"color":4294901760})");
    QTest::newRow("MPoolContactPerson") << QStringLiteral("MPoolContactPerson")
                                        << QByteArrayLiteral(R"({"name":"","email":""})");
    QTest::newRow("MinerAnggregationEntity")
        << QStringLiteral("MinerAnggregationEntity")
        << QByteArrayLiteral(
               R"({"onshelf":0,"online":0,"offline":0,"accept":0,"temp_high":0,"zero_hashrate":0,"low_hashrate":0,"pool_fault":0,"sn_dulp":0,"sn_empty":0,"fault":0,"workmode":null})");
    QTest::newRow("MinerAnggregationWorkmode")
        << QStringLiteral("MinerAnggregationWorkmode")
        << QByteArrayLiteral(R"({"normal":0,"sleep":0,"low_power":0,"scan":[]})");
    QTest::newRow("MinerAnggregationWorkmodeScan") << QStringLiteral("MinerAnggregationWorkmodeScan")
                                                   << QByteArrayLiteral(R"({"count":0,"hz":"","key":"","title":""})");
    QTest::newRow("MinerListPageAjustContent")
        << QStringLiteral("MinerListPageAjustContent")
        << QByteArrayLiteral(
               R"({"target_power":0.0,"target_power_unit":"","target_power_percent":null,"compare":"","threshold_value":0.0,"target_workmod":0.0})");
    // label_count writes null while items writes [], so an absent count and an absent list are
    // told apart.
    QTest::newRow("MinerListPageEntity")
        << QStringLiteral("MinerListPageEntity")
        << QByteArrayLiteral(
               R"({"page":0,"page_size":0,"page_count":0,"total_pages":0,"total_count":0,"label_count":null,"items":[]})");
    // off_shelf_reason is the only field in this row whose default is -1 rather than 0, 0.0, "" or
    // null.
    QTest::newRow("MinerListPageItems")
        << QStringLiteral("MinerListPageItems")
        << QByteArrayLiteral(
               R"({"id":9223372036854775808,"index":0,"ip":"","name":"","status":0,"total_power_consumption":"","total_power_consumption_unit":"","supply_liquid_temp":0.0,"return_liquid_temp":0.0,"distribution_box_power":0.0,"distribution_box_power_unit":"","site_id":"","shelf_id":"","start_ip":"","end_ip":"","site_name":"","shelf_name":"","customer_id":0,"customer_name":"","currency":"","pool1_observer":"","pool2_observer":"","pool3_observer":"","pool1_type":"","pool2_type":"","pool3_type":"","elec_price":null,"elec_price_unit":"","hashrate":0.0,"hashrate_unit":"","hosted_count":0,"contact_person":[],"power":0.0,"power_unit":"","current_power_consumption":0.0,"current_power_consumption_unit":"","power_load":0.0,"power_load_unit":"","power_price":0.0,"price_unit":"","ajust_type":0,"ajust_content":null,"start_time":0,"end_time":0,"target_power":0.0,"target_percent":null,"target_power_unit":"","task_type":0,"updater":"","kind":"","timer_task":null,"condition_task":[],"agent_id":"","miner_account":"","miner_password":"","mac":"","network":"","protocol":"","miner_type":"","sn":"","board1_sn":"","board2_sn":"","board3_sn":"","board4_sn":"","power_sn":"","freq1":"","freq2":"","freq3":"","freq4":"","working_vol":"","work_mode":"","chips1_num":0,"chips2_num":0,"chips3_num":0,"fan1_speed":0,"fan2_speed":0,"fan3_speed":0,"fan4_speed":0,"fan_num":0,"fan_status":"","pool1_address":"","pool2_address":"","pool3_address":"","pool1_account":"","pool2_account":"","pool3_account":"","pool1_status":"","pool2_status":"","pool3_status":"","pool_rejection_rate":0.0,"running_time":0,"rate_5s":null,"rate_30m":null,"rate_avg":null,"rate_ideal":0,"rate_sale":0,"rate_unit":"","chain_num":0,"inlet_temp":"","outlet_temp":"","firmware_version":"","update_at":"","create_at":"","ctl_board_type":"","power_percent":"","real_power":"","fault_type":"","off_shelf_reason":-1})");
    // Every selector list defaults to [], and the keys appear in the order the writer gives them.
    QTest::newRow("MinerListSelectorEntity")
        << QStringLiteral("MinerListSelectorEntity")
        << QByteArrayLiteral(
               R"({"ctl_board_type":[],"fan_num":[],"fan_status":[],"firmware_version":[],"miner_type":[],"network":[],"pool1_account":[],"pool1_status":[],"pool2_account":[],"pool2_status":[],"pool3_account":[],"pool3_status":[],"protocol":[],"work_mode":[]})");
    QTest::newRow("MinerModerEntity")
        << QStringLiteral("MinerModerEntity")
        << QByteArrayLiteral(
               R"({"id":9223372036854775808,"model":"","units":"","work_mode":[],"currency":"","num":"","hashrate":[]})");
    // threshold_value is optional and writes null, while target_workmod here is an integer written
    // as 0, unlike the adjustment content's 0.0.
    QTest::newRow("MinerPowerConditionTask")
        << QStringLiteral("MinerPowerConditionTask")
        << QByteArrayLiteral(
               R"({"power_id":0,"compare":"","threshold_value":null,"threshold_count":0,"target_workmod":0})");
    QTest::newRow("MinerPowerTimerTask")
        << QStringLiteral("MinerPowerTimerTask")
        << QByteArrayLiteral(R"({"target_power":0.0,"target_power_unit":"","target_power_percent":null,"times":[]})");
    QTest::newRow("MinerPowerTimerTaskTimes")
        << QStringLiteral("MinerPowerTimerTaskTimes") << QByteArrayLiteral(R"({"start":0,"end":0})");
    // Several text fields default to non-empty texts such as "0", "0 TH/s", "0%" and "0 W", so an
    // empty object does not write empty strings for them.
    QTest::newRow("OperationsDailyReportListPageItemsEntity")
        << QStringLiteral("OperationsDailyReportListPageItemsEntity")
        << QByteArrayLiteral(
               R"({"id":"","site_id":"","batch_id":"","pool1_account":"","pool3_account":"","miner_type":"","miner_hashrate":[],"hosted_count":[],"on_shelf":[],"pool_online":"0","yesterday_hashrate":"0 TH/s","hosted_online_rate":"0%","online_rate":"0%","computility_rate":"0%","wait_off_shelf":[],"total_off_shelf":[],"on_site_repair":[],"send_repair":[],"wait_repair":[],"scrap":[],"wait_on_shelf":[],"today_on_shelf":[],"today_off_shelf":[],"seat_count":"0","seat_count_usable":"0","contract_power":"0 W","runtime_power":"0 W","off_shelf_weight":"0%","limit_power_weight":"0%","high_temp_weight":"0%","updater":"","update_at":"","create_at":""})");
    QTest::newRow("PoolsubaccountListAllEntity")
        << QStringLiteral("PoolsubaccountListAllEntity")
        << QByteArrayLiteral(
               R"({"id":9223372036854775808,"name":"","customer_id":0,"site_id":0,"agent_id":"","currency":"","pool1_address":"","pool2_address":"","pool3_address":"","pool1_account":"","pool2_account":"","pool3_account":"","pool1_observer":"","pool2_observer":"","pool3_observer":"","pool1_type":"","pool2_type":"","pool3_type":"","updater":"","update_at":"","create_at":""})");
    QTest::newRow("SiteListChildsEntity")
        << QStringLiteral("SiteListChildsEntity") << QByteArrayLiteral(R"({"site_id":0,"name":""})");
    QTest::newRow("SiteListSimpleEntity")
        << QStringLiteral("SiteListSimpleEntity")
        << QByteArrayLiteral(
               R"({"id":9223372036854775808,"name":"","agent_id":"","network_latency":0,"online_latest":"","create_at":"","contract_power":0.0,"contract_power_unit":""})");
}

// An empty object reads as the defaults, and the writer gives every key in declaration order with the
// number kinds of the field types. A record's missing id names no record: it is written past the range.
void TstRecords::defaults()
{
    QFETCH(QString, typeName);
    QFETCH(QByteArray, expected);

    DiagnosticsCapture diagnostics;
    const auto written = readAndWrite(typeName, ordered_json::object());
    // With no input members nothing is converted, so the record must be read, and any diagnostic
    // fails the row.
    QVERIFY(written);
    QCOMPARE(dump(*written), expected);
    QVERIFY2(diagnostics.messages().isEmpty(), qPrintable(diagnostics.joined()));
}

// Rows are grouped by record type. A value of the wrong kind may quietly fall back to null or a
// default, may drop only an optional nested record with a diagnostic, or may refuse the whole
// record, depending on the field.
void TstRecords::reading_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QByteArray>("input");
    // Members of the written record to compare (as JSON text, so 3 and 3.0 differ); empty: not read.
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("diagnostics"); // each must start one diagnostic, in this order

    const QString page = QStringLiteral("MinerListPageEntity");
    const QString row = QStringLiteral("MinerListPageItems");
    // clang-format off
    QTest::newRow("page without label_count") << page << QByteArray(R"({"page":1,"total_count":"5"})")
        << QByteArray(R"({"page":1,"total_count":5,"label_count":null,"items":[]})") << QStringList();
    // A label_count of 0 stays 0, unlike an absent label_count, which writes null.
    QTest::newRow("page with label_count 0") << page << QByteArray(R"({"label_count":0})")
        << QByteArray(R"({"label_count":0})") << QStringList();
    // A null items list reads as empty, but a map in its place refuses the whole page, as the next
    // row shows.
    QTest::newRow("page with items null") << page << QByteArray(R"({"page":2,"items":null,"page_size":100})")
        << QByteArray(R"({"page":2,"page_size":100,"items":[]})") << QStringList();
    QTest::newRow("page with items a map") << page << QByteArray(R"({"page":2,"items":{}})") << QByteArray()
        << QStringList{"MinerListPageEntity not read: TypeError: a Map is not a list at MinerListPageEntity.items"};
    // Any bad element of items refuses the whole page. A null row gives one message; a row of
    // another kind gives two, first from the row's own reader with its path, then the page's "not
    // read" summary.
    QTest::newRow("page with a null row") << page << QByteArray(R"({"items":[{"id":1},null]})") << QByteArray()
        << QStringList{"MinerListPageEntity not read: TypeError: element 1 gives no MinerListPageItems at "
                       "MinerListPageEntity.items[1]"};
    QTest::newRow("page with a text row") << page << QByteArray(R"({"items":["x"]})") << QByteArray()
        << QStringList{"asT<MinerListPageItems> TypeError: a String is not a map at MinerListPageEntity.items[0]",
                       "MinerListPageEntity not read: TypeError: element 0 gives no MinerListPageItems"};
    // Errors two levels down climb the same way. The null contact refuses its row, the row refuses
    // the page, and the inner message carries the full path to contact_person[1].
    QTest::newRow("one contact is null") << page
        << QByteArray(R"({"items":[{"id":1},{"id":2,"contact_person":[{"name":"a"},null]}]})") << QByteArray()
        << QStringList{"asT<MinerListPageItems> TypeError: element 1 gives no MPoolContactPerson at "
                       "MinerListPageEntity.items[1].contact_person[1]",
                       "MinerListPageEntity not read: TypeError: element 1 gives no MinerListPageItems"};
    // A text where condition_task expects a list refuses the row, and with it the page. Compare
    // timer_task below, where a bad value only drops that member to null.
    QTest::newRow("condition_task is a text") << page << QByteArray(R"({"items":[{"condition_task":"none"}]})")
        << QByteArray()
        << QStringList{"asT<MinerListPageItems> TypeError: a String is not a list at "
                       "MinerListPageEntity.items[0].condition_task",
                       "MinerListPageEntity not read"};

    // With only id given, the written row still shows these defaults, and rate_5s, ajust_content
    // and timer_task stay null.
    QTest::newRow("row defaults that are not none") << row << QByteArray(R"({"id":1})")
        << QByteArray(R"({"off_shelf_reason":-1,"pool_rejection_rate":0.0,"rate_5s":null,"chips1_num":0,)"
                      R"("ajust_content":null,"timer_task":null,"contact_person":[]})")
        << QStringList();
    // Each member is converted to its declared kind, all without diagnostics: 12 becomes "12", "7"
    // becomes 7, 3.9 is cut to 3, 2 becomes 2.0, and true becomes "true".
    QTest::newRow("row members of other kinds") << row
        << QByteArray(R"({"site_id":12,"id":"7","rate_5s":"95.5","status":3.9,"hashrate":2,"name":true})")
        << QByteArray(R"({"site_id":"12","id":7,"rate_5s":95.5,"status":3,"hashrate":2.0,"name":"true"})")
        << QStringList();
    // A list given for a text field becomes its text form, the same form that convert<QString>
    // gives.
    QTest::newRow("row fault codes as a list") << row << QByteArray(R"({"fault_type":["E1001","E1002"]})")
        << QByteArray(R"({"fault_type":"[E1001, E1002]"})") << QStringList();
    // Failing scalars fall back without refusing the record. Each double field becomes null with
    // one message, while the integer field quietly becomes 0. Messages follow the row's field
    // order (elec_price before rate_5s), not the input order.
    QTest::newRow("row with unconvertible scalars") << row
        << QByteArray(R"({"rate_5s":"abc","hosted_count":"abc","elec_price":[1],"id":5})")
        << QByteArray(R"({"id":5,"elec_price":null,"hosted_count":0,"rate_5s":null})")
        << QStringList{"asT<double> FormatException: Invalid double \"[1]\" at MinerListPageItems.elec_price",
                       "asT<double> FormatException: Invalid double \"abc\" at MinerListPageItems.rate_5s"};
    // A null in any member keeps that member's default, including off_shelf_reason's -1 and the
    // empty contact list.
    QTest::newRow("row nulls keep the defaults") << row
        << QByteArray(R"({"off_shelf_reason":null,"name":null,"contact_person":null,"timer_task":null})")
        << QByteArray(R"({"name":"","contact_person":[],"timer_task":null,"off_shelf_reason":-1})")
        << QStringList();
    // A broken timer_task drops only that optional member to null, with one diagnostic; the row's
    // other members are still read.
    QTest::newRow("row timer_task a text") << row << QByteArray(R"({"id":3,"timer_task":"soon","name":"x"})")
        << QByteArray(R"({"id":3,"name":"x","timer_task":null})")
        << QStringList{"asT<MinerPowerTimerTask> TypeError: a String is not a map at MinerListPageItems.timer_task"};
    // A null time window inside timer_task drops the whole timer_task, and the message carries the
    // path down to times[1].
    QTest::newRow("row timer_task with a bad window") << row
        << QByteArray(R"({"timer_task":{"target_power":5,"times":[{"start":1},null]},"name":"x"})")
        << QByteArray(R"({"name":"x","timer_task":null})")
        << QStringList{"asT<MinerPowerTimerTask> TypeError: element 1 gives no MinerPowerTimerTaskTimes at "
                       "MinerListPageItems.timer_task.times[1]"};
    // Nested members convert by their own types: "5" becomes 5.0, "3600" becomes 3600, and 7200.0
    // becomes 7200. The missing target_power_unit is written as "".
    QTest::newRow("row timer_task converted") << row
        << QByteArray(R"({"timer_task":{"target_power":"5","target_power_percent":null,)"
                      R"("times":[{"start":"3600","end":7200.0}]}})")
        << QByteArray(R"({"timer_task":{"target_power":5.0,"target_power_unit":"","target_power_percent":null,)"
                      R"("times":[{"start":3600,"end":7200}]}})")
        << QStringList();
    // ajust_content behaves like timer_task: a list drops it to null, while ajust_type is still
    // kept.
    QTest::newRow("row ajust_content a list") << row << QByteArray(R"({"ajust_content":[1],"ajust_type":2})")
        << QByteArray(R"({"ajust_type":2,"ajust_content":null})")
        << QStringList{"asT<MinerListPageAjustContent> TypeError: a List is not a map"};
    // target_workmod is a double in this record, so 1 is written as 1.0, and the text "50" becomes
    // 50.0.
    QTest::newRow("row ajust_content converted") << row
        << QByteArray(R"({"ajust_content":{"target_power":800,"target_power_percent":"50","target_workmod":1}})")
        << QByteArray(R"({"ajust_content":{"target_power":800.0,"target_power_unit":"",)"
                      R"("target_power_percent":50.0,"compare":"","threshold_value":0.0,"target_workmod":1.0}})")
        << QStringList();
    // Contact fields are texts, so the number 5 is written as "5".
    QTest::newRow("row contact of other kinds") << row
        << QByteArray(R"({"contact_person":[{"name":"a","email":5}]})")
        << QByteArray(R"({"contact_person":[{"name":"a","email":"5"}]})") << QStringList();
    // Member names are matched exactly: zzz and Id are ignored, and only id sets the field.
    QTest::newRow("row unknown members ignored") << row << QByteArray(R"({"zzz":1,"id":2,"Id":3})")
        << QByteArray(R"({"id":2})") << QStringList();

    const QString counters = QStringLiteral("MinerAnggregationEntity");
    // Both the text "12" and the real 12.0 become the integer 12.
    QTest::newRow("counters whole numbers") << counters << QByteArray(R"({"online":"12","offline":12.0})")
        << QByteArray(R"({"online":12,"offline":12,"workmode":null})") << QStringList();
    // workmode is optional, like timer_task. A wrong kind, or a null scan level (next row), drops
    // it to null, while the counters around it are kept.
    QTest::newRow("counters workmode not a map") << counters << QByteArray(R"({"onshelf":3,"workmode":[1]})")
        << QByteArray(R"({"onshelf":3,"workmode":null})")
        << QStringList{"asT<MinerAnggregationWorkmode> TypeError: a List is not a map"};
    QTest::newRow("counters workmode with a null level") << counters
        << QByteArray(R"({"fault":1,"workmode":{"normal":2,"scan":[null]}})")
        << QByteArray(R"({"fault":1,"workmode":null})")
        << QStringList{"asT<MinerAnggregationWorkmode> TypeError: element 0 gives no MinerAnggregationWorkmodeScan"};
    // In a scan level, count is an integer and hz is a text, so "7" gives 7 and 700 gives "700";
    // missing members write their defaults.
    QTest::newRow("counters levels converted") << counters
        << QByteArray(R"({"workmode":{"normal":2,"scan":[{"count":"7","hz":700,"key":"k"},{"hz":"800"}]}})")
        << QByteArray(R"({"workmode":{"normal":2,"sleep":0,"low_power":0,"scan":[)"
                      R"({"count":7,"hz":"700","key":"k","title":""},{"count":0,"hz":"800","key":"","title":""}]}})")
        << QStringList();

    const QString selector = QStringLiteral("MinerListSelectorEntity");
    // pool3_account keeps its elements exactly as sent, null and maps included. The other lists
    // convert each element to their element type: 1 becomes "1" and "4" becomes 4.
    QTest::newRow("selector elements converted") << selector
        << QByteArray(R"({"network":[1,2.5],"fan_num":["4","6"],"pool3_account":[1,null,"a",{"b":[]}]})")
        << QByteArray(R"({"network":["1","2.5"],"fan_num":[4,6],"pool3_account":[1,null,"a",{"b":[]}]})")
        << QStringList();
    // Members the selector does not declare are ignored, and its declared lists default to [].
    QTest::newRow("selector with undeclared members only") << selector
        << QByteArray(R"({"fault_type":["E1001"]})") << QByteArray(R"({"protocol":[],"network":[]})")
        << QStringList();
    // Unlike the optional nested records, a selector list of the wrong kind refuses the whole
    // selector. So does an element that cannot be converted, and a null element counts as
    // unconvertible.
    QTest::newRow("selector protocol a text") << selector << QByteArray(R"({"protocol":"dhcp"})") << QByteArray()
        << QStringList{"MinerListSelectorEntity not read: TypeError: a String is not a list"};
    QTest::newRow("selector fan_num abc") << selector << QByteArray(R"({"fan_num":[4,"abc"]})") << QByteArray()
        << QStringList{"MinerListSelectorEntity not read: TypeError: element 1 gives no int"};
    QTest::newRow("selector null option") << selector << QByteArray(R"({"network":["up",null]})") << QByteArray()
        << QStringList{"MinerListSelectorEntity not read: TypeError: element 1 gives no String"};

    // A site id given as text becomes a number, and non-ASCII names pass through unchanged.
    QTest::newRow("site id as text") << QStringLiteral("SiteListSimpleEntity")
        << QByteArray(R"({"id":"12","name":"北区"})")
        << QByteArray(R"({"id":12,"name":"北区","network_latency":0,"contract_power_unit":""})") << QStringList();
    // A null unit is read as an empty text rather than none, so it writes back as "".
    QTest::newRow("site unit null") << QStringLiteral("SiteListSimpleEntity")
        << QByteArray(R"({"contract_power":20,"contract_power_unit":null})")
        << QByteArray(R"({"contract_power":20.0,"contract_power_unit":""})") << QStringList();
    QTest::newRow("area site_id as text") << QStringLiteral("SiteListChildsEntity")
        << QByteArray(R"({"site_id":"7","name":"A区"})") << QByteArray(R"({"site_id":7,"name":"A区"})")
        << QStringList();
    // Each list converts toward its element type: hashrate numbers become texts and work_mode
    // texts become integers.
    QTest::newRow("model lists converted") << QStringLiteral("MinerModerEntity")
        << QByteArray(R"({"hashrate":[25,25.5],"work_mode":["0","1"]})")
        << QByteArray(R"({"hashrate":["25","25.5"],"work_mode":[0,1]})") << QStringList();
    // A text that is no integer, or a null element (next row), refuses the whole model record.
    QTest::newRow("model work_mode not numbers") << QStringLiteral("MinerModerEntity")
        << QByteArray(R"({"work_mode":["x"]})") << QByteArray()
        << QStringList{"MinerModerEntity not read: TypeError: element 0 gives no int"};
    QTest::newRow("model hashrate with null") << QStringLiteral("MinerModerEntity")
        << QByteArray(R"({"hashrate":[null]})") << QByteArray() << QStringList{"MinerModerEntity not read"};

    const QString report = QStringLiteral("OperationsDailyReportListPageItemsEntity");
    // The report's text fields are strict: a number where a text is expected refuses the record.
    // The row reader, by contrast, turns numbers into text.
    QTest::newRow("report text given as number") << report << QByteArray(R"({"pool_online":3})") << QByteArray()
        << QStringList{"OperationsDailyReportListPageItemsEntity not read: TypeError: a int is not a String at "
                       "OperationsDailyReportListPageItemsEntity.pool_online"};
    QTest::newRow("report text given as text") << report << QByteArray(R"({"pool_online":"3"})")
        << QByteArray(R"({"pool_online":"3","seat_count":"0"})") << QStringList();
    // Yet the report's list elements are all turned into text, and null becomes the text "null".
    QTest::newRow("report list elements as text") << report << QByteArray(R"({"scrap":[1,null,2.5,"S19"]})")
        << QByteArray(R"({"scrap":["1","null","2.5","S19"]})") << QStringList();
    // Null members read as their defaults, "0" and []. A text in place of a list refuses the
    // record, as the next row shows.
    QTest::newRow("report nulls give defaults") << report << QByteArray(R"({"pool_online":null,"scrap":null})")
        << QByteArray(R"({"pool_online":"0","scrap":[]})") << QStringList();
    QTest::newRow("report list given as text") << report << QByteArray(R"({"scrap":"none"})") << QByteArray()
        << QStringList{"OperationsDailyReportListPageItemsEntity not read: TypeError: a String is not a list"};

    // Target temperatures are text fields and numbers are turned into text, while the untouched
    // members keep their defaults.
    QTest::newRow("box target temperature as number") << QStringLiteral("BoxDetailsEntity")
        << QByteArray(R"({"A_target_temp":30,"B_target_temp":28.5})")
        << QByteArray(R"({"A_target_temp":"30","B_target_temp":"28.5","A_supply_liquid_temp":null,)"
                      R"("A_distribution_box_power":0.0})")
        << QStringList();
    // Fan lists are integer lists: "3" gives 3 and 4.9 is cut to 4. A null element refuses the
    // whole record.
    QTest::newRow("box fan lists converted") << QStringLiteral("BoxDetailsEntity")
        << QByteArray(R"({"A_cooling_tower_fan":["3",4.9],"end_door_fan":[]})")
        << QByteArray(R"({"A_cooling_tower_fan":[3,4],"end_door_fan":[]})") << QStringList();
    QTest::newRow("box fan list with null") << QStringLiteral("BoxDetailsEntity")
        << QByteArray(R"({"end_door_fan":[1,null]})") << QByteArray() << QStringList{"BoxDetailsEntity not read"};
    // The text "3" becomes an integer counter and "1.5" becomes a double power.
    QTest::newRow("box counters") << QStringLiteral("BoxAnggregationEntity")
        << QByteArray(R"({"fault_alter":"3","total_power":"1.5"})")
        << QByteArray(R"({"fault_alter":3,"total_power":1.5})") << QStringList();

    const QString home = QStringLiteral("HomeEntity");
    // A whole-number field takes "12.9" as 12 and "abc" as 0, with no diagnostic, following the
    // integer rules.
    QTest::newRow("home scalars") << home << QByteArray(R"({"online_count":"12.9","pool_online":"abc"})")
        << QByteArray(R"({"accept_rate":null,"online_count":12,"pool_online":0,"workmod":null})") << QStringList();
    // A null scan level drops workmod to null, as it does for the counters' workmode.
    QTest::newRow("home scan with null") << home << QByteArray(R"({"workmod":{"normal":1,"scan":[null]}})")
        << QByteArray(R"({"workmod":null})")
        << QStringList{"asT<HomeWorkmod> TypeError: element 0 gives no HomeWorkmodScan"};
    // A colour is never read. A colour text gives an UnimplementedError with its path, and the
    // level keeps the default colour while its other members are read.
    QTest::newRow("home scan colour stays red") << home
        << QByteArray(R"({"workmod":{"scan":[{"color":"#00ff00","count":2}]}})")
        << QByteArray(R"({"workmod":{"normal":0,"sleep":0,"low_power":0,)"
                      R"("scan":[{"count":2,"hz":"","per":0,"color":4294901760}]}})")
        << QStringList{"asT<Color> UnimplementedError: Color unimplemented,you can try running the app again at "
                       "HomeEntity.workmod.scan[0].color"};
    // inlet_temp given as a map is read, with defaults filling the missing members. outlet_temp
    // given as a number drops to null, with a message naming its path.
    QTest::newRow("home temperature bands") << home
        << QByteArray(R"({"temperature":{"inlet_temp":{"lv1":"3"},"outlet_temp":5}})")
        << QByteArray(R"({"temperature":{"inlet_temp":{"lv1":3,"lv2":0,"lv3":0,"lv4":0,"lv5":0,"per1":0.0,)"
                      R"("per2":0.0,"per3":0.0,"per4":0.0,"per5":0.0},"outlet_temp":null}})")
        << QStringList{"asT<HomeTemperatureOutletTemp> TypeError: a int is not a map at "
                       "HomeEntity.temperature.outlet_temp"};
    // clang-format on
}

// Only the listed members are compared, each by its compact text, so other members of the written
// record go unchecked. An empty expected value means the reader must refuse. The diagnostics must
// then match in count, and each must start with its prefix, in order.
void TstRecords::reading()
{
    QFETCH(QString, typeName);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, diagnostics);

    DiagnosticsCapture captured;
    const auto written = readAndWrite(typeName, parse(input));
    if (expected.isEmpty()) {
        // When a record was read although it should not have been, its text is shown in the
        // failure message.
        QVERIFY2(!written, written ? written->dump().c_str() : "");
    } else {
        QVERIFY(written);
        const ordered_json want = parse(expected);
        for (const auto &[key, value] : want.items()) {
            QVERIFY2(written->contains(key), key.c_str());
            QCOMPARE(dump(written->at(key)), dump(value));
        }
    }
    QCOMPARE(captured.messages().size(), diagnostics.size());
    for (int i = 0; i < diagnostics.size(); ++i)
        QVERIFY2(captured.messages().at(i).startsWith(diagnostics.at(i)), qPrintable(captured.messages().at(i)));
}

// Each reply lists every member of the record in declaration order, with the number kind the
// writer produces, so reading and then writing it must give identical text.
void TstRecords::roundTrip_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QByteArray>("reply");

    // The page row exercises every nested record: a contact, ajust_content, a timer_task with one
    // window, and condition tasks, one of them with a null threshold.
    QTest::newRow("MinerListPageEntity")
        << QStringLiteral("MinerListPageEntity")
        << QByteArrayLiteral(
               R"({"page":1,"page_size":100,"page_count":1,"total_pages":1,"total_count":1,"label_count":null,"items":[{"id":1,"index":4,"ip":"v2","name":"v3","status":13,"total_power_consumption":"v5","total_power_consumption_unit":"v6","supply_liquid_temp":7.25,"return_liquid_temp":8.25,"distribution_box_power":9.25,"distribution_box_power_unit":"v10","site_id":"v11","shelf_id":"v12","start_ip":"v13","end_ip":"v14","site_name":"v15","shelf_name":"v16","customer_id":52,"customer_name":"v18","currency":"v19","pool1_observer":"v20","pool2_observer":"v21","pool3_observer":"v22","pool1_type":"v23","pool2_type":"v24","pool3_type":"v25","elec_price":26.25,"elec_price_unit":"v27","hashrate":28.25,"hashrate_unit":"v29","hosted_count":91,"contact_person":[{"name":"王工","email":"wang@example.com"}],"power":32.25,"power_unit":"v33","current_power_consumption":34.25,"current_power_consumption_unit":"v35","power_load":36.25,"power_load_unit":"v37","power_price":38.25,"price_unit":"v39","ajust_type":121,"ajust_content":{"target_power":1200.5,"target_power_unit":"kW","target_power_percent":null,"compare":"GT","threshold_value":0.35,"target_workmod":1.0},"start_time":127,"end_time":130,"target_power":44.25,"target_percent":136,"target_power_unit":"v46","task_type":142,"updater":"v48","kind":"v49","timer_task":{"target_power":800.5,"target_power_unit":"kW","target_power_percent":40,"times":[{"start":3600,"end":7200}]},"condition_task":[{"power_id":3,"compare":"GT","threshold_value":0.5,"threshold_count":2,"target_workmod":1},{"power_id":3,"compare":"LTE","threshold_value":null,"threshold_count":1,"target_workmod":0}],"agent_id":"v52","miner_account":"v53","miner_password":"v54","mac":"v55","network":"v56","protocol":"v57","miner_type":"v58","sn":"v59","board1_sn":"v60","board2_sn":"v61","board3_sn":"v62","board4_sn":"v63","power_sn":"v64","freq1":"v65","freq2":"v66","freq3":"v67","freq4":"v68","working_vol":"v69","work_mode":"v70","chips1_num":214,"chips2_num":217,"chips3_num":220,"fan1_speed":223,"fan2_speed":226,"fan3_speed":229,"fan4_speed":232,"fan_num":235,"fan_status":"v79","pool1_address":"v80","pool2_address":"v81","pool3_address":"v82","pool1_account":"v83","pool2_account":"v84","pool3_account":"v85","pool1_status":"v86","pool2_status":"v87","pool3_status":"v88","pool_rejection_rate":89.25,"running_time":271,"rate_5s":91.25,"rate_30m":92.25,"rate_avg":93.25,"rate_ideal":283,"rate_sale":286,"rate_unit":"v96","chain_num":292,"inlet_temp":"v98","outlet_temp":"v99","firmware_version":"v100","update_at":"v101","create_at":"v102","ctl_board_type":"v103","power_percent":"v104","real_power":"v105","fault_type":"[E1001, E1002]","off_shelf_reason":322}]})");
    QTest::newRow("HomeEntity")
        << QStringLiteral("HomeEntity")
        << QByteArrayLiteral(
               R"({"accept_rate":98.5,"computility_rate":97.0,"electric_bill_precent":12.25,"electric_load":0.75,"miner_except":{"excpt1":1,"excpt2":2,"excpt3":3,"excpt4":4,"excpt5":5,"per1":0.2,"per2":0.4,"per3":0.6,"per4":0.8,"per5":1.0,"y1":1,"y2":2,"y3":3,"y4":4,"y5":5},"miner_hashrate":120.5,"miner_hashrate_unit":"PH/s","miner_status":{"st1":10,"st2":9,"st3":8,"st4":1,"st5":1,"per1":1.0,"per2":0.9,"per3":0.8,"per4":0.1,"per5":0.1},"online_count":8,"pool_hashrate":118.0,"pool_hashrate_unit":"PH/s","pool_online":3,"temperature":{"inlet_temp":{"lv1":1,"lv2":2,"lv3":3,"lv4":0,"lv5":0,"per1":0.3,"per2":0.6,"per3":1.0,"per4":0.0,"per5":0.0},"outlet_temp":{"lv1":1,"lv2":2,"lv3":3,"lv4":0,"lv5":0,"per1":0.3,"per2":0.6,"per3":1.0,"per4":0.0,"per5":0.0}},"workmod":{"normal":5,"sleep":1,"low_power":2,"scan":[{"count":2,"hz":"600","per":25,"color":4294901760}]}})");
    QTest::newRow("BoxDetailsEntity")
        << QStringLiteral("BoxDetailsEntity")
        << QByteArrayLiteral(
               R"({"id":1,"box_id":8,"agent_id":"t2","box_ip":"t3","status":29,"total_power_consumption":12.5,"total_power_consumption_unit":"t6","A_supply_liquid_temp":12.5,"A_return_liquid_temp":12.5,"A_supply_liquid_pressure":12.5,"A_return_liquid_pressure":12.5,"A_supply_liquid_flow":12.5,"box_internal_temp":12.5,"box_external_temp":92,"box_internal_humidity":99,"box_external_humidity":106,"A_cooling_tower_fan":[50,60],"A_distribution_box_power":17.5,"A_distribution_box_power_unit":"t18","A_target_temp":"30","B_target_temp":"t20","end_door_fan":[1],"dew_point_temp":155,"B_distribution_box_power":23.5,"B_distribution_box_power_unit":"t24","total_power":25.5,"total_power_unit":"t26","B_supply_liquid_temp":12.5,"B_return_liquid_temp":12.5,"B_supply_liquid_pressure":12.5,"B_return_liquid_pressure":12.5,"B_supply_liquid_flow":12.5,"update_at":"t32","create_at":"t33","A_fan_frequency":239,"B_fan_frequency":246,"A_bypass_valve_flow_ratio":36.5,"B_bypass_valve_flow_ratio":37.5,"running_mode":267,"B_running_mode":274})");
    QTest::newRow("OperationsDailyReportListPageItemsEntity")
        << QStringLiteral("OperationsDailyReportListPageItemsEntity")
        << QByteArrayLiteral(
               R"({"id":"t0","site_id":"t1","batch_id":"t2","pool1_account":"t3","pool3_account":"t4","miner_type":"t5","miner_hashrate":["S19","1","null"],"hosted_count":["S19","1","null"],"on_shelf":["S19","1","null"],"pool_online":"t9","yesterday_hashrate":"t10","hosted_online_rate":"t11","online_rate":"t12","computility_rate":"t13","wait_off_shelf":["S19","1","null"],"total_off_shelf":["S19","1","null"],"on_site_repair":["S19","1","null"],"send_repair":["S19","1","null"],"wait_repair":["S19","1","null"],"scrap":["S19","1","null"],"wait_on_shelf":["S19","1","null"],"today_on_shelf":["S19","1","null"],"today_off_shelf":["S19","1","null"],"seat_count":"t23","seat_count_usable":"t24","contract_power":"t25","runtime_power":"t26","off_shelf_weight":"t27","limit_power_weight":"t28","high_temp_weight":"t29","updater":"t30","update_at":"t31","create_at":"t32"})");
    QTest::newRow("PoolsubaccountListAllEntity")
        << QStringLiteral("PoolsubaccountListAllEntity")
        << QByteArrayLiteral(
               R"({"id":1,"name":"t1","customer_id":15,"site_id":22,"agent_id":"t4","currency":"t5","pool1_address":"t6","pool2_address":"t7","pool3_address":"t8","pool1_account":"t9","pool2_account":"t10","pool3_account":"t11","pool1_observer":"t12","pool2_observer":"t13","pool3_observer":"t14","pool1_type":"t15","pool2_type":"t16","pool3_type":"t17","updater":"t18","update_at":"t19","create_at":"t20"})");
    QTest::newRow("MinerAnggregationEntity")
        << QStringLiteral("MinerAnggregationEntity")
        << QByteArrayLiteral(
               R"({"onshelf":100,"online":95,"offline":5,"accept":90,"temp_high":2,"zero_hashrate":1,"low_hashrate":3,"pool_fault":0,"sn_dulp":1,"sn_empty":0,"fault":4,"workmode":{"normal":80,"sleep":10,"low_power":5,"scan":[{"count":5,"hz":"600","key":"scan600","title":"600"}]}})");
    // pool3_account mixes kinds, which survive unchanged, while work_mode is a list of texts in
    // this record.
    QTest::newRow("MinerListSelectorEntity")
        << QStringLiteral("MinerListSelectorEntity")
        << QByteArrayLiteral(
               R"({"ctl_board_type":["CB1"],"fan_num":[4,6],"fan_status":["ok"],"firmware_version":["2024.1"],"miner_type":["S19"],"network":["up"],"pool1_account":["w1"],"pool1_status":["alive"],"pool2_account":["w2"],"pool2_status":["dead"],"pool3_account":[1,null,"w3",{"x":[1.5]}],"pool3_status":["alive"],"protocol":["dhcp"],"work_mode":["0","1"]})");
    QTest::newRow("MinerModerEntity")
        << QStringLiteral("MinerModerEntity")
        << QByteArrayLiteral(
               R"({"id":3,"model":"S19 Pro","units":"TH/s","work_mode":[0,1,3],"currency":"USD","num":"2","hashrate":["110","95.5"]})");
    QTest::newRow("SiteListSimpleEntity")
        << QStringLiteral("SiteListSimpleEntity")
        << QByteArrayLiteral(
               R"({"id":12,"name":"北区一号","agent_id":"agent-7","network_latency":35,"online_latest":"2026-12-14 15:00:00","create_at":"2026-01-01 00:00:00","contract_power":20.5,"contract_power_unit":"MW"})");
}

// A record read from a complete reply writes back the same text: every key, in order, with its kind.
void TstRecords::roundTrip()
{
    QFETCH(QString, typeName);
    QFETCH(QByteArray, reply);

    DiagnosticsCapture diagnostics;
    const auto written = readAndWrite(typeName, parse(reply));
    QVERIFY(written);
    // Both sides are dumped from parsed JSON, so whitespace cannot differ; only order, kinds and
    // values can.
    QCOMPARE(dump(*written), dump(parse(reply)));
    // A dashboard level's colour is never read (it stays red, which is what it was written as).
    for (const QString &message : diagnostics.messages())
        QVERIFY2(message.startsWith(QLatin1String("asT<Color> ")), qPrintable(message));
}

// The two inputs hold the same members in reverse order, inside the contact too, so the two
// records must be equal. The checks then confirm the conversions, such as the list fault_type
// becoming the text [E1001].
void TstRecords::memberOrderDoesNotMatter()
{
    const QByteArray forward = R"({"id":1,"ip":"10.0.0.1","name":"m1","rate_5s":"95.5","fault_type":["E1001"],)"
                               R"("off_shelf_reason":2,"contact_person":[{"name":"a","email":"b"}]})";
    const QByteArray backward = R"({"contact_person":[{"email":"b","name":"a"}],"off_shelf_reason":2,)"
                                R"("fault_type":["E1001"],"rate_5s":"95.5","name":"m1","ip":"10.0.0.1","id":1})";
    const auto a = MinerListPageItems::fromJson(parse(forward));
    const auto b = MinerListPageItems::fromJson(parse(backward));
    QVERIFY(a && b);
    QCOMPARE(*a == *b, true);
    QCOMPARE(a->ip, QStringLiteral("10.0.0.1"));
    QCOMPARE(a->rate_5s, std::optional<double>(95.5));
    QCOMPARE(a->fault_type, QStringLiteral("[E1001]"));
    QCOMPARE(a->off_shelf_reason, std::optional<qint64>(2));
    // QList::value(0) returns a default contact when the list is empty, so a missing contact fails
    // this comparison instead of crashing.
    QCOMPARE(b->contact_person.value(0).email, QStringLiteral("b"));
}

void TstRecords::notAnObjectIsNotRead_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("number") << QByteArray("42");
    QTest::newRow("text") << QByteArray(R"("page")");
    QTest::newRow("list") << QByteArray(R"([{"page":1}])");
}

// A reply whose data is no object gives "not read", never an exception.
void TstRecords::notAnObjectIsNotRead()
{
    // Each input gives exactly two diagnostics, one per reader, and the page's message starts with
    // a TypeError naming the kind it got.
    QFETCH(QByteArray, input);
    DiagnosticsCapture diagnostics;
    QVERIFY(!MinerListPageEntity::fromJson(parse(input)));
    QVERIFY(!SiteListSimpleEntity::fromJson(parse(input)));
    QCOMPARE(diagnostics.messages().size(), 2);
    QVERIFY(diagnostics.messages().first().startsWith(QLatin1String("MinerListPageEntity not read: TypeError: a ")));
}

// Page rows are held by shared pointer, so copies of the page and selections refer to the same row
// objects, and a change made through one is seen by all.
void TstRecords::rowsAreShared()
{
    const auto page = MinerListPageEntity::fromJson(
        parse(R"({"page":1,"items":[{"id":11,"ip":"10.0.0.1"},{"id":12},{"id":13,"ip":"10.0.0.3"}]})"));
    QVERIFY(page);
    QCOMPARE(page->items.size(), 3);
    QCOMPARE(page->items.at(2)->ip, QStringLiteral("10.0.0.3"));

    // A copy of the page, a selection and the event hold the same row objects.
    MinerListPageEntity copy = *page;
    // Copying the page copies the pointers, not the rows, so both lists hold the same address.
    QCOMPARE(copy.items.at(0).get(), page->items.at(0).get());
    // The selection wraps the second row's pointer, so editing index through the event changes
    // that row inside the original page.
    auto selection = std::make_shared<MinerRowList>(MinerRowList{page->items.at(1)});
    const TavroTableSelectEven event{selection};
    event.selectedItems->first()->index = 2;
    QCOMPARE(page->items.at(1)->index, 2);

    // Texts that repeat from row to row and texts that change are each read as sent.
    const auto units = MinerListPageEntity::fromJson(
        parse(R"({"items":[{"rate_unit":"TH/s"},{"rate_unit":"TH/s"},{"rate_unit":"GH/s"},{"rate_unit":5},{}]})"));
    QVERIFY(units);
    // Each row's unit is read on its own: repeated texts stay equal, the number 5 becomes "5", and
    // a row without the member gets "".
    QStringList read;
    for (const auto &unitRow : units->items)
        read.append(unitRow->rate_unit);
    QCOMPARE(read, QStringList({"TH/s", "TH/s", "GH/s", "5", ""}));

    // Written back, the rows are the rows read.
    const ordered_json written = page->toJson();
    // toJson writes the shared rows as they are now, so the edited index 2 appears in the written
    // page.
    QCOMPARE(written.at("items").size(), std::size_t(3));
    QCOMPARE(written.at("items").at(1).at("index").get<qint64>(), 2);
}

void TstRecords::storedSite()
{
    // What the site selector stores, before and after a site is picked.
    QCOMPARE(
        SiteListSimpleEntity().toString(),
        QStringLiteral(R"({"id":9223372036854775808,"name":"","agent_id":"","network_latency":0,"online_latest":"",)"
                       R"("create_at":"","contract_power":0.0,"contract_power_unit":""})"));

    // The fields are set directly. A contract_power of 20 is written as 20.0 because the field is
    // a double, and a unit set to none is written as null.
    SiteListSimpleEntity site;
    site.id = RecordId(12);
    site.name = QStringLiteral("北区一号");
    site.network_latency = 35;
    site.contract_power = 20;
    site.contract_power_unit = std::nullopt;
    const QString stored = site.toString();
    QCOMPARE(stored, QStringLiteral(R"({"id":12,"name":"北区一号","agent_id":"","network_latency":35,)"
                                    R"("online_latest":"","create_at":"","contract_power":20.0,)"
                                    R"("contract_power_unit":null})"));

    // Reading the stored text back turns the null unit into an empty text, so the record equals
    // the original only after its unit is also set to an empty QString.
    const auto restored = SiteListSimpleEntity::fromJson(parse(stored.toUtf8()));
    QVERIFY(restored);
    QCOMPARE(restored->contract_power_unit, std::optional<QString>(QString()));
    site.contract_power_unit = QString();
    QCOMPARE(*restored == site, true);
}

// readJsonRecordList reads a top-level list of records, and every element must be read. One null
// element, or a map instead of a list, gives none with one diagnostic each.
void TstRecords::recordLists()
{
    const auto sites = readJsonRecordList<SiteListSimpleEntity>(parse(R"([{"id":1,"name":"a"},{"id":"2"}])"));
    QVERIFY(sites);
    QCOMPARE(sites->size(), 2);
    // The second element's id, given as the text "2", becomes the number 2.
    QCOMPARE(sites->at(1).id, 2);

    DiagnosticsCapture diagnostics;
    QVERIFY(!readJsonRecordList<SiteListSimpleEntity>(parse(R"([{"id":1},null])")));
    QVERIFY(!readJsonRecordList<SiteListSimpleEntity>(parse(R"({"id":1})")));
    QCOMPARE(diagnostics.messages().size(), 2);
    // An empty list reads as an empty result rather than none.
    QVERIFY(readJsonRecordList<SiteListSimpleEntity>(parse("[]"))->isEmpty());
}

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
