// Records read straight from a reply's bytes: for every body the result, the records and the
// diagnostics are those of the client's decoded tree read by the tree readers, refusals included, and
// the outcome is the one the console has always had.

#include "diagnostics_capture.h"
#include "models/miner_list_page_entity.h"
#include "models/site_list_simple_entity.h"
#include "net/dio_utils.h"
#include "net/reply_records.h"
#include "reply_records_fuzz_entry.h"

#include <QTest>

namespace {

// Expected message when a reply with code 200 is taken, whether or not a record comes of it; the
// rows show it even for a missing or non-object "data".
const QString success = QStringLiteral("请求成功");
// Expected message for bytes that are refused: malformed or trailing text, a code that is not the
// integer 200, a top-level array, or empty input.
const QString unknown = QStringLiteral("未知错误");
// Expected message kept apart from the one above: nesting past the depth limit, or an array body
// not flagged as JSON content.
const QString format = QStringLiteral("数据格式无法识别");

// Wraps inner in levels arrays, so nested(2, "1") gives "[[1]]"; nested(3, "") gives "[[[]]]",
// three empty arrays and no value.
QByteArray nested(int levels, const QByteArray &inner)
{
    return QByteArray(levels, '[') + inner + QByteArray(levels, ']');
}

QByteArray reply(const QByteArray &data)
{
    // Puts data under a top-level object with code 200, so reply("[1]") gives
    // {"code":200,"data":[1]}. Nesting counts start with this object and the data object inside
    // it.
    return QByteArrayLiteral(R"({"code":200,"data":)") + data + '}';
}

} // namespace

class TstReplyRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothWaysAgree_data();
    void bothWaysAgree();
    void pageRowsAreShared();
    void keepDataGivesTheTree();
};

