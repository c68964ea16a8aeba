// The daily report's data rules: reading today's and history elements into rows, the off-shelf
// check, and the body of a save as the text that is sent.

#include "app/localization.h"
#include "pages/report/report_columns.h"
#include "pages/report/report_table_style.h"

#include <QTest>

using json = nlohmann::ordered_json;
using namespace ReportColumns;

// Registers the ordered JSON type so rows can carry it as a data column.
Q_DECLARE_METATYPE(json)

namespace {

// Turns a label key into the localized label the row readers use as the cell key. It depends on
// initTestCase having picked "zh".
QString l(const char *key)
{
    return lz(QString::fromLatin1(key));
}

// Keys go through l(), so rows are built with the same localized labels the checks look up.
TableRow rowOf(std::initializer_list<std::pair<const char *, const char *>> cells)
{
    TableRow row;
    for (const auto &[key, value] : cells)
        row.set(l(key), QString::fromUtf8(value));
    return row;
}

} // namespace

class TstReportColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The language is switched before any data function runs, so every label built by l() matches
    // the one the readers produce.
    void initTestCase() { Localization::instance().switchLanguage(QStringLiteral("zh"), false); }
    void todayMembers_data();
    void todayMembers();
    void rowKeyOrder();
    void dateTimes_data();
    void dateTimes();
    void offShelfCheck_data();
    void offShelfCheck();
    void saveBody_data();
    void saveBody();
    void itemTexts_data();
    void itemTexts();
};

// List members are joined with commas. Empty, null or missing lists show "0", and null or real
// items keep their JSON text ("null", "2.0").
void TstReportColumns::todayMembers_data()
{
    QTest::addColumn<json>("element");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::newRow("list of numbers") << json{{"hosted_count", {3, 5}}} << l("Hosted_Quantity") << "3,5";
    QTest::newRow("empty list") << json{{"hosted_count", json::array()}} << l("Hosted_Quantity") << "0";
    QTest::newRow("null list") << json{{"scrap", nullptr}} << l("Scrap_Count") << "0";
    QTest::newRow("missing list") << json::object() << l("Pending_Removal") << "0";
    QTest::newRow("list member given as text") << json{{"scrap", "7"}} << l("Scrap_Count") << "7";
    QTest::newRow("list with a null and a real") << json{{"scrap", {nullptr, 2.0}}} << l("Scrap_Count") << "null,2.0";
    // Missing members do not share one default: the model shows "null", the reporter "", and the
    // online rate "0%".
    QTest::newRow("missing model") << json::object() << l("Model") << "null";
    QTest::newRow("missing reporter") << json::object() << l("Reporter") << "";
    QTest::newRow("missing rate") << json::object() << l("Online_Rate") << "0%";
    QTest::newRow("number as text") << json{{"pool_online", 3}} << l("Mining_Pool_Online_Count") << "3";
    // Today's on-shelf column is taken from today_on_shelf; the on_shelf value 9 is ignored.
    QTest::newRow("today's on-shelf from today_on_shelf")
        << json{{"today_on_shelf", {4}}, {"on_shelf", {9}}} << l("Todays_On_Shelf") << "4";
    // The id key is "id" itself, not a localized label, and a missing id shows "null".
    QTest::newRow("missing id") << json::object() << "id"
                                << "null";
    QTest::newRow("id with dashes") << json{{"id", "a-b-1"}} << "id"
                                    << "a-b-1";
}

void TstReportColumns::todayMembers()
{
    QFETCH(json, element);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    const std::optional<TableRow> row = todayRow(element);
    QVERIFY(row);
    QVERIFY(row->contains(label));
    QCOMPARE(row->value(label), shown);
}

