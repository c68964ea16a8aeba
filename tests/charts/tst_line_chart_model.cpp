// The time-series chart's arithmetic: reading points, axis texts, picks, dot colours and tooltip
// entries. Runs in the time zone Asia/Kolkata (UTC+5:30, set by CTest), so a time shown in UTC
// instead of local time, or the wrong day around midnight, shows.
#include "app/localization.h"
#include "charts/line_chart_model.h"
#include "charts/line_chart_sample12.h"

#include <QTest>

using json = nlohmann::ordered_json;
using namespace LineChartModel;

namespace {

// One minute in milliseconds, the step between points.
constexpr qint64 minute = 60'000;
// 2024-05-05 08:00 UTC, 13:30 in Kolkata; 2024-05-04 20:00 UTC is 01:30 on the 5th there.
constexpr qint64 may5at0800utc = 1714896000000;
constexpr qint64 may4at2000utc = 1714852800000;

// A series of values one minute apart from the given start.
json series(const QList<double> &values, qint64 start = may5at0800utc)
{
    json points = json::array();
    // Point i stands at start + i minutes, with values[i] as its value.
    for (qsizetype i = 0; i < values.size(); ++i)
        points.push_back(json::array({start + i * minute, values[i]}));
    return points;
}

QStringList texts(const QList<AxisLabel> &labels)
{
    QStringList list;
    for (const AxisLabel &label : labels)
        list << label.text;
    return list;
}

QList<double> places(const QList<AxisLabel> &labels)
{
    QList<double> list;
    for (const AxisLabel &label : labels)
        list << label.value;
    return list;
}

// A built state straight from a series map.
std::unique_ptr<LineChartSample12State> built(const json &map, bool isHashrate, bool isDay = false)
{
    // The state is built synchronously here, without the event-loop turn the widget waits for.
    auto state = std::make_unique<LineChartSample12State>(map, isDay, isHashrate);
    // Day labels follow isDay; buildSeries then reads the lines at once.
    state->dayLabels = isDay;
    state->buildSeries();
    return state;
}

// 11 indexes over a plot 500 px wide from x = 52: index i stands at 52 + 50 i.
const QRectF plot(52, 0, 500, 100);

QStringList entryTexts(const QList<TooltipEntry> &entries)
{
    QStringList list;
    // Joins each entry's fields as shown, date line first; in the rows below, only the first entry
    // has a date line.
    for (const TooltipEntry &entry : entries)
        list << entry.dateLine + entry.label + entry.value + entry.unit;
    return list;
}

// The current row's value of a column, as an expression.
template <typename T> const T &fetched(const char *column)
{
    // Reads a column the test did not QFETCH. T must match the column's type, since the pointer is
    // cast without any check.
    return *static_cast<const T *>(QTest::qData(column, qMetaTypeId<T>()));
}

} // namespace

class TestLineChartModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Localization::instance().switchLanguage(QStringLiteral("en"), false); }
    void readsPoints_data();
    void readsPoints();
    void labelPlacesLeaveTheEnds_data();
    void labelPlacesLeaveTheEnds();
    void leftLabelsBlankRepeats_data();
    void leftLabelsBlankRepeats();
    void rightTexts_data();
    void rightTexts();
    void referencePrice_data();
    void referencePrice();
    void bottomLabelsAndDateLine_data();
    void bottomLabelsAndDateLine();
    void picks_data();
    void picks();
    void linesKeepTheirShapeWhenThinned();
    void dotColours_data();
    void dotColours();
    void tooltipEntries_data();
    void tooltipEntries();
};