// Each row gives a body, whether it came with JSON content, the message, whether a site record
// results, and that record's JSON dump. The same bytes are also run through both readers, which
// must agree on every row.
void TstReplyRecords::bothWaysAgree_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("jsonContent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("read");       // a SiteListSimpleEntity came of the reply
    QTest::addColumn<QByteArray>("site"); // the site as written back, when read

    const QByteArray north = R"({"id":7,"name":"North"})";
    // The record as toJson writes it: every member present in a fixed order, unread strings as "",
    // latency as 0 and contract power as 0.0.
    const QByteArray northWritten =
        R"({"id":7,"name":"North","agent_id":"","network_latency":0,"online_latest":"","create_at":"",)"
        R"("contract_power":0.0,"contract_power_unit":""})";
    // clang-format off
    QTest::newRow("a site") << reply(north) << true << success << true << northWritten;
    // Conversions the reader allows: text "7" gives the id 7, the number 7 gives the name "7",
    // 12.9 gives the latency 12 (fraction dropped), "20" gives 20.0, null gives "", and arrays or
    // objects give their text form.
    QTest::newRow("leniencies") << reply(R"({"id":"7","name":7,"network_latency":12.9,"contract_power":"20",)"
                                         R"("agent_id":null,"online_latest":[1,"a"],"create_at":{"d":true}})")
        << true << success << true
        << QByteArray(R"({"id":7,"name":"7","agent_id":"","network_latency":12,"online_latest":"[1, a]",)"
                      R"("create_at":"{d: true}","contract_power":20.0,"contract_power_unit":""})");
    // Where a value cannot be converted the member keeps its default, except the id. "4x" gives
    // the unusable id 9223372036854775808, not 0.
    QTest::newRow("unconvertible members keep defaults")
        << reply(R"({"id":"4x","name":"North","contract_power":"n/a","network_latency":true})") << true << success
        << true
        << QByteArray(R"({"id":9223372036854775808,"name":"North","agent_id":"","network_latency":0,"online_latest":"",)"
                      R"("create_at":"","contract_power":0.0,"contract_power_unit":""})");
    // With repeated members the last value decides, so the earlier 1/"x" and "South" have no
    // effect.
    QTest::newRow("a repeated member counts with its last value")
        << reply(R"({"id":1,"name":"North","id":"x","name":"South","id":7,"name":"North"})") << true << success
        << true << northWritten;
    // A last id that cannot be converted wins over an earlier 7 that could be.
    QTest::newRow("a repeated member's last value unconvertible")
        << reply(R"({"id":7,"name":"North","id":"x"})") << true << success << true
        << QByteArray(northWritten).replace(R"("id":7)", R"("id":9223372036854775808)");
    // At the top level the last "data" is the one read, and the final code 0 still gives the
    // success message.
    QTest::newRow("a repeated data and code") << QByteArray(R"({"data":5,"code":"x","code":0,"data":)" + north + "}")
        << true << success << true << northWritten;
    // Code must be a JSON integer: the text "200" and the real 200.0 both refuse the reply and
    // give no record.
    QTest::newRow("code as text") << QByteArray(R"({"code":"200","data":)" + north + "}") << true << unknown << false
        << QByteArray();
    QTest::newRow("code as real") << QByteArray(R"({"code":200.0,"data":)" + north + "}") << true << unknown << false
        << QByteArray();
    QTest::newRow("no data") << QByteArray(R"({"code":200})") << true << success << false << QByteArray();
    QTest::newRow("data not an object") << reply("[1]") << true << success << false << QByteArray();

    // Every member is checked even if no record field reads it. A malformed "note" refuses the
    // whole reply with the unknown message.
    QTest::newRow("a malformed value in a member no record reads")
        << reply(R"({"id":7,"name":"North","note":tru})") << true << unknown << false << QByteArray();
    QTest::newRow("a malformed number in a member no record reads")
        << reply(R"({"id":7,"name":"North","note":01})") << true << unknown << false << QByteArray();
    QTest::newRow("invalid UTF-8 in a member no record reads")
        << reply("{\"id\":7,\"name\":\"North\",\"note\":\"\xc3\x28\"}") << true << unknown << false << QByteArray();
    QTest::newRow("a lone surrogate in a member no record reads")
        << reply(R"({"id":7,"name":"North","note":"\udc00"})") << true << unknown << false << QByteArray();
    // 1e400 does not fit a double, so the body is refused even though "note" is never read.
    QTest::newRow("a number past the reals") << reply(R"({"id":7,"note":1e400})") << true << unknown << false
        << QByteArray();
    // Text after the closing brace refuses the reply.
    QTest::newRow("trailing bytes") << reply(north) + " x" << true << unknown << false << QByteArray();
    // Depth here is the reply object, the data object and 254 arrays, 256 levels in all, and that
    // is still read.
    QTest::newRow("nested to the limit")
        << reply(R"({"id":7,"name":"North","note":)" + nested(254, "1") + "}") << true << success << true
        << northWritten;
    // One more array makes 257 levels. This gives the format message, not the unknown one.
    QTest::newRow("nested past the limit")
        << reply(R"({"id":7,"name":"North","note":)" + nested(255, "1") + "}") << true << format << false
        << QByteArray();
    // Even after the malformed "tru", the 302 levels of nested(300, "") still give the format
    // message. The depth refusal is the one reported.
    QTest::newRow("nested past the limit after a malformed value")
        << reply(R"({"id":7,"note":tru,"more":)" + nested(300, "") + "}") << true << format << false << QByteArray();

    // Forms the bytes' own parse takes and the tree decoding decides.
    QTest::newRow("a byte-order mark") << "\xef\xbb\xbf" + reply(north) << true << success << true << northWritten;
    // 2^64 fits no 64-bit integer: the id becomes the unusable marker while the latency keeps its
    // default 0.
    QTest::newRow("a whole number past 64 bits")
        << reply(R"({"id":18446744073709551616,"name":"North","network_latency":18446744073709551616})") << true
        << success << true
        << QByteArray(northWritten).replace(R"("id":7)", R"("id":9223372036854775808)");
    // Bytes after a zero byte are ignored, so the trailing "x" does not refuse the reply as it
    // does when no zero byte comes first.
    QTest::newRow("a zero byte ends the text") << reply(north) + QByteArray(1, '\0') + "x" << true << success << true
        << northWritten;
    // A JSON string whose contents are a whole reply is read as that reply.
    QTest::newRow("a JSON text inside a string")
        << QByteArray(R"("{\"code\":200,\"data\":{\"id\":7,\"name\":\"North\"}}")") << true << success << true
        << northWritten;
    // Only a whole number of the signed 64-bit range names a record; any other id is kept as unusable
    // (written as the first number past the range), never as 0 or a truncated number. Other whole
    // numbers out of range keep their default.
    const auto withId = [&](const QByteArray &id) { return reply(R"({"id":)" + id + R"(,"name":"North"})"); };
    // Builds the expected dump by replacing only the "id":7 member of northWritten; all other
    // members stay at their written defaults.
    const auto writtenId = [&](const QByteArray &id) {
        return QByteArray(northWritten).replace(R"("id":7)", R"("id":)" + id);
    };
    // The ends of the signed 64-bit range are kept exactly; every case below that does not give a
    // whole number in range is written as 2^63.
    QTest::newRow("the largest id") << withId("9223372036854775807") << true << success << true
        << writtenId("9223372036854775807");
    QTest::newRow("the smallest id") << withId("-9223372036854775808") << true << success << true
        << writtenId("-9223372036854775808");
    // 2^63 itself is one past the largest id, so it reads as the unusable marker, which is written
    // with the same digits.
    QTest::newRow("an id of 2^63") << withId("9223372036854775808") << true << success << true << writtenId("9223372036854775808");
    QTest::newRow("an id of 2^64 - 1") << withId("18446744073709551615") << true << success << true
        << writtenId("9223372036854775808");
    QTest::newRow("an id below the range") << withId("-18446744073709551616") << true << success << true
        << writtenId("9223372036854775808");
    QTest::newRow("an id text past the range") << withId(R"("9223372036854775808")") << true << success << true
        << writtenId("9223372036854775808");
    QTest::newRow("an id real past the range") << withId("1e19") << true << success << true << writtenId("9223372036854775808");
    QTest::newRow("an id just below the range") << withId("-9223372036854775809") << true << success << true
        << writtenId("9223372036854775808");
    // A real with no fraction is taken as a whole number (12.0 gives 12); 12.9 below is unusable,
    // not truncated as the latency is.
    QTest::newRow("an id real of whole value") << withId("12.0") << true << success << true << writtenId("12");
    QTest::newRow("an id real with a fraction") << withId("12.9") << true << success << true
        << writtenId("9223372036854775808");
    // Text holding digits gives the id ("7" gives 7), but text holding a real ("7.0") does not,
    // unlike the real number 12.0.
    QTest::newRow("an id text of a whole number") << withId(R"("7")") << true << success << true << writtenId("7");
    QTest::newRow("an id text of a real") << withId(R"("7.0")") << true << success << true
        << writtenId("9223372036854775808");
    // Missing or null ids also give the unusable marker, never 0.
    QTest::newRow("no id") << reply(R"({"name":"North"})") << true << success << true
        << writtenId("9223372036854775808");
    QTest::newRow("a null id") << withId("null") << true << success << true << writtenId("9223372036854775808");
    // Out-of-range whole numbers in other members keep their default (latency 0) instead of taking
    // the marker.
    QTest::newRow("a latency past the range")
        << reply(R"({"id":7,"name":"North","network_latency":9223372036854775808})") << true << success << true
        << northWritten;
    // A body that is not an object is refused. With JSON content this gives the unknown message.
    QTest::newRow("an array") << QByteArray("[1,2]") << true << unknown << false << QByteArray();
    // The same array bytes without JSON content give the format message instead.
    QTest::newRow("an array sent as text") << QByteArray("[1,2]") << false << format << false << QByteArray();
    QTest::newRow("not JSON") << QByteArray("<html>") << false << unknown << false << QByteArray();
    // Empty bytes give the unknown message and no record.
    QTest::newRow("empty") << QByteArray() << true << unknown << false << QByteArray();
    // clang-format on
}

// Checks the readers difference first, so a mismatch is reported with its own text before the
// record and message are compared.
void TstReplyRecords::bothWaysAgree()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, jsonContent);
    QFETCH(QString, message);
    QFETCH(bool, read);
    QFETCH(QByteArray, site);

    const DiagnosticsCapture diagnostics; // shown by the difference, kept out of the log
    // The test requires an empty difference and prints it as the failure text otherwise.
    const QString difference = zorvekReplyReadersDifference(body, jsonContent);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    std::optional<SiteListSimpleEntity> record;
    // readRecord fills the optional in place and returns the message. The optional stays empty
    // where no record is read.
    const ResponseInfo info = ReplyRecords::readRecord<SiteListSimpleEntity>(body, jsonContent, record);
    QCOMPARE(info.message, message);
    QCOMPARE(record.has_value(), read);
    // The dump is compared as text, so member order and number forms (0 versus 0.0) must match
    // exactly.
    if (record)
        QCOMPARE(QByteArray::fromStdString(record->toJson().dump()), site);
}

