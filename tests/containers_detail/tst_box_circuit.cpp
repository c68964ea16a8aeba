// The texts of the container detail view and its circuit bodies, and the diagram's table, read
// without painting.
#include "app/localization.h"
#include "pages/containers/box_circuit_body.h"
#include "pages/containers/box_detail_texts.h"
#include "pages/containers/box_diagram_table.h"
#include "ui/app_images.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "net/json_instance.h"

using json = nlohmann::ordered_json;
using BoxDetailTexts::CircuitFigure;
using BoxDetailTexts::StripFigure;

// Registered as metatypes so the QTest data columns below can carry these enum values from each
// row to its test.
Q_DECLARE_METATYPE(StripFigure)
Q_DECLARE_METATYPE(CircuitFigure)
Q_DECLARE_METATYPE(BoxBoard)

namespace {

// The details read from a JSON text, as from the back end; "null" stands for none held.
std::optional<BoxDetailsEntity> detailsFrom(const char *text)
{
    // json::parse throws on malformed text, so every row must hold well-formed JSON; a row that
    // does not fails through the exception, not through a comparison.
    const json value = json::parse(text);
    // A literal "null" becomes an empty optional, which ptr turns into a null pointer, so those
    // rows exercise the text functions' no-details branch.
    if (value.is_null())
        return std::nullopt;
    // fromJson gets any other value, including "{}"; the rows then show how each figure reads an
    // absent member.
    return BoxDetailsEntity::fromJson(value);
}

// The pointer aims into the optional itself, so it is valid only while the record it came from
// stays alive in the calling test.
const BoxDetailsEntity *ptr(const std::optional<BoxDetailsEntity> &details)
{
    return details ? &*details : nullptr;
}

} // namespace

class TestBoxCircuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and puts the texts back into Chinese, since most expected
    // strings are Chinese and two tests switch to English.
    void init() { Localization::instance().switchLanguage(QStringLiteral("zh"), false); }

    void stripTags_data();
    void stripTags();
    void circuitTags_data();
    void circuitTags();
    void remoteSetting_data();
    void remoteSetting();
    void selectorValues_data();
    void selectorValues();
    void settempBodyAsSent();
    void labelsInBothLanguages_data();
    void labelsInBothLanguages();

    void tableHoldsBothPositionSets();
    void picturesMeetThePipes_data();
    void picturesMeetThePipes();

    void bodyShowsFiguresAndGreyAlarm();
    void bodyFollowsTheLanguage();
};

