// The converter's rules for single values: texts, integers, reals, booleans, dates, by-name conversion,
// the registry, and the text form of any JSON value.

#include "diagnostics_capture.h"
#include "models/miner_list_selector_entity.h"
#include "models/site_list_simple_entity.h"
#include "record_json/base/json_convert.h"
#include "record_json/base/json_convert_class_collection.h"

#include <QColor>
#include <QTest>

using nlohmann::ordered_json;

// Registers the optional types so that QTest data columns and QFETCH can carry them; the data
// functions below add one column of each kind.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {
// ordered_json keeps members in their input order. nlohmann's parser throws on malformed text, so
// every row's json must be valid JSON.
ordered_json parse(const QByteArray &text)
{
    return ordered_json::parse(text.constData(), text.constData() + text.size());
}

// A list nested `depth` levels deep (the outer list is the first), built without recursion.
ordered_json nestedList(int depth)
{
    // A depth of 1 gives one empty list, and each pass nests one more list: depth 3 gives [[[]]].
    // A depth of 0 or less also gives [], because the loop never runs.
    ordered_json value = ordered_json::array();
    ordered_json *innermost = &value;
    for (int i = 1; i < depth; ++i) {
        innermost->push_back(ordered_json::array());
        // Following back() moves the pointer to the newest list, which has no children yet, so the
        // next level goes inside it without a recursive builder.
        innermost = &innermost->back();
    }
    return value;
}
} // namespace

// Qt Test runs each private slot as a test function. A slot named X_data supplies the rows for X,
// and QTEST_GUILESS_MAIN at the end builds the runner.
class TstJsonConvert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toInt_data();
    void toInt();
    void toDouble_data();
    void toDouble();
    void toString_data();
    void toString();
    void toBool_data();
    void toBool();
    void toDateTime();
    void byName();
    void registry();
    void deepValueTextForm();
    void deepValuesAreRefused_data();
    void deepValuesAreRefused();
    void diagnosticsCanBeSilenced();
};

// Each row gives the JSON text, the expected qint64 or none, and whether exactly one diagnostic is
// expected. Texts are trimmed and read as numbers, and reals are cut toward zero: 42.9 gives 42,
// -3.7 gives -3, and "1e3" gives 1000.
void TstJsonConvert::toInt_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<qint64>>("expected");
    QTest::addColumn<bool>("diagnostic");

    QTest::newRow("integer") << QByteArray("42") << std::optional<qint64>(42) << false;
    QTest::newRow("negative integer") << QByteArray("-5") << std::optional<qint64>(-5) << false;
    QTest::newRow("largest") << QByteArray("9223372036854775807") << std::optional<qint64>(INT64_MAX) << false;
    QTest::newRow("smallest") << QByteArray("-9223372036854775808") << std::optional<qint64>(INT64_MIN) << false;
    QTest::newRow("text 42") << QByteArray(R"("42")") << std::optional<qint64>(42) << false;
    QTest::newRow("text with blanks") << QByteArray(R"(" 7 ")") << std::optional<qint64>(7) << false;
    QTest::newRow("real 42.9") << QByteArray("42.9") << std::optional<qint64>(42) << false;
    QTest::newRow("real 12.0") << QByteArray("12.0") << std::optional<qint64>(12) << false;
    QTest::newRow("real -3.7") << QByteArray("-3.7") << std::optional<qint64>(-3) << false;
    QTest::newRow("text 12.9") << QByteArray(R"("12.9")") << std::optional<qint64>(12) << false;
    QTest::newRow("text -3.7") << QByteArray(R"("-3.7")") << std::optional<qint64>(-3) << false;
    QTest::newRow("text 1e3") << QByteArray(R"("1e3")") << std::optional<qint64>(1000) << false;
    // A text that is not wholly a number, a boolean, a list, a map, or null gives none without any
    // diagnostic.
    QTest::newRow("text 4x") << QByteArray(R"("4x")") << std::optional<qint64>() << false;
    QTest::newRow("text abc") << QByteArray(R"("abc")") << std::optional<qint64>() << false;
    QTest::newRow("empty text") << QByteArray(R"("")") << std::optional<qint64>() << false;
    QTest::newRow("true") << QByteArray("true") << std::optional<qint64>() << false;
    QTest::newRow("list") << QByteArray("[1]") << std::optional<qint64>() << false;
    QTest::newRow("map") << QByteArray(R"({"a":1})") << std::optional<qint64>() << false;
    QTest::newRow("null") << QByteArray("null") << std::optional<qint64>() << false;
    // Reals without a whole value in range fail loudly.
    QTest::newRow("text NaN") << QByteArray(R"("NaN")") << std::optional<qint64>() << true;
    QTest::newRow("text Infinity") << QByteArray(R"("Infinity")") << std::optional<qint64>() << true;
    QTest::newRow("real 1e300") << QByteArray("1e300") << std::optional<qint64>() << true;
    // 18446744073709551615 is the largest unsigned 64-bit value. It parses, but it does not fit a
    // qint64, so it is refused as out of range, like 1e300.
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << std::optional<qint64>() << true;
    QTest::newRow("text beyond 64 bits") << QByteArray(R"("99999999999999999999")") << std::optional<qint64>() << true;
}