void TestLineChartModel::readsPoints_data()
{
    QTest::addColumn<QByteArray>("series");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<double>>("values");

    // Values may be numbers or number texts. Surrounding spaces are trimmed, so " 7 " reads as 7,
    // and 1e3 reads as 1000.
    QTest::newRow("numbers and number texts")
        << QByteArray(R"([[1714896000000, 12], [1714896060000, "12.5"], [1714896120000, " 7 "], [1714896180000, 1e3]])")
        << QList<qint64>{1714896000000, 1714896060000, 1714896120000, 1714896180000}
        << QList<double>{12, 12.5, 7, 1000};
    // Only +2.5, -1e2 and .5 are kept. Hex, two signs, a comma, an inner space and the rest are
    // left out, 1e999 because it overflows a double.
    QTest::newRow("number texts as written")
        << QByteArray(R"([[1, "+2.5"], [2, "-1e2"], [3, ".5"], [4, "0x10"], [5, "+-1"], [6, "1,5"], [7, "2 3"],
                          [8, ""], [9, " "], [10, "1e999"]])")
        << QList<qint64>{1, 2, 3} << QList<double>{2.5, -100, 0.5};
    // A point needs an integral number as its time and a finite number as its value. Times 2.5,
    // "3" and 1e300 fail, as do values null, true, "nan", "inf" and a list. [9] has no value; 11.0
    // counts as time 11, and a third member is ignored.
    QTest::newRow("hostile points are left out")
        << QByteArray(R"([[1, 1], [2.5, 1], ["3", 1], [4, null], [5, "abc"], [6, "nan"], [7, "inf"], [8, true],
                          [9], 10, null, {"a": 1}, [1e300, 1], [-1, -2.5], [11.0, 3, "extra"], [12, [1]]])")
        << QList<qint64>{1, -1, 11} << QList<double>{1, -2.5, 3};
    // Anything other than an array gives no points.
    QTest::newRow("not a list") << QByteArray(R"({"0": [1, 2]})") << QList<qint64>() << QList<double>();
    QTest::newRow("a text") << QByteArray(R"("[[1, 2]]")") << QList<qint64>() << QList<double>();
    QTest::newRow("nothing") << QByteArray("null") << QList<qint64>() << QList<double>();
}

void TestLineChartModel::readsPoints()
{
    QFETCH(QByteArray, series);
    QFETCH(QList<qint64>, times);
    QFETCH(QList<double>, values);
    const json parsed = json::parse(series.toStdString());
    // Every point is checked by both time and value, and the size check makes the two lists match
    // in length.
    const LinePoints points = LinePoints::read(parsed);
    QCOMPARE(points.values(), values);
    for (qsizetype i = 0; i < times.size(); ++i)
        QCOMPARE(points.time(i), times[i]);
    QCOMPARE(points.size(), times.size());
}

void TestLineChartModel::labelPlacesLeaveTheEnds_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("axisPixels");
    QTest::addColumn<QList<double>>("places");

    // About one label per 40 px, at round steps, never on the lowest or the highest value.
    QTest::newRow("0 to 100 over 200 px") << 0.0 << 100.0 << 200.0 << QList<double>{20, 40, 60, 80};
    // Ends 3 and 97 fall between steps, and only the multiples of 20 inside them get labels.
    QTest::newRow("ends between steps") << 3.0 << 97.0 << 200.0 << QList<double>{20, 40, 60, 80};
    // A span of 2 over 160 px gives a step of 0.5, and -1 and 1 are the ends.
    QTest::newRow("below zero") << -1.0 << 1.0 << 160.0 << QList<double>{-0.5, 0, 0.5};
    // 30 px leave room for no label.
    QTest::newRow("short axis") << 10.0 << 11.0 << 30.0 << QList<double>{};
    QTest::newRow("no span") << 5.0 << 5.0 << 200.0 << QList<double>{};
    // high − low overflows to infinity, and no label is placed.
    QTest::newRow("huge values") << -1e308 << 1e308 << 200.0 << QList<double>{};
}

void TestLineChartModel::labelPlacesLeaveTheEnds()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, axisPixels);
    // niceInterval picks the step from the span and the axis length; labelPlaces then lists the
    // step's multiples strictly inside the range.
    QCOMPARE(labelPlaces(low, high, niceInterval(high - low, axisPixels)), fetched<QList<double>>("places"));
}