// Each row pairs a details text with one strip figure and the full string shown, value and unit
// joined.
void TestBoxCircuit::stripTags_data()
{
    QTest::addColumn<QByteArray>("details");
    QTest::addColumn<StripFigure>("figure");
    QTest::addColumn<QString>("shown");

    const QByteArray none = "null";
    // With no details, temperatures and humidity still show their fixed unit after "--".
    QTest::newRow("none: outdoor") << none << StripFigure::OutdoorTemp << "--℃";
    QTest::newRow("none: humidity") << none << StripFigure::IndoorHumidity << "--%";
    // The cabinet and consumption units come from the details, so with none held the text is a
    // bare "--".
    QTest::newRow("none: cabinet without blank or unit") << none << StripFigure::CabinetA << "--";
    QTest::newRow("none: total consumption") << none << StripFigure::TotalConsumption << "--";

    const QByteArray full = R"({"box_external_temp": 23, "box_internal_humidity": 45, "box_internal_temp": 21.26,
        "dew_point_temp": "12", "A_distribution_box_power": 310.04, "A_distribution_box_power_unit": "kW",
        "B_distribution_box_power": 0, "B_distribution_box_power_unit": "kW", "total_power": 12.345,
        "total_power_unit": "kW", "total_power_consumption": 1520.5, "total_power_consumption_unit": "kWh"})";
    // Temperatures always show one decimal: 23 becomes "23.0℃" and 21.26 rounds to "21.3℃".
    QTest::newRow("whole degrees get one decimal") << full << StripFigure::OutdoorTemp << "23.0℃";
    QTest::newRow("humidity without decimals") << full << StripFigure::IndoorHumidity << "45%";
    QTest::newRow("indoor rounded") << full << StripFigure::IndoorTemp << "21.3℃";
    // dew_point_temp arrives as the string "12" and is still read as a number, shown as "12.0℃".
    QTest::newRow("dew point sent as text") << full << StripFigure::DewPoint << "12.0℃";
    // Power figures take one decimal and a space before the unit sent beside them: 310.04 with
    // "kW" gives "310.0 kW", and 12.345 gives "12.3 kW".
    QTest::newRow("cabinet A") << full << StripFigure::CabinetA << "310.0 kW";
    QTest::newRow("cabinet B at zero") << full << StripFigure::CabinetB << "0.0 kW";
    QTest::newRow("total power rounded") << full << StripFigure::TotalPower << "12.3 kW";
    QTest::newRow("total consumption") << full << StripFigure::TotalConsumption << "1520.5 kWh";

    // Only the two units are present, so each figure shows how it treats a missing value.
    const QByteArray absent = R"({"total_power_consumption_unit": "kWh", "total_power_unit": "kW"})";
    QTest::newRow("absent indoor temperature") << absent << StripFigure::IndoorTemp << "--℃";
    // A missing consumption value still carries its unit: "--" plus a space and "kWh".
    QTest::newRow("absent consumption keeps its unit") << absent << StripFigure::TotalConsumption << "-- kWh";
    // Outdoor temperature treats a missing member as 0 rather than "--", unlike indoor temperature
    // in the row above.
    QTest::newRow("absent members read as zero") << absent << StripFigure::OutdoorTemp << "0.0℃";
}

void TestBoxCircuit::stripTags()
{
    QFETCH(QByteArray, details);
    QFETCH(StripFigure, figure);
    QFETCH(QString, shown);
    const auto record = detailsFrom(details.constData());
    // joined() merges the value and unit parts of the strip tag into the one string the row
    // expects.
    QCOMPARE(BoxDetailTexts::stripTag(ptr(record), figure).joined(), shown);
}