// A page's rows are read into their shared objects, as the grid holds them.
void TstReplyRecords::pageRowsAreShared()
{
    // Text "300" for total_count gives 300. The third row's id is 2^63 and the fourth has no id;
    // both rows are still expected in the list.
    const QByteArray body = reply(R"({"page":2,"total_count":"300","items":[{"id":1,"ip":"10.0.0.1",)"
                                  R"("fault_type":["E1001","E1002"]},{"id":2,"ip":"10.0.0.2","hashrate":90},)"
                                  R"({"id":9223372036854775808,"ip":"10.0.0.3"},{"ip":"10.0.0.4"}]})");
    // The page type goes through the same agreement check as the single site record.
    QCOMPARE(zorvekReplyReadersDifference(body, true), QString());
    std::optional<MinerListPageEntity> page;
    QVERIFY(ReplyRecords::readRecord<MinerListPageEntity>(body, true, page).success);
    QVERIFY(page);
    QCOMPARE(page->total_count, qint64(300));
    QCOMPARE(page->items.size(), 4);
    // Each of the four rows must be a non-null shared object, including the ones with unusable
    // ids.
    QVERIFY(page->items.at(0) && page->items.at(1) && page->items.at(2) && page->items.at(3));
    // An array member read into a string field takes the text form with ", " between items.
    QCOMPARE(page->items.at(0)->fault_type, QStringLiteral("[E1001, E1002]"));
    QCOMPARE(page->items.at(1)->hashrate, 90.0);
    // The rows whose id does not fit or is missing still come, with an id that names nothing (written
    // back past the range, never as 0).
    QCOMPARE(page->items.at(2)->ip, QStringLiteral("10.0.0.3"));
    // The unusable id is written back as 2^63, the same marker single records use.
    QCOMPARE(QByteArray::fromStdString(page->items.at(2)->toJson()["id"].dump()), "9223372036854775808");
    QCOMPARE(QByteArray::fromStdString(page->items.at(3)->toJson()["id"].dump()), "9223372036854775808");
}