void TestLineChartModel::leftLabelsBlankRepeats_data()
{
    QTest::addColumn<double>("lastBefore");
    QTest::addColumn<QList<double>>("places");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<double>("lastAfter");

    // Texts have one decimal, and a label whose text matches the last one shown is blank: 10.01
    // shows 10.0, 10.02 and 10.03 repeat it, and 10.06 rounds to 10.1.
    QTest::newRow("a run of one text shows once")
        << 5.0 << QList<double>{10.01, 10.02, 10.03, 10.06} << QStringList{"10.0", "", "", "10.1"} << 10.06;
    // The last value from the previous call, 10.04, reads 10.0, so 10.02 is blanked.
    QTest::newRow("the text of the last label shown")
        << 10.04 << QList<double>{10.02, 20} << QStringList{"", "20.0"} << 20.0;
    // A last value of 0 blanks nothing: 0 and then 0.01 both show 0.0, and only 0.02 repeats the
    // text of 0.01.
    QTest::newRow("nothing is blanked after 0")
        << 0.0 << QList<double>{0, 0.01, 0.02} << QStringList{"0.0", "0.0", ""} << 0.01;
    QTest::newRow("distinct labels") << 0.0 << QList<double>{20, 40, 60} << QStringList{"20.0", "40.0", "60.0"} << 60.0;
}

void TestLineChartModel::leftLabelsBlankRepeats()
{
    QFETCH(double, lastBefore);
    QFETCH(QList<double>, places);
    double last = lastBefore;
    const QList<AxisLabel> labels = leftLabels(places, last);
    QCOMPARE(texts(labels), fetched<QStringList>("texts"));
    QCOMPARE(::places(labels), places);
    // last is updated in place to the value of the last label shown, for the next call to compare
    // against.
    QCOMPARE(last, fetched<double>("lastAfter"));
}

void TestLineChartModel::rightTexts_data()
{
    QTest::addColumn<double>("windowHeight");
    QTest::addColumn<double>("maxPrice");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("texts");

    // With 0.5 as the highest price, fifths give 0.1 to 0.5, and the sixth label starts over at
    // 0.1.
    QTest::newRow("876 px: fifths") << 876.0 << 0.5 << 6 << QStringList{"0.1", "0.2", "0.3", "0.4", "0.5", "0.1"};
    // Halves of 0.6 alternate between 0.3 and 0.6.
    QTest::newRow("875 px: halves") << 875.0 << 0.6 << 5 << QStringList{"0.3", "0.6", "0.3", "0.6", "0.3"};
    // With no reference price, every text reads 0.0.
    QTest::newRow("no reference price") << 900.0 << 0.0 << 3 << QStringList{"0.0", "0.0", "0.0"};
}

void TestLineChartModel::rightTexts()
{
    QFETCH(int, count);
    // The texts do not depend on where they stand.
    QList<double> at;
    // Places 1000 px apart, well off any real axis, since positions must not affect the texts.
    for (int i = 0; i < count; ++i)
        at << 1000.0 * i;
    QCOMPARE(texts(rightLabels(at, fetched<double>("maxPrice"), fetched<double>("windowHeight"))),
             fetched<QStringList>("texts"));
}

void TestLineChartModel::referencePrice_data()
{
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<double>("maxPrice");

    // The largest price after the first is 0.5.
    QTest::newRow("largest after the first") << QList<double>{0.2, 0.5, 0.4} << 0.5;
    // The 9.0 at index 0 is skipped, leaving 0.
    QTest::newRow("the first point does not count") << QList<double>{9.0, 0.0, 0.0} << 0.0;
    // A negative largest price is raised to 0.
    QTest::newRow("negative prices give 0") << QList<double>{-1.0, -2.0, -0.5} << 0.0;
    QTest::newRow("a single point") << QList<double>{3.0} << 0.0;
}