// Circuit tags keep value and unit apart; with no details only the bypass ratio shows "--", and
// every other value is empty beside its fixed unit.
void TestBoxCircuit::circuitTags_data()
{
    QTest::addColumn<QByteArray>("details");
    QTest::addColumn<BoxBoard>("circuit");
    QTest::addColumn<CircuitFigure>("figure");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("unit");

    const QByteArray none = "null";
    QTest::newRow("none: supply temperature") << none << BoxBoard::A << CircuitFigure::SupplyTemp << ""
                                              << "℃";
    QTest::newRow("none: return pressure") << none << BoxBoard::A << CircuitFigure::ReturnPressure << ""
                                           << "Mpa";
    QTest::newRow("none: flow") << none << BoxBoard::B << CircuitFigure::Flow << ""
                                << "m³/h";
    QTest::newRow("none: bypass") << none << BoxBoard::A << CircuitFigure::BypassRatio << "--"
                                  << "%";
    QTest::newRow("none: fan") << none << BoxBoard::B << CircuitFigure::FanFrequency << ""
                               << "Hz";

    const QByteArray a = R"({"A_supply_liquid_temp": 25, "A_return_liquid_temp": 31.25, "A_supply_liquid_pressure": 0.3,
        "A_supply_liquid_flow": 12.5, "A_bypass_valve_flow_ratio": 37.26, "A_fan_frequency": 50,
        "B_supply_liquid_temp": 30, "B_return_liquid_pressure": 0.18})";
    // Temperatures show at least one decimal but keep extra digits as sent, so 25 gives "25.0" and
    // 31.25 stays "31.25".
    QTest::newRow("whole temperature keeps .0") << a << BoxBoard::A << CircuitFigure::SupplyTemp << "25.0"
                                                << "℃";
    QTest::newRow("shortest text") << a << BoxBoard::A << CircuitFigure::ReturnTemp << "31.25"
                                   << "℃";
    QTest::newRow("pressure") << a << BoxBoard::A << CircuitFigure::SupplyPressure << "0.3"
                              << "Mpa";
    QTest::newRow("absent return pressure") << a << BoxBoard::A << CircuitFigure::ReturnPressure << ""
                                            << "Mpa";
    // Flow always shows two decimals, 12.5 giving "12.50"; the bypass ratio rounds to one, 37.26
    // giving "37.3"; fan frequency shows a whole number.
    QTest::newRow("flow with two decimals") << a << BoxBoard::A << CircuitFigure::Flow << "12.50"
                                            << "m³/h";
    QTest::newRow("bypass rounded") << a << BoxBoard::A << CircuitFigure::BypassRatio << "37.3"
                                    << "%";
    QTest::newRow("fan frequency") << a << BoxBoard::A << CircuitFigure::FanFrequency << "50"
                                   << "Hz";
    // The B circuit reads the members prefixed with "B_", so the unprefixed A values in the same
    // text never leak into it.
    QTest::newRow("B reads its own members") << a << BoxBoard::B << CircuitFigure::SupplyTemp << "30.0"
                                             << "℃";
    QTest::newRow("B return pressure") << a << BoxBoard::B << CircuitFigure::ReturnPressure << "0.18"
                                       << "Mpa";
    // The figures handle absence differently: A's missing return pressure shows an empty value,
    // while B's missing bypass and fan read as 0 and show "0.0" and "0".
    QTest::newRow("B absent bypass reads zero") << a << BoxBoard::B << CircuitFigure::BypassRatio << "0.0"
                                                << "%";
    QTest::newRow("B absent fan reads zero") << a << BoxBoard::B << CircuitFigure::FanFrequency << "0"
                                             << "Hz";
}

void TestBoxCircuit::circuitTags()
{
    QFETCH(QByteArray, details);
    QFETCH(BoxBoard, circuit);
    QFETCH(CircuitFigure, figure);
    QFETCH(QString, value);
    QFETCH(QString, unit);
    const auto record = detailsFrom(details.constData());
    const BoxDetailTexts::TagText text = BoxDetailTexts::circuitTag(ptr(record), circuit, figure);
    QCOMPARE(text.value, value);
    QCOMPARE(text.unit, unit);
}

// Circuit A's mode is the unprefixed running_mode, and B's is B_running_mode; a circuit allows
// remote setting only when its mode is exactly 1.
void TestBoxCircuit::remoteSetting_data()
{
    QTest::addColumn<QByteArray>("details");
    QTest::addColumn<bool>("a");
    QTest::addColumn<bool>("b");
    QTest::addColumn<bool>("both");

    QTest::newRow("no details") << QByteArray("null") << false << false << false;
    QTest::newRow("(1, 1)") << QByteArray(R"({"running_mode": 1, "B_running_mode": 1})") << true << true << true;
    QTest::newRow("(1, 0)") << QByteArray(R"({"running_mode": 1, "B_running_mode": 0})") << true << false << false;
    QTest::newRow("(0, 1)") << QByteArray(R"({"running_mode": 0, "B_running_mode": 1})") << false << true << false;
    QTest::newRow("(0, 0)") << QByteArray(R"({"running_mode": 0, "B_running_mode": 0})") << false << false << false;
    QTest::newRow("absent modes") << QByteArray("{}") << false << false << false;
    // Mode 2 refuses A, showing that the test is equality with 1 rather than nonzero.
    QTest::newRow("2 is not 1") << QByteArray(R"({"running_mode": 2, "B_running_mode": 1})") << false << true << false;
}