void TstReportColumns::rowKeyOrder()
{
    const json element = {{"id", 1}};
    // todayRow returns a row for any object here, so dereferencing it after a one-member element
    // is expected to work.
    QStringList today = todayRow(element)->keys();
    QCOMPARE(today.mid(0, 7), QStringList({"id", "site_id", l("sub_account"), l("Model"), l("Customer"),
                                           l("Hash_Rate_THS"), l("Hosted_Quantity")}));
    QCOMPARE(today.last(), l("Reporter"));
    QCOMPARE(today.size(), 25);
    // History rows read on-shelf from "onshelf", today's on-shelf from "on_shelf" and removal from
    // "off_shelf", as the three values below show.
    QStringList history = historyRow(json{{"onshelf", {2}}, {"on_shelf", {7}}, {"off_shelf", {1}}})->keys();
    QCOMPARE(history.mid(0, 4), QStringList({l("Statistical_Date"), l("sub_account"), "id", l("Model")}));
    QCOMPARE(history.size(), 25);
    const TableRow h = *historyRow(json{{"onshelf", {2}}, {"on_shelf", {7}}, {"off_shelf", {1}}});
    QCOMPARE(h.value(l("On_Shelf_Quantity")), QString("2"));
    QCOMPARE(h.value(l("Todays_On_Shelf")), QString("7"));
    QCOMPARE(h.value(l("Todays_Removal")), QString("1"));
    // An element that is not an object gives no history row.
    QVERIFY(!historyRow(json("not a row")));

    // The blank rows: 22 empty cells on today's tab, 23 with the date on the history, no id.
    QCOMPARE(blankRow(Today).cells.size(), 22);
    QCOMPARE(blankRow(History).cells.size(), 23);
    // Blank rows put the hash rate before the customer, the reverse of todayRow's key order.
    QCOMPARE(blankRow(Today).keys().mid(2, 2), QStringList({l("Hash_Rate_THS"), l("Customer")}));
    QVERIFY(!blankRow(History).contains("id"));
}

void TstReportColumns::dateTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A time with an offset is moved to UTC and cut to minutes: 09:05 at +08:00 is 01:05.
    QTest::newRow("offset: in UTC") << "2025-08-13T09:05:00+08:00"
                                    << "2025-08-13 01:05";
    QTest::newRow("Z") << "2025-08-13T23:59:59Z"
                       << "2025-08-13 23:59";
    QTest::newRow("no offset: unchanged") << "2025-08-13 09:05:00"
                                          << "2025-08-13 09:05";
    // Converting to UTC can move the date back: 03:00 on 1 January at +08:00 is 19:00 on 31
    // December.
    QTest::newRow("offset across midnight") << "2025-01-01T03:00:00+08:00"
                                            << "2024-12-31 19:00";
    // Text that does not parse, including empty text, is returned unchanged.
    QTest::newRow("not a date") << "yesterday"
                                << "yesterday";
    QTest::newRow("empty") << ""
                           << "";
}

void TstReportColumns::dateTimes()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(formatDateTime(text), shown);
}

// The maximum for a value is the hosted count at its position minus the other removal categories
// there, leaving out the total. At position 1: 20 − (2 + 1 + 3 + 0) = 14, so 15 fails and 14
// passes.
void TstReportColumns::offShelfCheck_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("hosted");
    QTest::addColumn<QString>("message");
    const QString tooMany = QStringLiteral("第2个值的输入不能超过最大允许值: 14");
    QTest::newRow("above the maximum") << l("Scrap_Count") << qint64(15) << 1 << "10,20" << tooMany;
    QTest::newRow("at the maximum") << l("Scrap_Count") << qint64(14) << 1 << "10,20"
                                    << "";
    // At position 0: 10 − (1 + 0 + 0 + 0) = 9.
    QTest::newRow("first value") << l("Pending_Removal") << qint64(10) << 0 << "10,20"
                                 << QStringLiteral("第1个值的输入不能超过最大允许值: 9");
    // Position 4 is past the two hosted values, so the check falls back to the first value and its
    // maximum 9.
    QTest::newRow("position beyond hosted: first value")
        << l("Pending_Removal") << qint64(10) << 4 << "10,20" << QStringLiteral("第1个值的输入不能超过最大允许值: 9");
    // The hosted count 3 is below the row's first total-removal value 5, and that refusal comes
    // instead of a maximum.
    QTest::newRow("hosted below removals")
        << l("On_Site_Repair") << qint64(0) << 0 << "3" << QStringLiteral("第1个值的托管台数(3)不能小于下架总台数(5)");
    // With hosted "5" the row's Pending_Removal is set to "5". At position 0, 5 − (5 + 1 + 0 + 0)
    // = −1, which is held at 0.
    QTest::newRow("negative maximum is 0")
        << l("Scrap_Count") << qint64(1) << 0 << "5" << QStringLiteral("第1个值的输入不能超过最大允许值: 0");
}