void TestLineChartModel::referencePrice()
{
    QFETCH(QList<double>, prices);
    // Only the price series varies; the local and outside lines just need points for the build.
    const json map = {{"local", series({1, 2, 3})}, {"outside", series({1, 2, 3})}, {"power_price", series(prices)}};
    QCOMPARE(built(map, false)->maxPrice, fetched<double>("maxPrice"));
}

void TestLineChartModel::bottomLabelsAndDateLine_data()
{
    QTest::addColumn<bool>("day");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("points");
    QTest::addColumn<qsizetype>("lastIndex");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<double>>("places");
    QTest::addColumn<QString>("dateLine");

    // In the minutes row, 08:00 UTC reads 13:30 locally, and the labels fall every two minutes.
    constexpr qint64 day = 24 * 60 * minute;
    // 300 px allow 7 labels over 10 steps: every second index, the last (10) left bare.
    QTest::newRow("minutes, local time") << false << may5at0800utc << minute << 11 << qsizetype(10)
                                         << QStringList{"13:30", "13:32", "13:34", "13:36", "13:38"}
                                         << QList<double>{0, 2, 4, 6, 8} << QStringLiteral("2024-5-5 13:30");
    // 20:00 UTC on May 4 is 01:30 on May 5 locally, so the first day label is 5/5, with a label
    // every two days.
    QTest::newRow("days, local date") << true << may4at2000utc << day << 11 << qsizetype(10)
                                      << QStringList{"5/5", "5/7", "5/9", "5/11", "5/13"}
                                      << QList<double>{0, 2, 4, 6, 8} << QStringLiteral("2024-5-5 ");
    // The line has five points while lastIndex is 10, so the labels stop at index 4, the line's
    // last point.
    QTest::newRow("a longer line: no label past the first")
        << false << may4at2000utc << minute << 5 << qsizetype(10) << QStringList{"01:30", "01:32", "01:34"}
        << QList<double>{0, 2, 4} << QStringLiteral("2024-5-5 01:30");
    // With a single point, its index is labelled even though it is also the last.
    QTest::newRow("one point: the first index")
        << true << may5at0800utc << day << 1 << qsizetype(0) << QStringList{"5/5"} << QList<double>{0}
        << QStringLiteral("2024-5-5 ");
}

void TestLineChartModel::bottomLabelsAndDateLine()
{
    QFETCH(bool, day);
    QFETCH(qint64, start);
    QFETCH(qint64, step);
    QFETCH(int, points);
    json values = json::array();
    for (int i = 0; i < points; ++i)
        values.push_back(json::array({start + i * step, i}));
    const LinePoints local = LinePoints::read(values);
    // The axis here is 300 px long.
    const QList<AxisLabel> labels = bottomLabels(local, fetched<qsizetype>("lastIndex"), 300, day);
    QCOMPARE(texts(labels), fetched<QStringList>("labels"));
    QCOMPARE(::places(labels), fetched<QList<double>>("places"));
    // In day mode the date line keeps only the date and a trailing space, and months and days have
    // no leading zero.
    QCOMPARE(dateLine(start, day), fetched<QString>("dateLine"));
}

void TestLineChartModel::picks_data()
{
    QTest::addColumn<double>("pointerX");
    QTest::addColumn<QList<int>>("lines");   // the lines picked
    QTest::addColumn<QList<int>>("indexes"); // at these indexes

    // Local and pool hold 11 points, a third line 6; index i stands at 52 + 50 i.
    QTest::newRow("on index 2") << 152.0 << QList<int>{0, 1, 2} << QList<int>{2, 2, 2};
    // A pointer within 5 px of an index picks that index on either side: 157 is 5 px right of 152.
    QTest::newRow("5 px right of index 2") << 157.0 << QList<int>{0, 1, 2} << QList<int>{2, 2, 2};
    // 197 is 5 px left of 202, which is index 3.
    QTest::newRow("5 px left of index 3") << 197.0 << QList<int>{0, 1, 2} << QList<int>{3, 3, 3};
    // 6 px from index 2 is out of reach, and nothing is picked.
    QTest::newRow("6 px off") << 158.0 << QList<int>{} << QList<int>{};
    // 402 is index 7, past the six-point line, which is left out of the pick.
    QTest::newRow("past the short line's end") << 402.0 << QList<int>{0, 1} << QList<int>{7, 7};
    // 303 is 1 px right of index 5 at 302, the short line's last point.
    QTest::newRow("near the short line's last point") << 303.0 << QList<int>{0, 1, 2} << QList<int>{5, 5, 5};
    // 48 is 4 px left of index 0 at 52, still within reach.
    QTest::newRow("left of the plot") << 48.0 << QList<int>{0, 1, 2} << QList<int>{0, 0, 0};
    // 900 lies beyond index 10 at 552.
    QTest::newRow("far right") << 900.0 << QList<int>{} << QList<int>{};
}