void TestBoxCircuit::remoteSetting()
{
    QFETCH(QByteArray, details);
    QFETCH(bool, a);
    QFETCH(bool, b);
    QFETCH(bool, both);
    const auto record = detailsFrom(details.constData());
    QCOMPARE(BoxDetailTexts::remoteAllowed(ptr(record), BoxBoard::A), a);
    QCOMPARE(BoxDetailTexts::remoteAllowed(ptr(record), BoxBoard::B), b);
    // Both needs both circuits to allow, so (1, 0) and (0, 1) refuse it.
    QCOMPARE(BoxDetailTexts::remoteAllowed(ptr(record), BoxBoard::Both), both);
    const QString allowed = QStringLiteral("当前允许远程设置");
    const QString refused = QStringLiteral("当前不允许远程设置");
    // The remote text is chosen only by the Both result in these rows.
    QCOMPARE(BoxDetailTexts::remoteText(ptr(record), BoxBoard::Both), both ? allowed : refused);
}

// The target list runs from 25 to 45 in steps of one, so 25 sits at index 0, 30 at 5 and 45 at 20.
void TestBoxCircuit::selectorValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");

    QTest::newRow("lowest") << "25" << 0;
    QTest::newRow("30") << "30" << 5;
    QTest::newRow("highest") << "45" << 20;
    QTest::newRow("empty") << "" << -1;
    // Lookup matches the exact item text, so "30.0" and " 30" are not found (-1), even though they
    // name a listed value.
    QTest::newRow("with a fraction") << "30.0" << -1;
    QTest::newRow("above the range") << "50" << -1;
    QTest::newRow("below the range") << "24" << -1;
    QTest::newRow("blank before") << " 30" << -1;
}

void TestBoxCircuit::selectorValues()
{
    QFETCH(QString, value);
    QFETCH(int, index);
    QCOMPARE(BoxDetailTexts::tempList().size(), 21);
    QCOMPARE(BoxDetailTexts::tempIndex(value), index);
    // The item text is checked only for found values and is the value followed by ℃.
    if (index >= 0)
        QCOMPARE(BoxDetailTexts::tempItemText(value), value + QStringLiteral("℃"));
}

void TestBoxCircuit::settempBodyAsSent()
{
    // The id and temperature strings are sent as JSON numbers, and the board as its lower-case
    // name; ordered_json keeps insertion order, so the compared text also fixes the member order
    // id, temp, board.
    QCOMPARE(QString::fromStdString(
                 BoxDetailTexts::settempBody(QStringLiteral("7"), QStringLiteral("30"), BoxBoard::A).dump()),
             QStringLiteral(R"({"id":7,"temp":30,"board":"a"})"));
    QCOMPARE(QString::fromStdString(
                 BoxDetailTexts::settempBody(QStringLiteral("1234"), QStringLiteral("45"), BoxBoard::Both).dump()),
             QStringLiteral(R"({"id":1234,"temp":45,"board":"both"})"));
    // The confirmation title quotes the value with its ℃ unit inside the Chinese quotation marks.
    QCOMPARE(BoxDetailTexts::confirmTitle(QStringLiteral("30")), QStringLiteral("确定要修改“30℃”吗?"));
}

void TestBoxCircuit::labelsInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("circuitB");
    QTest::addColumn<QString>("targetA");
    QTest::addColumn<QString>("targetBoth");
    QTest::addColumn<QString>("fan02");

    QTest::newRow("zh") << "zh"
                        << "回路B"
                        << "目标温度A："
                        << "目标温度："
                        << "端门风机02";
    // The English target title is glued to the circuit letter with no space and keeps the
    // full-width colon, exactly as the strings here require.
    QTest::newRow("en") << "en"
                        << "Circuit B"
                        << "Target TemperatureA："
                        << "Target Temperature："
                        << "End Door Fan 02";
}