// The capture is created before the conversion, so it receives any diagnostic the call emits. The
// count must then be exactly 0 or 1.
void TstJsonConvert::toInt()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<qint64>, expected);
    QFETCH(bool, diagnostic);

    DiagnosticsCapture diagnostics;
    QCOMPARE(jsonConvert().convert<qint64>(parse(json)), expected);
    QCOMPARE(diagnostics.messages().size(), diagnostic ? 1 : 0);
    // Failures are reported under the name asT<int>, even though the requested type is qint64.
    if (diagnostic)
        QVERIFY2(diagnostics.joined().startsWith(QLatin1String("asT<int> ")), qPrintable(diagnostics.joined()));
}

// Unlike the integer rows, any non-null value that cannot become a double gives none with exactly
// one diagnostic. A boolean or a list is refused loudly, and so are texts such as inf and 0x10.
void TstJsonConvert::toDouble_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<double>>("expected");
    QTest::addColumn<bool>("diagnostic");

    QTest::newRow("integer 5") << QByteArray("5") << std::optional<double>(5.0) << false;
    QTest::newRow("real 2.5") << QByteArray("2.5") << std::optional<double>(2.5) << false;
    QTest::newRow("text 12") << QByteArray(R"("12")") << std::optional<double>(12.0) << false;
    QTest::newRow("text 95.5") << QByteArray(R"("95.5")") << std::optional<double>(95.5) << false;
    QTest::newRow("text -1.5e3") << QByteArray(R"("-1.5e3")") << std::optional<double>(-1500.0) << false;
    QTest::newRow("text .5") << QByteArray(R"(".5")") << std::optional<double>(0.5) << false;
    QTest::newRow("null") << QByteArray("null") << std::optional<double>() << false;
    QTest::newRow("text n/a") << QByteArray(R"("n/a")") << std::optional<double>() << true;
    QTest::newRow("text inf") << QByteArray(R"("inf")") << std::optional<double>() << true;
    QTest::newRow("text 0x10") << QByteArray(R"("0x10")") << std::optional<double>() << true;
    QTest::newRow("true") << QByteArray("true") << std::optional<double>() << true;
    QTest::newRow("list") << QByteArray("[1]") << std::optional<double>() << true;
}

