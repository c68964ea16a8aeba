// The time-series chart on screen: the data file read one loop turn after it is made, its two
// failures, a chart dropped before the read, the pointer's tooltip and the layout by window height.
#include "app/localization.h"
#include "charts/line_chart_plot.h"
#include "charts/line_chart_sample12.h"
#include "test_pictures.h"
#include "widgets/separator_widget.h"
#include "widgets/vertical_dashed_line.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using json = nlohmann::ordered_json;

namespace {

// Start of every generated series, in milliseconds since the epoch.
constexpr qint64 may5at0800utc = 1714896000000;

// n points a minute apart: a slow wave, and a second line a little below the first.
json wave(int n, double base, double lift)
{
    json points = json::array();
    // Point i lies i minutes after the start. At i = 0 both sin(0) and 0 % 5 are 0, so the first
    // value is exactly base, for example 120 on the local hashrate line.
    for (int i = 0; i < n; ++i)
        points.push_back(
            json::array({may5at0800utc + qint64(i) * 60'000, base + lift * std::sin(i / 7.0) + (i % 5) * lift / 20}));
    return points;
}

json hashrateMap(int n)
{
    // Two lines, local around 120 and pool around 112, both in PH/s.
    return {{"unit", "PH/s"}, {"local", wave(n, 120, 12)}, {"pool", wave(n, 112, 10)}};
}

json powerMap(int n)
{
    json price = json::array();
    // Prices are number texts that step through 40, 45 and 50 every ten points and then start
    // over. For 90 points the highest is 50, which powerFormFollowsWindowHeight expects as
    // maxPrice.
    for (int i = 0; i < n; ++i)
        price.push_back(json::array({may5at0800utc + qint64(i) * 60'000, std::to_string(40 + (i / 10) % 3 * 5)}));
    return {{"unit", "MW"}, {"local", wave(n, 90, 8)}, {"outside", wave(n, 70, 9)}, {"power_price", price}};
}

// A white window of the console's size with the chart across most of it, as the dashboard places it.
struct Host
{
    explicit Host(QSize size)
    {
        window.resize(size);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
    }
    LineChartSample12 *add(const json &map, bool isDay, bool isHashrate, bool isChinese = true)
    {
        auto *chart = new LineChartSample12(map, isDay, isHashrate, isChinese, &window);
        // 20 px in from the top-left, so the 720 × 240 shots below hold the chart with a 20 px
        // margin on each side (20 + 680 + 20 and 20 + 200 + 20).
        chart->setGeometry(20, 20, 680, 200);
        return chart;
    }
    QWidget window;
};

void saveShot(QWidget &window, const QRect &area, const QString &name)
{
    // A QVERIFY failure here returns only from this helper, but the test is already marked as
    // failed.
    const QPixmap shot = window.grab(area);
    QVERIFY(!shot.isNull());
    QVERIFY(TestPictures::look(shot, name));
}

// Moves the pointer there. The offscreen cursor reports nothing when it does not move, and a
// previous test may have left it at that very place, so it arrives from one pixel away.
void pointAt(QWidget *widget, const QPoint &point)
{
    QTest::mouseMove(widget, point + QPoint(1, 0));
    QTest::mouseMove(widget, point);
}

} // namespace

class TestLineChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts in English, whatever language a previous row switched to.
    void init() { Localization::instance().switchLanguage(QStringLiteral("en"), false); }
    // An empty path restores the bundled data file, so a path set by one row does not carry over
    // into the next.
    void cleanup() { LineChartSample12State::setDataFilePath(QString()); }
    void dataFileReadOneTurnLater_data();
    void dataFileReadOneTurnLater();
    void droppedChartBuildsNothing();
    void hostileRepliesDrawSafely_data();
    void hostileRepliesDrawSafely();
    void pointerShowsIndicatorAndTooltip();
    void tooltipKeepsValueAndUnitTogether_data();
    void tooltipKeepsValueAndUnitTogether();
    void powerFormFollowsWindowHeight_data();
    void powerFormFollowsWindowHeight();
};

void TestLineChart::dataFileReadOneTurnLater_data()
{
    QTest::addColumn<QByteArray>("file"); // "" keeps the bundled file; "-" names a missing one
    QTest::addColumn<bool>("built");

    QTest::newRow("bundled file") << QByteArray() << true;
    QTest::newRow("an object of our own") << QByteArray(R"( {"a": [1, 2]} )") << true;
    QTest::newRow("missing file") << QByteArray("-") << false;
    QTest::newRow("an array") << QByteArray("[1, 2]") << false;
    QTest::newRow("broken text") << QByteArray(R"({"a": )") << false;
}

void TestLineChart::dataFileReadOneTurnLater()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, built);
    QTemporaryDir dir;
    // "-" names a file in the new, empty temporary directory, so that file is missing. Other
    // non-empty rows first write their bytes to data.json.
    if (file == "-") {
        LineChartSample12State::setDataFilePath(dir.filePath(QStringLiteral("missing.json")));
    } else if (!file.isEmpty()) {
        QFile out(dir.filePath(QStringLiteral("data.json")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        // The path must be set before the chart is made, since the chart reads the file one loop
        // turn after it is created.
        LineChartSample12State::setDataFilePath(out.fileName());
    }
    // A failure is not reported anywhere.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

    Host host(QSize(1206, 720));
    LineChartSample12 *chart = host.add(hashrateMap(30), false, true);
    host.window.show();
    // Right after construction and show, nothing is built yet and there are no axis labels.
    QVERIFY(!chart->state()->isBuilt());
    QVERIFY(chart->plot()->bottomLabels().isEmpty());

    // One turn of the event loop runs the deferred read.
    QCoreApplication::processEvents();
    QCOMPARE(chart->state()->isBuilt(), built);
    // Even when the file holds only {"a": [1, 2]}, the 30 local points come from the map given to
    // the chart. The file decides whether the series get built, not what points they hold.
    QCOMPARE(chart->state()->localPoints.size(), built ? 30 : 0);
    QCOMPARE(chart->plot()->bottomLabels().isEmpty(), !built);
    QCOMPARE(chart->plot()->leftLabels().isEmpty(), !built);
    QVERIFY(!host.window.grab().isNull()); // paints either way
}

void TestLineChart::droppedChartBuildsNothing()
{
    Host host(QSize(1206, 720));
    QPointer<LineChartSample12> chart = host.add(hashrateMap(30), false, true);
    // A guarded pointer, so the state's deletion can be seen.
    QPointer<LineChartSample12State> state = chart->state();
    bool built = false;
    // The lambda captures a local by reference. Its context object is the window, which lives
    // until this test body ends.
    connect(state, &LineChartSample12State::seriesBuilt, &host.window, [&built] { built = true; });
    delete chart;
    // Deleting the chart destroys its state at once, so the read queued for the next loop turn has
    // no object left to emit seriesBuilt.
    QVERIFY(!state);
    QCoreApplication::processEvents();
    QVERIFY(!built);
}

void TestLineChart::hostileRepliesDrawSafely_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<bool>("isHashrate");
    QTest::addColumn<int>("lines"); // lines with points

    // Counts are of lines that have points: a non-object or members that are not lists give none,
    // while one point per line still counts.
    QTest::newRow("not an object") << QByteArray("[1, 2]") << true << 0;
    QTest::newRow("members not lists") << QByteArray(R"({"local": {"a": 1}, "pool": "x", "unit": 5})") << true << 0;
    QTest::newRow("one point") << QByteArray(R"({"local": [[1, 1]], "pool": [[1, 1]]})") << true << 2;
    QTest::newRow("a flat line") << QByteArray(R"({"local": [[1, 0], [2, 0], [3, 0]]})") << true << 1;
    // Values at both ends of the double range, including 5e-324 and a number given as text, still
    // load, and all three power lines keep points.
    QTest::newRow("the ends of the number range")
        << QByteArray(R"({"local": [[1, 1.7e308], [2, -1.7e308]], "outside": [[1, 5e-324], [2, "1e308"]],
                          "power_price": [[1, -1e308], [2, 1e308]]})")
        << false << 3;
    // Both lines keep points even with times out of order, repeated or far below zero.
    QTest::newRow("times out of order and repeated")
        << QByteArray(R"({"local": [[5, 1], [1, 2], [5, 3], [-9e15, 4]], "pool": [[5, 7], [5, 8], [1, 9]]})") << true
        << 2;
    // An empty price list is one line without points, leaving two lines with points.
    QTest::newRow("lines of different lengths")
        << QByteArray(R"({"local": [[1, 1]], "outside": [[1, 2], [2, 3], [3, 4]], "power_price": []})") << false << 2;
}

void TestLineChart::hostileRepliesDrawSafely()
{
    QFETCH(QByteArray, map);
    QFETCH(bool, isHashrate);
    QFETCH(int, lines);
    Host host(QSize(1206, 720));
    // Every row's map must be valid JSON, since json::parse throws on anything else.
    LineChartSample12 *chart = host.add(json::parse(map.toStdString()), true, isHashrate);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QCoreApplication::processEvents();
    int withPoints = 0;
    for (const LinePoints *line : chart->state()->lines())
        withPoints += line->isEmpty() ? 0 : 1;
    QCOMPARE(withPoints, lines);

    // Sweep the pointer over the whole chart, painting as it goes.
    for (int x = 0; x < chart->width(); x += 7) {
        // Steps of 7 px across the chart's full width, 20 px down, repainting after each move.
        pointAt(chart->plot(), QPoint(x, 20));
        // Each picked index must lie inside its own line, even where the lines differ in length.
        for (const PickedPoint &point : chart->plot()->pointer().picked)
            QVERIFY(point.index < chart->state()->lines()[point.line]->size());
        QVERIFY(!chart->plot()->grab().isNull());
    }
}

void TestLineChart::pointerShowsIndicatorAndTooltip()
{
    Host host(QSize(1206, 720));
    LineChartSample12 *chart = host.add(hashrateMap(60), false, true);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QCoreApplication::processEvents();
    QVERIFY(chart->state()->isBuilt());
    LineChartPlot *plot = chart->plot();
    // The accessible name joins the line titles with ", " in the current language.
    QCOMPARE(plot->accessibleName(), QStringLiteral("Local Hashrate, Pools Hashrate"));

    // Point at index 40 of 0 … 59.
    const QRectF area = plot->plotRect();
    // Indexes are spread evenly across plotRect, so index 40 of 0…59 stands 40/59 of its width
    // from the left edge.
    const double x = area.left() + 40.0 / 59 * area.width();
    pointAt(plot, QPoint(qRound(x), 40));
    QCOMPARE(plot->pointer().picked.size(), 2);
    QCOMPARE(plot->pointer().picked[0].index, 40);
    QCOMPARE(plot->pointer().entries.size(), 2);
    // The accessible description carries the tooltip text. Index 40 is 40 minutes after 08:00 UTC,
    // so 08:40 UTC, shown as 14:10 at UTC+5:30, followed by an empty line and one bulleted entry
    // per line.
    QVERIFY(plot->accessibleDescription().startsWith(QStringLiteral("2024-5-5 14:10\n\n● Local Hashrate：")));
    QVERIFY(plot->accessibleDescription().contains(QStringLiteral("● Pools Hashrate：")));
    const QRectF tooltip = plot->tooltipRect();
    QVERIFY(!tooltip.isEmpty());
    // The tooltip box must lie wholly inside the plot widget.
    QVERIFY(QRectF(plot->rect()).contains(tooltip));
    QVERIFY(tooltip.width() <= 146 + 32); // the Chinese text width and the padding
    saveShot(host.window, QRect(0, 0, 720, 240), QStringLiteral("line_hashrate"));

    // The wheel changes nothing: no zoom, no pan.
    const QList<AxisLabel> before = plot->bottomLabels();
    // One wheel notch (120 in angle delta) at the pointer's spot.
    QWheelEvent wheel(QPointF(x, 40), plot->mapToGlobal(QPointF(x, 40)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &wheel);
    // Neither plotRect nor the number of bottom labels changes.
    QCOMPARE(plot->plotRect(), area);
    QCOMPARE(plot->bottomLabels().size(), before.size());

    QEvent leave(QEvent::Leave);
    // Leaving the widget clears the pick and empties the accessible description.
    QApplication::sendEvent(plot, &leave);
    QVERIFY(plot->pointer().picked.isEmpty());
    QVERIFY(plot->accessibleDescription().isEmpty());
}

void TestLineChart::tooltipKeepsValueAndUnitTogether_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("unit");
    QTest::newRow("zh PH/s") << "zh"
                             << "PH/s";
    QTest::newRow("en PH/s") << "en"
                             << "PH/s";
    QTest::newRow("en EH/s") << "en"
                             << "EH/s";
}

void TestLineChart::tooltipKeepsValueAndUnitTogether()
{
    QFETCH(QString, language);
    QFETCH(QString, unit);
    Localization::instance().switchLanguage(language, false);
    // The language reaches the chart a second time, through the chinese flag passed to add().
    const bool chinese = language == QLatin1String("zh");
    // Values wide enough that an entry needs two lines in the box.
    json map = hashrateMap(60);
    // Every point gets the same value, so each entry's text is known: 1234.5 and 1198.25 are
    // formatted as 1,234.50 and 1,198.25.
    map["unit"] = unit.toStdString();
    for (auto &point : map["local"])
        point[1] = 1234.5;
    for (auto &point : map["pool"])
        point[1] = 1198.25;
    Host host(QSize(1206, 720));
    LineChartSample12 *chart = host.add(map, false, true, chinese);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // qWaitFor keeps running the event loop until the deferred build has happened or the wait
    // times out.
    QVERIFY(QTest::qWaitFor([&] { return chart->state()->isBuilt(); }));
    LineChartPlot *plot = chart->plot();
    const QRectF area = plot->plotRect();
    pointAt(plot, QPoint(qRound(area.left() + 40.0 / 59 * area.width()), 40));
    QCOMPARE(plot->pointer().entries.size(), 2);

    const QStringList lines = plot->tooltipLines();
    // The date line, the empty line under it, and each entry on more than one line.
    QVERIFY2(lines.size() > 4, qPrintable(lines.join(QLatin1Char('|'))));
    for (const QString &figure : {QStringLiteral("1,234.50"), QStringLiteral("1,198.25")}) {
        // A figure counts as whole only when some line ends with the number directly followed by
        // the unit, so any break between the two fails.
        const bool whole = std::any_of(lines.cbegin(), lines.cend(),
                                       [&](const QString &line) { return line.endsWith(figure + unit); });
        QVERIFY2(whole, qPrintable(figure + unit + QStringLiteral(" split in ") + lines.join(QLatin1Char('|'))));
    }
    // The width limits are 146 px for Chinese and 185 px for English text, plus 32 px of padding.
    QVERIFY(plot->tooltipRect().width() <= (chinese ? 146 : 185) + 32);
    // Shot names take the language and the unit's first letter, for example line_tooltip_enE.
    saveShot(host.window, QRect(0, 0, 720, 240), QStringLiteral("line_tooltip_%1%2").arg(language, unit.left(1)));
}

void TestLineChart::powerFormFollowsWindowHeight_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("perCycle");

    // 876 px gives fifths on the right axis and 875 px gives halves, so the switch lies between
    // the two.
    QTest::newRow("876 px") << 876 << 5;
    QTest::newRow("875 px") << 875 << 2;
}

void TestLineChart::powerFormFollowsWindowHeight()
{
    QFETCH(int, windowHeight);
    QFETCH(int, perCycle);
    Host host(QSize(1206, windowHeight));
    LineChartSample12 *chart = host.add(powerMap(90), false, false);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QCoreApplication::processEvents();

    // Heights follow the window; the dashed edges stand 50 px in and 38 px above the bottom.
    const int height = int(windowHeight * 0.29 - 50);
    // 876 × 0.29 − 50 = 204.04, truncated to 204; 875 gives 203.75, truncated to 203.
    QCOMPARE(chart->height(), height);
    auto *left = chart->findChild<VerticalDashedLine *>(QStringLiteral("lineChartLeftEdge"));
    auto *bottom = chart->findChild<SeparatorWidget *>(QStringLiteral("lineChartBottomEdge"));
    QVERIFY(left && bottom);
    // For a height of 204, the left dashed edge is 166 px tall at x = 50 and the bottom edge lies
    // at y = 165.
    QCOMPARE(left->geometry(), QRect(50, 0, 1, height - 38));
    QCOMPARE(bottom->geometry(), QRect(50, height - 39, chart->width() - 50, 1));

    // Right-hand texts: fractions of the highest price after the first point, in cycles.
    const LineChartPlot *plot = chart->plot();
    // 50 is the highest price text that powerMap produces.
    QCOMPARE(chart->state()->maxPrice, 50.0);
    QVERIFY(plot->rightLabels().size() >= 2);
    QCOMPARE(plot->rightLabels().size(), plot->leftLabels().size());
    for (int i = 0; i < plot->rightLabels().size(); ++i) {
        // Right labels stand at the same places as the left labels; only their texts differ.
        QCOMPARE(plot->rightLabels()[i].value, plot->leftLabels()[i].value);
        // Text i is 50 / perCycle × (i % perCycle + 1). With fifths that gives 10.0, 20.0, … 50.0
        // and then 10.0 again; with halves, 25.0, 50.0, 25.0 and so on.
        QCOMPARE(plot->rightLabels()[i].text, QString::number(50.0 / perCycle * (i % perCycle + 1), 'f', 1));
    }

    // The three entries of a pointed time.
    const QRectF area = plot->plotRect();
    // This points at index 60 of 0…89. There (60 / 10) % 3 is 0, so the price is 40.
    pointAt(chart->plot(), QPoint(qRound(area.left() + 60.0 / 89 * area.width()), 30));
    QCOMPARE(plot->pointer().entries.size(), 3);
    QCOMPARE(plot->pointer().entries[2].label, QStringLiteral("Electricity unit price："));
    // The price keeps its text form, "40", without decimals.
    QCOMPARE(plot->pointer().entries[2].value, QStringLiteral("40"));
    saveShot(host.window, QRect(0, 0, 720, height + 40), QStringLiteral("line_power_%1").arg(windowHeight));
}

QTEST_MAIN(TestLineChart)
#include "tst_line_chart.moc"