void TestBoxCircuit::labelsInBothLanguages()
{
    QFETCH(QString, language);
    Localization::instance().switchLanguage(language, false);
    QTEST(BoxDetailTexts::circuitTitle(BoxBoard::B), "circuitB");
    QTEST(BoxDetailTexts::targetTitle(BoxBoard::A), "targetA");
    QTEST(BoxDetailTexts::targetTitle(BoxBoard::Both), "targetBoth");
    // The suffixed key yields a translated label that ends in the given suffix "02" in both
    // languages.
    QTEST(BoxDetailTexts::suffixed(QStringLiteral("End_Door_Fan_01_02"), QStringLiteral("02")), "fan02");
}

void TestBoxCircuit::tableHoldsBothPositionSets()
{
    // Numbered from 1 as drawn: the gauges, the bypass, the level mark and the two valve labels
    // move with the language.
    const QList<int> moving = {3, 4, 18, 19, 20, 31, 36, 40, 42};
    // The diagram table holds 42 elements, each with a Chinese and an English position; only the
    // nine listed ones differ between the two.
    const auto &elements = BoxDiagram::elements();
    QCOMPARE(int(elements.size()), 42);
    for (int i = 0; i < int(elements.size()); ++i) {
        const BoxDiagram::Element &e = elements[i];
        const bool moves = e.zh.x != e.en.x || e.zh.y != e.en.y;
        // The failure message names the element by its 1-based number, as in the moving list.
        QVERIFY2(moves == moving.contains(i + 1), qPrintable(QString::number(i + 1)));
        // at(true) must give the Chinese position and at(false) the English one.
        QVERIFY(e.at(true).x == e.zh.x && e.at(false).x == e.en.x);
        if (e.image)
            QVERIFY2(AppImages::exists(QString::fromLatin1(e.image)), e.image);
    }
    // Index 18 is element 19, the return pressure gauge; its English place (305, 298) is the one
    // bodyFollowsTheLanguage expects.
    QCOMPARE(elements[18].en.x, 305.0);
    QCOMPARE(elements[18].en.y, 298.0);
    QCOMPARE(elements[41].zh.x, 70.0);
}

// None of these elements is in the moving list, so their Chinese y, used below, is also their
// English y.
void TestBoxCircuit::picturesMeetThePipes_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<double>("bottom");

    // A picture's lower edge, at its table width and its own aspect ratio, is where the pipe below
    // it starts (or where the line it sits on ends).
    QTest::newRow("joint 2 onto the left riser") << 2 << 76.0;
    QTest::newRow("elbow 5 onto the right riser") << 5 << 77.0;
    QTest::newRow("valve 9 between the left risers") << 9 << 210.0;
    QTest::newRow("joint 12 on the return line") << 12 << 354.0;
    QTest::newRow("unit 15 between the right risers") << 15 << 250.0;
    QTest::newRow("joint 29 on the return line") << 29 << 354.0;
    QTest::newRow("tank 32 onto the branch") << 32 << 175.0;
    QTest::newRow("electric valve 35 onto its pipe") << 35 << 154.0;
    QTest::newRow("joint 38 on the lower branch") << 38 << 279.0;
}

void TestBoxCircuit::picturesMeetThePipes()
{
    QFETCH(int, element);
    QFETCH(double, bottom);
    const BoxDiagram::Element &e = BoxDiagram::elements()[element - 1];
    const QSizeF own = AppImages::defaultSize(QString::fromLatin1(e.image));
    // An empty default size would give no usable aspect ratio, so it is rejected first.
    QVERIFY(!own.isEmpty());
    // Bottom = y + table width × image height / width, within half a pixel; for example, a picture
    // 20 wide whose image is twice as tall as it is wide, placed at y 36, ends at 76.
    QVERIFY2(qAbs(e.zh.y + e.size.w * own.height() / own.width() - bottom) < 0.5, e.image);
}