// Same pattern as toInt, except that the message must begin with the double FormatException
// prefix.
void TstJsonConvert::toDouble()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<double>, expected);
    QFETCH(bool, diagnostic);

    DiagnosticsCapture diagnostics;
    QCOMPARE(jsonConvert().convert<double>(parse(json)), expected);
    QCOMPARE(diagnostics.messages().size(), diagnostic ? 1 : 0);
    if (diagnostic)
        QVERIFY2(diagnostics.joined().startsWith(QLatin1String("asT<double> FormatException")),
                 qPrintable(diagnostics.joined()));
}

// Every non-null value becomes text. Integers stay as written, and reals keep a fraction or an
// exponent: 1e3 gives 1000.0 and 1e21 gives 1e+21. Lists and maps get a bracket and brace form
// with unquoted keys and texts, and only null gives none.
void TstJsonConvert::toString_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QString>>("expected");

    QTest::newRow("text") << QByteArray(R"("abc")") << std::optional<QString>(QStringLiteral("abc"));
    QTest::newRow("chinese text") << QByteArray(R"("矿机")") << std::optional<QString>(QStringLiteral("矿机"));
    // An empty JSON text gives an empty QString rather than none, which keeps it apart from the
    // null row.
    QTest::newRow("empty text") << QByteArray(R"("")") << std::optional<QString>(QString());
    QTest::newRow("integer 7") << QByteArray("7") << std::optional<QString>(QStringLiteral("7"));
    QTest::newRow("negative integer") << QByteArray("-12") << std::optional<QString>(QStringLiteral("-12"));
    QTest::newRow("real 2.0") << QByteArray("2.0") << std::optional<QString>(QStringLiteral("2.0"));
    QTest::newRow("real 2.5") << QByteArray("2.5") << std::optional<QString>(QStringLiteral("2.5"));
    QTest::newRow("real 1e3") << QByteArray("1e3") << std::optional<QString>(QStringLiteral("1000.0"));
    QTest::newRow("real 0.1") << QByteArray("0.1") << std::optional<QString>(QStringLiteral("0.1"));
    QTest::newRow("real 0.000001") << QByteArray("0.000001") << std::optional<QString>(QStringLiteral("0.000001"));
    QTest::newRow("real 1.5e-7") << QByteArray("1.5e-7") << std::optional<QString>(QStringLiteral("1.5e-7"));
    QTest::newRow("real 1e21") << QByteArray("1e21") << std::optional<QString>(QStringLiteral("1e+21"));
    QTest::newRow("real 123456789.25") << QByteArray("123456789.25")
                                       << std::optional<QString>(QStringLiteral("123456789.25"));
    QTest::newRow("real -0.0") << QByteArray("-0.0") << std::optional<QString>(QStringLiteral("-0.0"));
    QTest::newRow("true") << QByteArray("true") << std::optional<QString>(QStringLiteral("true"));
    QTest::newRow("false") << QByteArray("false") << std::optional<QString>(QStringLiteral("false"));
    QTest::newRow("list of codes") << QByteArray(R"(["E1001","E1002"])")
                                   << std::optional<QString>(QStringLiteral("[E1001, E1002]"));
    QTest::newRow("empty list") << QByteArray("[]") << std::optional<QString>(QStringLiteral("[]"));
    QTest::newRow("nested values") << QByteArray(R"({"a":1,"b":[2.5,null,{"c":true}]})")
                                   << std::optional<QString>(QStringLiteral("{a: 1, b: [2.5, null, {c: true}]}"));
    QTest::newRow("null") << QByteArray("null") << std::optional<QString>();
}

// Text conversion succeeds for every row here, so any diagnostic fails the row.
void TstJsonConvert::toString()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QString>, expected);

    DiagnosticsCapture diagnostics;
    QCOMPARE(jsonConvert().convert<QString>(parse(json)), expected);
    QVERIFY(diagnostics.messages().isEmpty());
}