void TstReportColumns::offShelfCheck()
{
    QFETCH(QString, column);
    QFETCH(qint64, value);
    QFETCH(int, position);
    QFETCH(QString, hosted);
    QFETCH(QString, message);
    TableRow row = rowOf({{"Total_Removal_Quantity", "5,5"},
                          {"Pending_Removal", "1,2"},
                          {"On_Site_Repair", "1,1"},
                          {"Mail_In_Repair", "0,3"},
                          {"Pending_Repair", "0,0"},
                          {"Scrap_Count", "0,0"}});
    row.set(l("Hosted_Quantity"), hosted);
    // Only the "5" row needs this, so that the categories add past the hosted count.
    if (hosted == QLatin1String("5"))
        row.set(l("Pending_Removal"), QStringLiteral("5"));
    const OffShelfCheck check = checkOffShelf(row, column, value, position);
    // passed is true exactly when the message is empty.
    QCOMPARE(check.passed, message.isEmpty());
    QCOMPARE(check.message, message);
}

// Each list is sent as text items. Lists shorter than the number of hosted values are padded with
// "0"; longer lists keep all their items.
void TstReportColumns::saveBody_data()
{
    QTest::addColumn<QString>("hosted");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("seats");
    QTest::addColumn<QString>("sent");
    // Lists follow the models of the row (its hosted quantities); a longer list keeps its items.
    const QString oneModel = QStringLiteral(
        R"({"wait_off_shelf":["1","2"],"total_off_shelf":%1,"on_site_repair":["0"],"send_repair":["0"],)"
        R"("wait_repair":["0","0"],"today_on_shelf":["1","2","3","4","5","6","7","8","9","10","11","12"],)"
        R"("today_off_shelf":%2,"wait_on_shelf":["0"],"seat_count":%3,"seat_count_usable":"0","scrap":["4"]})");
    const QString twoModels = QStringLiteral(
        R"({"wait_off_shelf":["1","2"],"total_off_shelf":%1,"on_site_repair":["0","0"],"send_repair":["0","0"],)"
        R"("wait_repair":["0","0"],"today_on_shelf":["1","2","3","4","5","6","7","8","9","10","11","12"],)"
        R"("today_off_shelf":%2,"wait_on_shelf":["0","0"],"seat_count":%3,"seat_count_usable":"0",)"
        R"("scrap":["4","0"]})");
    // With one hosted value "7" stays a single item. Both removal members come from the same
    // Todays_Removal cell.
    QTest::newRow("one model, one removal: nothing made up") << "4"
                                                             << "7"
                                                             << "12" << oneModel.arg(R"(["7"])", R"(["7"])", R"("12")");
    // Two hosted values make lists two long, so one removal gains a trailing "0" and scrap becomes
    // ["4","0"].
    QTest::newRow("two models, one removal: the second is 0")
        << "10,20"
        << "7"
        << "12" << twoModels.arg(R"(["7","0"])", R"(["7","0"])", R"("12")");
    // An empty removal cell sends ["0"], and an empty seat count sends "0".
    QTest::newRow("no removal") << "4"
                                << ""
                                << "" << oneModel.arg(R"(["0"])", R"(["0"])", R"("0")");
    // With several seat values only the first is sent, trimmed.
    QTest::newRow("first seat, trimmed") << "4"
                                         << "1,2,3"
                                         << " 12 ,3" << oneModel.arg(R"(["1","2","3"])", R"(["1","2","3"])", R"("12")");
    // A single seat value is sent exactly as typed, spaces included.
    QTest::newRow("one seat keeps its spaces") << "4"
                                               << "7"
                                               << " 12 " << oneModel.arg(R"(["7"])", R"(["7"])", R"(" 12 ")");
}