// The decoded "data" is given when asked for, and always for an unreadable one.
void TstReplyRecords::keepDataGivesTheTree()
{
    // The -0 inside "extra" is expected back as 0 in the decoded tree; the 2.0 stays a real and
    // "3" stays text.
    const QByteArray body = reply(R"({"id":7,"name":"North","extra":[1,2.0,"3",null,{"a":-0}]})");
    const QByteArray tree = R"({"id":7,"name":"North","extra":[1,2.0,"3",null,{"a":0}]})";
    std::optional<SiteListSimpleEntity> record;
    // Without the fourth argument no tree is handed back for a readable record.
    QVERIFY(!ReplyRecords::readRecord<SiteListSimpleEntity>(body, true, record).data);
    // Passing true asks for the decoded "data" along with the record.
    const ResponseInfo kept = ReplyRecords::readRecord<SiteListSimpleEntity>(body, true, record, true);
    QVERIFY(kept.data);
    QCOMPARE(QByteArray::fromStdString(kept.data->dump()), tree);

    std::optional<QList<SiteListSimpleEntity>> list;
    // An object cannot be read as a list: the reply still succeeds, the list stays empty and the
    // tree is given back without being asked for.
    const ResponseInfo unreadable = ReplyRecords::readRecordList<SiteListSimpleEntity>(body, true, list);
    QVERIFY(unreadable.success);
    QVERIFY(!list);
    QVERIFY(unreadable.data);
    QCOMPARE(QByteArray::fromStdString(unreadable.data->dump()), tree);
}

// No GUI application is created, since only bytes and records are exercised.
QTEST_GUILESS_MAIN(TstReplyRecords)
#include "tst_reply_records.moc"