// Only true, the integer 1, and the exact texts "1" and "true" give true. Other texts ("True",
// "yes", "1.0"), the real 1.0, and lists give false rather than none, and only null gives none.
void TstJsonConvert::toBool_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<bool>>("expected");

    QTest::newRow("true") << QByteArray("true") << std::optional<bool>(true);
    QTest::newRow("false") << QByteArray("false") << std::optional<bool>(false);
    QTest::newRow("text 1") << QByteArray(R"("1")") << std::optional<bool>(true);
    QTest::newRow("text 0") << QByteArray(R"("0")") << std::optional<bool>(false);
    QTest::newRow("text true") << QByteArray(R"("true")") << std::optional<bool>(true);
    QTest::newRow("text True") << QByteArray(R"("True")") << std::optional<bool>(false);
    QTest::newRow("text yes") << QByteArray(R"("yes")") << std::optional<bool>(false);
    QTest::newRow("text 2") << QByteArray(R"("2")") << std::optional<bool>(false);
    QTest::newRow("text 1.0") << QByteArray(R"("1.0")") << std::optional<bool>(false);
    QTest::newRow("integer 1") << QByteArray("1") << std::optional<bool>(true);
    QTest::newRow("integer 0") << QByteArray("0") << std::optional<bool>(false);
    QTest::newRow("real 1.0") << QByteArray("1.0") << std::optional<bool>(false);
    QTest::newRow("list") << QByteArray("[1]") << std::optional<bool>(false);
    QTest::newRow("null") << QByteArray("null") << std::optional<bool>();
}

// Only the result is compared; this test installs no capture and checks no diagnostics.
void TstJsonConvert::toBool()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<bool>, expected);
    QCOMPARE(jsonConvert().convert<bool>(parse(json)), expected);
}