void TstReportColumns::saveBody()
{
    QFETCH(QString, hosted);
    QFETCH(QString, removed);
    QFETCH(QString, seats);
    QFETCH(QString, sent);
    // "1, 2," is sent as ["1","2"]: parts trimmed and the trailing empty part dropped. Reporter
    // does not appear in the body.
    TableRow row = rowOf({{"Pending_Removal", "1, 2,"},
                          {"On_Site_Repair", ""},
                          {"Mail_In_Repair", "0"},
                          {"Pending_Repair", "0,0"},
                          {"Scrap_Count", "4"},
                          {"Pending_OnShelf", "0"},
                          {"Todays_On_Shelf", "1,2,3,4,5,6,7,8,9,10,11,12"},
                          {"Site_Slot_Available_Slots", "0"},
                          {"Reporter", "ops"}});
    row.set(l("Hosted_Quantity"), hosted);
    row.set(l("Todays_Removal"), removed);
    row.set(l("Site_Slot_Total_Slots"), seats);
    // The dump is compared as text, so member order and string quoting must match.
    QCOMPARE(QString::fromStdString(ReportColumns::saveBody(row).dump()), sent);
}

// "jqka" shows nothing in the model column and "0" everywhere else. Hash-rate columns split a
// leading number from its unit.
void TstReportColumns::itemTexts_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown"); // the text drawn, number and unit joined by "|"
    QTest::newRow("jqka in the model column: empty") << l("Model") << "jqka"
                                                     << "";
    QTest::newRow("jqka elsewhere: 0") << l("Scrap_Count") << "jqka"
                                       << "0";
    QTest::newRow("jqka as hash rate: 0") << l("Hash_Rate_THS") << "jqka"
                                          << "0";
    QTest::newRow("number and unit with a space") << l("Hash_Rate_THS") << "110 TH/s"
                                                  << "110|TH/s";
    QTest::newRow("number and unit without a space") << l("Mining_Pool_24H_HashRatePHS") << "2.9PH/s"
                                                     << "2.9|PH/s";
    QTest::newRow("digits alone: no unit") << l("Hash_Rate_THS") << "88"
                                           << "88|";
    // Text not starting with a digit is not matched and is drawn whole.
    QTest::newRow("not beginning with a digit: whole") << l("Hash_Rate_THS") << "n/a 5"
                                                       << "n/a 5";
    QTest::newRow("other columns never split") << l("Customer") << "12 TH/s"
                                               << "12 TH/s";
}

void TstReportColumns::itemTexts()
{
    QFETCH(QString, column);
    QFETCH(QString, item);
    QFETCH(QString, shown);
    QString drawn = ReportTableStyle::shownText(column, item);
    // Outside hash-rate columns, or for "jqka", shownText alone decides what is drawn.
    if (ReportTableStyle::isHashRateColumn(column) && item != QLatin1String("jqka")) {
        const FrozenTableText::HashRate parts = FrozenTableText::splitHashRate(item);
        // The "|" only marks where number and unit part in the expected text; an unmatched item is
        // drawn as the whole text.
        drawn = parts.matched ? parts.number + QLatin1Char('|') + parts.unit : parts.number;
    }
    QCOMPARE(drawn, shown);
}

// Uses a full application like the table tests, though only functions are called.
QTEST_MAIN(TstReportColumns)
#include "tst_report_columns.moc"