void TestBoxCircuit::bodyShowsFiguresAndGreyAlarm()
{
    // A body with no details set yet shows the no-details texts.
    BoxCircuitBody body(BoxBoard::B);
    // The last tag is the alarm column's: one grey "--", as nothing reports alarms.
    QCOMPARE(body.tagName(body.tagCount() - 1), QStringLiteral("--"));
    // With no details the fan tag is just its unit, "Hz", while the bypass tag shows "--%",
    // matching circuitTag's no-details results.
    QCOMPARE(body.figureText(CircuitFigure::FanFrequency).joined(), QStringLiteral("Hz"));
    QCOMPARE(body.figureText(CircuitFigure::BypassRatio).joined(), QStringLiteral("--%"));

    const auto record = detailsFrom(R"({"B_fan_frequency": 48, "B_supply_liquid_flow": 3, "A_fan_frequency": 50})");
    body.setDetails(ptr(record));
    // Circuit tags join value and unit with no space, unlike the strip tags, and B's body ignores
    // A_fan_frequency.
    QCOMPARE(body.figureText(CircuitFigure::FanFrequency).joined(), QStringLiteral("48Hz"));
    QCOMPARE(body.figureText(CircuitFigure::Flow).joined(), QStringLiteral("3.00m³/h"));
    QCOMPARE(body.tagName(body.tagCount() - 1), QStringLiteral("--"));

    // Assistive technology reads every tag by its shown text.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&body);
    QVERIFY(face);
    QStringList names;
    for (int i = 0; i < face->childCount(); ++i)
        names << face->child(i)->text(QAccessible::Name);
    QVERIFY2(names.contains(QStringLiteral("48Hz")), qPrintable(names.join(u'|')));
    QVERIFY(names.contains(QStringLiteral("3.00m³/h")));
    // Exactly one "--" proves the bypass tag reads "--%" and that only the alarm tag shows the
    // bare dash.
    QCOMPARE(names.count(QStringLiteral("--")), 1);
}

void TestBoxCircuit::bodyFollowsTheLanguage()
{
    BoxCircuitBody body(BoxBoard::A);
    // Resizing to the size hint lays the diagram out so element positions can be read without
    // showing the widget.
    body.resize(body.sizeHint());
    const QPoint origin = BoxCircuitBody::diagramOrigin;
    // Fixed elements stand exactly where the table puts them, in both languages.
    const auto fixedOnes = [&] {
        QCOMPARE(body.elementPosition(16), origin + QPoint(65, 355));  // pump label
        QCOMPARE(body.elementPosition(5), origin + QPoint(127, 68));   // supply temperature tag
        QCOMPARE(body.elementPosition(38), origin + QPoint(262, 255)); // supplementary pump
    };
    fixedOnes();
    // Numbered from 0 here: the supply temperature gauge (3), the return pressure gauge (19) and
    // the level mark (42) take their English places and come back.
    const auto moving = [&](bool chinese) {
        // These 0-based indexes are table elements 3, 19 and 42; their offsets equal the zh and en
        // coordinates that tableHoldsBothPositionSets checks.
        QCOMPARE(body.elementPosition(2), origin + (chinese ? QPoint(127, 0) : QPoint(95, 3)));
        QCOMPARE(body.elementPosition(18), origin + (chinese ? QPoint(333, 295) : QPoint(305, 298)));
        QCOMPARE(body.elementPosition(41), origin + (chinese ? QPoint(70, 145) : QPoint(0, 75)));
    };
    moving(true);
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
    // The fixed elements are checked again after the switch, to prove the language change moves
    // only the listed ones.
    fixedOnes();
    moving(false);
    // Switching back checks that the positions return.
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    moving(true);
}

// QTEST_MAIN creates the application object the widgets and the accessibility query need, then
// runs every private slot, with the data-driven ones run once per row.
QTEST_MAIN(TestBoxCircuit)
#include "tst_box_circuit.moc"