// An ISO text with a Z suffix must read as that moment in UTC without a diagnostic. An unparsable
// text then gives none and exactly one FormatException message on the same capture.
void TstJsonConvert::toDateTime()
{
    DiagnosticsCapture diagnostics;
    const auto date = jsonConvert().convert<QDateTime>(parse(R"("2026-03-04T05:06:07Z")"));
    QVERIFY(date);
    QCOMPARE(*date, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    QVERIFY(diagnostics.messages().isEmpty());

    QVERIFY(!jsonConvert().convert<QDateTime>(parse(R"("yesterday")")));
    QCOMPARE(diagnostics.messages().size(), 1);
    QVERIFY(diagnostics.messages().first().startsWith(QLatin1String("asT<DateTime> FormatException")));
}

// One capture runs through the whole test, so each count below is cumulative: one after the
// refused map, two after the refused record, four after the two Color attempts, and still four
// after the null.
void TstJsonConvert::byName()
{
    DiagnosticsCapture diagnostics;

    // Scalars by name follow the same rules as by type.
    const auto number = jsonConvert().convert(QStringLiteral("int"), parse(R"("12.9")"));
    QVERIFY(number);
    // By name, "int" yields a qint64 inside the std::any, and the text 12.9 is cut to 12 by the
    // same rule as toInt.
    QCOMPARE(std::any_cast<qint64>(*number), 12);
    const auto text = jsonConvert().convert(QStringLiteral("String"), parse("3.0"));
    QCOMPARE(std::any_cast<QString>(*text), QStringLiteral("3.0"));

    // A map must be a map.
    QVERIFY(jsonConvert().convert(QStringLiteral("Map<String, dynamic>"), parse(R"({"a":1})")));
    // A plain Map requested from a list fails, and the message names the kind it got.
    QVERIFY(!jsonConvert().convert(QStringLiteral("Map"), parse("[1]")));
    QCOMPARE(diagnostics.messages().size(), 1);
    QVERIFY(diagnostics.messages().last().startsWith(QLatin1String("asT<Map> TypeError: a List is not a map")));

    // A registered record is built by its name.
    const auto site = jsonConvert().convert(QStringLiteral("SiteListSimpleEntity"), parse(R"({"id":"12"})"));
    QVERIFY(site);
    // The registered reader turns the text "12" into the numeric id 12.
    QCOMPARE(std::any_cast<SiteListSimpleEntity>(*site).id, 12);
    QVERIFY(!jsonConvert().convert(QStringLiteral("SiteListSimpleEntity"), parse(R"("site")")));
    QCOMPARE(diagnostics.messages().size(), 2);
    QVERIFY(diagnostics.messages().last().startsWith(QLatin1String("asT<SiteListSimpleEntity> TypeError")));

    // Anything else is not implemented, and says so.
    QVERIFY(!jsonConvert().convert(QStringLiteral("Color"), parse("4294901760")));
    // Color fails whether it is asked for by name or by type, and both failures carry the same
    // UnimplementedError text, checked as messages 2 and 3.
    QVERIFY(!jsonConvert().convert<QColor>(parse(R"("#ff0000")")));
    QCOMPARE(diagnostics.messages().size(), 4);
    for (int i = 2; i < 4; ++i)
        QVERIFY2(diagnostics.messages().at(i).startsWith(
                     QLatin1String("asT<Color> UnimplementedError: Color unimplemented,you can try running the app "
                                   "again")),
                 qPrintable(diagnostics.messages().at(i)));

    // Null gives nothing, quietly, whatever the type.
    QVERIFY(!jsonConvert().convert(QStringLiteral("Color"), parse("null")));
    QCOMPARE(diagnostics.messages().size(), 4);
}

// keys() is compared with the sorted expected names without being sorted itself, so the registry
// must return its names in sorted order.
void TstJsonConvert::registry()
{
    const QStringList expected = {
        "BoxAnggregationEntity",
        "BoxDetailsEntity",
        "CustomerListSimpleEntity",
        "HomeEntity",
        "HomeMinerExcept",
        "HomeMinerStatus",
        "HomeTemperature",
        "HomeTemperatureInletTemp",
        "HomeTemperatureOutletTemp",
        "HomeWorkmod",
        "HomeWorkmodScan",
        "MPoolContactPerson",
        "MinerAnggregationEntity",
        "MinerAnggregationWorkmode",
        "MinerAnggregationWorkmodeScan",
        "MinerListPageAjustContent",
        "MinerListPageEntity",
        "MinerListPageItems",
        "MinerListSelectorEntity",
        "MinerModerEntity",
        "MinerPowerConditionTask",
        "MinerPowerTimerTask",
        "MinerPowerTimerTaskTimes",
        "OperationsDailyReportListPageItemsEntity",
        "PoolsubaccountListAllEntity",
        "SiteListChildsEntity",
        "SiteListSimpleEntity",
    };
    const auto &classes = jsonConvert().classes();
    QStringList names = classes.keys();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    QCOMPARE(names, sortedExpected);
    for (const QString &name : expected) {
        QVERIFY(classes.containsKey(name));
        const auto reader = classes[name];
        QVERIFY(reader);
        // Each registered reader must accept an empty object and return a record, which the record
        // defaults tests build on.
        const auto record = reader(ordered_json::object());
        QVERIFY2(record, qPrintable(name));
    }
    // Lookup is case-sensitive. Indexing an unknown name gives an empty reader that tests false
    // instead of throwing.
    QVERIFY(!classes.containsKey(QStringLiteral("siteListSimpleEntity")));
    QVERIFY(!classes[QStringLiteral("Color")]);

    DiagnosticsCapture diagnostics;
    // A registered reader given a list instead of an object returns none and reports exactly one
    // "not read" TypeError.
    QVERIFY(!classes[QStringLiteral("MinerListPageEntity")](parse("[]")));
    QCOMPARE(diagnostics.messages().size(), 1);
    QVERIFY(diagnostics.messages().first().startsWith(QLatin1String("MinerListPageEntity not read: TypeError")));
}

void TstJsonConvert::deepValueTextForm()
{
    // A hostile reply nests a list far deeper than any real one; the text form must not recurse.
    constexpr int depth = 200000;
    ordered_json value = ordered_json::array();
    ordered_json *innermost = &value;
    for (int i = 0; i < depth; ++i) {
        innermost->push_back(ordered_json::array());
        innermost = &innermost->back();
    }
    const QString text = jsonTextForm(value);
    // The loop adds depth inner lists, so the value has depth + 1 levels. Its text is that many
    // opening brackets followed by as many closing ones, with nothing between: 2 × (200000 + 1)
    // characters.
    QCOMPARE(text.size(), qsizetype(2 * (depth + 1)));
    QVERIFY(text.startsWith(QLatin1String("[[[")) && text.endsWith(QLatin1String("]]]")));
}

// Values taken as they are (a map, the elements of a list without element type) are copied, and a
// copy recurses once per level: past the limit they are refused, whoever parsed them.
void TstJsonConvert::deepValuesAreRefused_data()
{
    // The rows bracket the limit. Exactly maxValueDepth levels is read, one more level is refused,
    // and a far deeper value is refused the same way.
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the limit") << json_convert_detail::maxValueDepth << true;
    QTest::newRow("one level deeper") << json_convert_detail::maxValueDepth + 1 << false;
    QTest::newRow("50,000 levels") << 50000 << false;
}

void TstJsonConvert::deepValuesAreRefused()
{
    QFETCH(int, depth);
    QFETCH(bool, read);
    DiagnosticsCapture diagnostics;
    const QString refused = QStringLiteral("nested deeper than %1 levels").arg(json_convert_detail::maxValueDepth);

    // The map itself counts as one level, so a nested list of depth - 1 makes the whole value
    // depth levels deep. At maxValueDepth it is copied; above that, the copy is refused with one
    // Map diagnostic.
    ordered_json map = ordered_json::object();
    map["a"] = nestedList(depth - 1);
    const std::optional<ordered_json> copy = jsonConvert().convert<ordered_json>(map);
    QCOMPARE(copy.has_value(), read);
    if (!read) {
        QCOMPARE(diagnostics.messages().size(), 1);
        QVERIFY2(diagnostics.messages().first().startsWith(QStringLiteral("asT<Map> TypeError: a Map ") + refused),
                 qPrintable(diagnostics.joined()));
    }

    // The capture is cleared so that the record's diagnostics are checked on their own.
    diagnostics.clear();
    ordered_json selector = ordered_json::object();
    // Here the list is itself the member, so it gets the full depth. A record that is read keeps
    // the outer list, whose single element holds the rest of the nesting, hence a size of 1.
    selector["pool3_account"] = nestedList(depth);
    const auto record = MinerListSelectorEntity::fromJson(selector);
    QCOMPARE(record.has_value(), read);
    if (read)
        QCOMPARE(record->pool3_account.size(), 1);
    else
        QVERIFY2(diagnostics.joined().contains(refused + QStringLiteral(" at MinerListSelectorEntity.pool3_account")),
                 qPrintable(diagnostics.joined()));
}

// Sinks nest. The inner sink, built from an empty Sink, switches diagnostics off, so the failing
// conversion inside reaches neither sink. Once the inner sink is destroyed, the outer capture is
// active again and receives the second failure.
void TstJsonConvert::diagnosticsCanBeSilenced()
{
    DiagnosticsCapture outer;
    {
        ScopedJsonDiagnosticSink silent{JsonDiagnostics::Sink()};
        QVERIFY(!JsonDiagnostics::enabled());
        QVERIFY(!jsonConvert().convert<double>(parse(R"("n/a")")));
    }
    QVERIFY(outer.messages().isEmpty());
    QVERIFY(JsonDiagnostics::enabled());
    QVERIFY(!jsonConvert().convert<double>(parse(R"("n/a")")));
    QCOMPARE(outer.messages().size(), 1);
}

QTEST_GUILESS_MAIN(TstJsonConvert)
#include "tst_json_convert.moc"