void TestLineChartModel::picks()
{
    QFETCH(double, pointerX);
    QFETCH(QList<int>, lines);
    QFETCH(QList<int>, indexes);
    const QList<double> eleven{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const LinePoints local = LinePoints::read(series(eleven));
    const LinePoints pool = LinePoints::read(series(eleven));
    const LinePoints shorter = LinePoints::read(series(eleven.mid(0, 6)));
    // lastIndex 10 spreads the 11 indexes over the plot's 500 px.
    const QList<PickedPoint> picked = pick({&local, &pool, &shorter}, pointerX, plot, 10);
    QList<int> pickedLines;
    QList<int> pickedIndexes;
    for (const PickedPoint &point : picked) {
        pickedLines << point.line;
        pickedIndexes << int(point.index);
        // Each pick carries its line's value at that index, which here equals the index.
        QCOMPARE(point.value, eleven[point.index]);
    }
    QCOMPARE(pickedLines, lines);
    QCOMPARE(pickedIndexes, indexes);
}

void TestLineChartModel::linesKeepTheirShapeWhenThinned()
{
    // 10,000 points over 100 px: a sawtooth with one spike down and one up.
    QList<double> values;
    // (i % 37) × 0.1 climbs from 0 to 3.6 and drops back every 37 points.
    for (int i = 0; i < 10'000; ++i)
        values << (i % 37) * 0.1;
    values[4321] = -50;
    values[8765] = 50;
    const LinePoints points = LinePoints::read(series(values, 0));
    const QRectF narrow(0, 0, 100, 100);
    for (bool extremesOnly : {false, true}) {
        // lastIndex 9999 spreads the points over 100 px, and the range -50…50 makes the two spikes
        // its ends.
        const QPolygonF line = linePolygon(points, narrow, 9'999, -50, 50, extremesOnly);
        // At most 4 points per pixel column, or 2 when keeping extremes only, over the 101 columns
        // from x = 0 to 100.
        QVERIFY(line.size() <= (extremesOnly ? 2 : 4) * 101);
        double top = 100;
        double bottom = 0;
        for (int i = 1; i < line.size(); ++i) {
            QVERIFY(line[i].x() >= line[i - 1].x()); // in index order
            top = qMin(top, line[i].y());
            bottom = qMax(bottom, line[i].y());
        }
        // Both spikes stay; the thinned line still spans the plot.
        QCOMPARE(top, 0.0);
        // The spikes at -50 and 50 are the range's ends, so keeping both reaches y = 0 and y =
        // 100.
        QCOMPARE(bottom, 100.0);
        // The last point lands on the right edge.
        QCOMPARE(line.constLast().x(), 100.0);
        // Without extremesOnly, the first point, value 0 at x = 0, is kept as it is.
        if (!extremesOnly)
            QCOMPARE(line.constFirst(), QPointF(0, yForValue(0, narrow, -50, 50)));
    }
    // Few points are drawn as they are.
    QCOMPARE(linePolygon(LinePoints::read(series({1, 2, 3}, 0)), narrow, 2, 1, 3).size(), 3);
}

void TestLineChartModel::dotColours_data()
{
    QTest::addColumn<bool>("hashrate");
    QTest::addColumn<QList<double>>("valuesAtIndex"); // of each line at the picked index
    QTest::addColumn<QList<QRgb>>("colours");

    // Colours are compared as ARGB values, one per picked line.
    QTest::newRow("hashrate, different") << true << QList<double>{5, 6} << QList<QRgb>{0xFF1D93FF, 0xFF69B784};
    // When the two hashrate lines meet at the picked index, the second dot takes the first line's
    // colour.
    QTest::newRow("hashrate, equal: both blue") << true << QList<double>{5, 5} << QList<QRgb>{0xFF1D93FF, 0xFF1D93FF};
    QTest::newRow("power, different") << false << QList<double>{5, 6, 7}
                                      << QList<QRgb>{0xFF69B784, 0xFF1D93FF, 0xFFFD6A5E};
    // A price equal to usage takes usage's colour.
    QTest::newRow("power, price equals usage")
        << false << QList<double>{5, 6, 6} << QList<QRgb>{0xFF69B784, 0xFF1D93FF, 0xFF1D93FF};
    // When all three lines meet, all three take the first line's colour.
    QTest::newRow("power, all equal") << false << QList<double>{1, 1, 1}
                                      << QList<QRgb>{0xFF69B784, 0xFF69B784, 0xFF69B784};
}

void TestLineChartModel::dotColours()
{
    QFETCH(bool, hashrate);
    QFETCH(QList<double>, valuesAtIndex);
    QList<LinePoints> lines;
    // Each line reads 0, value, 0, so index 1 carries the value under test.
    for (double value : valuesAtIndex)
        lines << LinePoints::read(series({0, value, 0}));
    QList<const LinePoints *> pointers;
    for (const LinePoints &line : lines)
        pointers << &line;
    // lastIndex 2 over 500 px puts index i at 52 + 250 i, so x = 302 is index 1.
    const PointerInfo info = pointerInfo(pointers, hashrate, false, QString(), 302, plot, 2);
    QCOMPARE(info.picked.size(), valuesAtIndex.size());
    QList<QRgb> colours;
    for (const QColor &colour : info.dotColors)
        colours << colour.rgba();
    QCOMPARE(colours, fetched<QList<QRgb>>("colours"));
}

void TestLineChartModel::tooltipEntries_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("hashrate");
    QTest::addColumn<bool>("day");
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<double>("pointerX");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<QRgb>>("bullets");

    // Times t0 = 08:00 UTC (13:30 local), t1 one minute later, …; index i at 52 + 50 i over 10 steps.
    const QByteArray t = QByteArray::number(may5at0800utc);
    const QByteArray t1 = QByteArray::number(may5at0800utc + minute);
    const QByteArray t2 = QByteArray::number(may5at0800utc + 2 * minute);
    const QByteArray t9 = QByteArray::number(may5at0800utc + 9 * minute);
    const QByteArray t10 = QByteArray::number(may5at0800utc + 10 * minute);
    // Times 0, 1, 2, 9 and 10 minutes after t: five points, so index 3 is t9.
    const QByteArray localLine = "[[" + t + ",1],[" + t1 + ",1234.5],[" + t2 + ",12],[" + t9 + ",3],[" + t10 + ",4]]";

    // 102 is index 1, at 13:31. 1234.5 prints as 1,234.50 and the pool's text "2000" as 2,000,
    // each followed directly by the unit. The date line and an empty line come first.
    QTest::newRow("hashrate, values by time")
        << "en" << true << false
        << QByteArray(R"({"unit": "TH/s", "local": )" + localLine + R"(, "pool": [[)" + t + ",2],[" + t1 +
                      R"(,"2000"],[)" + t2 + ",5],[" + t9 + ",6],[" + t10 + ",7]]}")
        << 102.0 << QStringList{"2024-5-5 13:31\n\nLocal Hashrate：1,234.50TH/s", "Pools Hashrate：2,000TH/s"}
        << QList<QRgb>{0xFF1D93FF, 0xFF69B784};
    // 152 is index 2, value 12. In day mode the date line has no time.
    QTest::newRow("hashrate, day range, Chinese")
        << "zh" << true << true
        << QByteArray(R"({"unit": "PH/s", "local": )" + localLine + R"(, "pool": )" + localLine + "}") << 152.0
        << QStringList{"2024-5-5 \n\n本地算力：12PH/s", "矿池算力：12PH/s"} << QList<QRgb>{0xFF1D93FF, 0xFF69B784};
    // The pool has no point at t1, so its entry reads 0; the map has no unit, so nothing follows
    // the values.
    QTest::newRow("pool lacks the time: 0")
        << "en" << true << false
        << QByteArray(R"({"local": )" + localLine + R"(, "pool": [[1,9],[2,9],[3,9],[4,9],[5,9]]})") << 102.0
        << QStringList{"2024-5-5 13:31\n\nLocal Hashrate：1,234.50", "Pools Hashrate：0"}
        << QList<QRgb>{0xFF1D93FF, 0xFF69B784};
    // Power entries put a single line break after the date, and the price takes the map's unit
    // too.
    QTest::newRow("power, three rows") << "en" << false << false
                                       << QByteArray(R"({"unit": "MW", "local": )" + localLine + R"(, "outside": [[)" +
                                                     t + ",5],[" + t1 + R"(,6]], "power_price": [[)" + t + ",0.5],[" +
                                                     t1 + ",0.25]]}")
                                       << 102.0
                                       << QStringList{"2024-5-5 13:31\nPower plant supply：1,234.50MW",
                                                      "Site electricity usage：6MW", "Electricity unit price：0.25MW"}
                                       << QList<QRgb>{0xFF69B784, 0xFF1D93FF, 0xFFFD6A5E};
    // Usage ends early and is not picked at index 3: the price keeps its own label and value.
    QTest::newRow("power, a shorter line")
        << "en" << false << false
        << QByteArray(R"({"local": )" + localLine + R"(, "outside": [[)" + t + ",5],[" + t1 +
                      R"(,6]], "power_price": )" + localLine + "}")
        << 202.0 << QStringList{"2024-5-5 13:39\nPower plant supply：3", "Electricity unit price：3"}
        << QList<QRgb>{0xFF69B784, 0xFFFD6A5E};
    // Only pool reaches index 3: beyond the first line there is no tooltip.
    QTest::newRow("beyond the first line")
        << "en" << true << false
        << QByteArray(R"({"local": [[)" + t + ",1],[" + t1 + R"(,1]], "pool": )" + localLine + "}") << 202.0
        << QStringList{} << QList<QRgb>{};
}

void TestLineChartModel::tooltipEntries()
{
    QFETCH(QString, language);
    QFETCH(bool, hashrate);
    QFETCH(bool, day);
    QFETCH(QByteArray, map);
    QFETCH(double, pointerX);
    Localization::instance().switchLanguage(language, false);
    // The index comes from the first line; the other lines are matched to its time, and a time the
    // first line lacks gives no entries.
    const auto state = built(json::parse(map.toStdString()), hashrate, day);
    // The lines' times are 0, 1, 2, 9, 10 minutes: index 3 is t9 (shown as 13:39).
    const PointerInfo info = pointerInfo(state->lines(), hashrate, day, state->unit(), pointerX, plot, 10);
    QCOMPARE(entryTexts(info.entries), fetched<QStringList>("entries"));
    QList<QRgb> bullets;
    for (const TooltipEntry &entry : info.entries)
        bullets << entry.bulletColor.rgba();
    QCOMPARE(bullets, fetched<QList<QRgb>>("bullets"));
    // The date colour depends on the chart kind, hashrate or power.
    if (!info.entries.isEmpty())
        QCOMPARE(info.entries[0].dateColor.rgba(), hashrate ? 0xFF999999 : 0xFF666666);
}

QTEST_MAIN(TestLineChartModel)
#include "tst_line_chart_model.moc"
