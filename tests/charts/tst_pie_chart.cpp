// The work-mode chart: slices, label rewriting, legend columns, centre text, ring sections and the
// pointer over the ring.
#include "app/localization.h"
#include "charts/indicator.h"
#include "charts/pie_chart_widget.h"
#include "charts/pie_chart_widget_state.h"
#include "test_pictures.h"

#include <QTest>

namespace {

// One scan level handed to workmod: its count and the label the record carries, which the chart
// may rewrite.
struct Level
{
    qint64 count;
    QString hz;
};

// Builds the record the chart reads. Levels are appended to scan in the given order, so level j
// later becomes slice 3 + j. With no levels, the record holds only the three work-mode counts.
HomeWorkmod workmod(qint64 normal, qint64 lowPower, qint64 sleep, const QList<Level> &levels = {})
{
    HomeWorkmod record;
    record.normal = normal;
    record.low_power = lowPower;
    record.sleep = sleep;
    for (const Level &level : levels) {
        HomeWorkmodScan scan;
        scan.count = level.count;
        scan.hz = level.hz;
        record.scan << scan;
    }
    return record;
}

// Collects each slice's label in slice order. It serves both the slice list and the two legend
// lists.
QStringList labels(const QList<HomeWorkmodScan> &slices)
{
    QStringList list;
    for (const HomeWorkmodScan &slice : slices)
        list << slice.hz;
    return list;
}

// Collects each slice's percentage share in slice order.
QList<qint64> shares(const QList<HomeWorkmodScan> &slices)
{
    QList<qint64> list;
    for (const HomeWorkmodScan &slice : slices)
        list << slice.per;
    return list;
}

// Compares colours as QRgb values, so the check covers alpha as well.
QList<QRgb> colours(const QList<HomeWorkmodScan> &slices)
{
    QList<QRgb> list;
    for (const HomeWorkmodScan &slice : slices)
        list << slice.color.rgba();
    return list;
}

// Gives levels labelled "1档" to "N档", each with count 1, so every level gets an equal share. A
// count of 0 gives an empty list.
QList<Level> numberedLevels(int count)
{
    QList<Level> levels;
    for (int i = 1; i <= count; ++i)
        levels << Level{1, QString::number(i) + QStringLiteral("档")};
    return levels;
}

// Both ends of the range are included, so numberedLabels(1, 2, "档") gives two labels. A from
// greater than to gives an empty list.
QStringList numberedLabels(int from, int to, const QString &suffix)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i) + suffix;
    return list;
}

// A white host window of the console's size, as the dashboard's panel.
void whiten(QWidget &window)
{
    // The chart's layout is measured against this host, so the height used for the pictures is
    // 720.
    window.resize(1206, 720);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
}

// Paints the area; keeps the picture for a look (test_pictures.h).
void saveShot(QWidget &window, const QRect &area, const QString &name)
{
    // Grabs only the given area of the host window rather than the whole 1206 by 720 window.
    const QPixmap shot = window.grab(area);
    QVERIFY(!shot.isNull());
    QVERIFY(TestPictures::look(shot, name));
}

// Work-mode slices keep these fixed colours, whatever the palette holds.
constexpr QRgb normalColour = 0xFF47BE70;
constexpr QRgb lowPowerColour = 0xFF1D93FF;
constexpr QRgb sleepColour = 0xFFBABABA;

} // namespace

// Lets HomeWorkmod be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(HomeWorkmod)

class TestPieChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row. It puts English back so no test inherits a
    // language from the one before it.
    void cleanup() { Localization::instance().switchLanguage(QStringLiteral("en"), false); }
    void slices_data();
    void slices();
    void levelColours();
    void labelsFollowTheLanguage();
    void sectionsAndPointing_data();
    void sectionsAndPointing();
    void layoutFollowsTheWindow();
    void pointerOverTheRingSelects();
    void legendColumnsOnScreen();
};

void TestPieChart::slices_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<HomeWorkmod>("record");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<qint64>>("shares");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QString>("centre"); // share and label of the largest slice, "" for none

    const QStringList zhModes{QStringLiteral("正常"), QStringLiteral("低功耗"), QStringLiteral("睡眠")};
    const QStringList enModes{QStringLiteral("Normal"), QStringLiteral("Low power"), QStringLiteral("Sleep")};

    // Counts 60, 30 and 10 total 100, so each share equals its count and Normal, the largest,
    // fills the centre.
    QTest::newRow("work modes only") << "zh" << workmod(60, 30, 10) << zhModes << QList<qint64>{60, 30, 10} << zhModes
                                     << QStringList() << QStringLiteral("60% 正常");
    // Each share is 100 / 3, cut to 33, and the shares are not pushed up to 100. On a tie the
    // later slice becomes the largest, so Sleep is shown.
    QTest::newRow("equal counts: the last wins") << "en" << workmod(1, 1, 1) << enModes << QList<qint64>{33, 33, 33}
                                                 << enModes << QStringList() << QStringLiteral("33% Sleep");
    // Normal and Low power tie at 50 and the later one wins. Sleep, with count 0, still gets a
    // slice with share 0.
    QTest::newRow("equal first two") << "en" << workmod(5, 5, 0) << enModes << QList<qint64>{50, 50, 0} << enModes
                                     << QStringList() << QStringLiteral("50% Low power");
    // With a total of zero there are no slices, legends or centre text, even though a level is
    // present.
    QTest::newRow("nothing counted") << "zh" << workmod(0, 0, 0, {{0, QStringLiteral("1档")}}) << QStringList()
                                     << QList<qint64>() << QStringList() << QStringList() << QString();
    // -5 and -3 are treated as 0. That leaves a total of 10, all Low power, so it gets 100. The
    // negative level still keeps its slice and its legend entry.
    QTest::newRow("negative counts count as none")
        << "en" << workmod(-5, 10, 0, {{-3, QStringLiteral("1 Level")}}) << enModes + QStringList{"1 Level"}
        << QList<qint64>{0, 100, 0, 0} << enModes + QStringList{"1 Level"} << QStringList()
        << QStringLiteral("100% Low power");

    const QList<Level> withEmpty{{1, QStringLiteral("1档")}, {1, QStringLiteral("2档")}, {0, QStringLiteral("空档")}};
    // The total is 2 + 1 + 1 = 4, giving 50 for Normal and 25 for each level. The empty level
    // keeps its slice but moves to the right legend. Zero-count work modes stay on the left.
    QTest::newRow("empty level, Chinese texts, Chinese")
        << "zh" << workmod(2, 0, 0, withEmpty) << zhModes + QStringList{"1档", "2档", "空档"}
        << QList<qint64>{50, 0, 0, 25, 25, 0} << zhModes + QStringList{"1档", "2档"} << QStringList{"空档"}
        << QStringLiteral("50% 正常");
    const QList<Level> englishWithEmpty{
        {1, QStringLiteral("1 Level")}, {1, QStringLiteral("2 Level")}, {0, QStringLiteral("Empty Level")}};
    // Labels are rewritten for the current language, whatever language the record's texts are in.
    QTest::newRow("empty level, English texts, Chinese")
        << "zh" << workmod(2, 0, 0, englishWithEmpty) << zhModes + QStringList{"1档", "2档", "空档"}
        << QList<qint64>{50, 0, 0, 25, 25, 0} << zhModes + QStringList{"1档", "2档"} << QStringList{"空档"}
        << QStringLiteral("50% 正常");
    // The same record relabelled into English. The shares are as in the Chinese row.
    QTest::newRow("empty level, Chinese texts, English")
        << "en" << workmod(2, 0, 0, withEmpty) << enModes + QStringList{"1 Level", "2 Level", "Empty Level"}
        << QList<qint64>{50, 0, 0, 25, 25, 0} << enModes + QStringList{"1 Level", "2 Level"}
        << QStringList{"Empty Level"} << QStringLiteral("50% Normal");
    // A bare number gains the level suffix and an empty label becomes the empty level. A total of
    // 4 gives 75 and 25.
    QTest::newRow("bare numbers and an empty label")
        << "en" << workmod(0, 0, 0, {{3, QStringLiteral("3")}, {1, QString()}})
        << enModes + QStringList{"3 Level", "Empty Level"} << QList<qint64>{0, 0, 0, 75, 25}
        << enModes + QStringList{"3 Level"} << QStringList{"Empty Level"} << QStringLiteral("75% 3 Level");
    // Both empty levels, the one labelled and the one blank, are left out of the left legend, and
    // only one goes to the right legend. Shares are 25 each, so the last slice, the blank label
    // turned 空档, wins the centre.
    QTest::newRow("a second empty level is not listed")
        << "zh" << workmod(1, 0, 0, {{1, QStringLiteral("空档")}, {1, QStringLiteral("1档")}, {1, QString()}})
        << zhModes + QStringList{"空档", "1档", "空档"} << QList<qint64>{25, 0, 0, 25, 25, 25}
        << zhModes + QStringList{"1档"} << QStringList{"空档"} << QStringLiteral("25% 空档");
    // Ten slices of count 1 give 10 each. The left column holds five entries, the three modes and
    // levels 1 and 2, and levels 3 to 7 go right.
    QTest::newRow("seven levels: two in the left column")
        << "zh" << workmod(1, 1, 1, numberedLevels(7)) << zhModes + numberedLabels(1, 7, "档")
        << QList<qint64>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10} << zhModes + numberedLabels(1, 2, "档")
        << numberedLabels(3, 7, "档") << QStringLiteral("10% 7档");
}

void TestPieChart::slices()
{
    QFETCH(QString, language);
    QFETCH(HomeWorkmod, record);
    // The language is set before building because labels are chosen when initData runs.
    Localization::instance().switchLanguage(language, false);

    PieChartWidgetState state;
    state.initData(record);
    QFETCH(QStringList, labels);
    QFETCH(QList<qint64>, shares);
    // The :: prefix reaches the namespace helper, which the fetched local named labels hides.
    QCOMPARE(::labels(state.slices), labels);
    QCOMPARE(::shares(state.slices), shares);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QCOMPARE(::labels(state.leftLegend), left);
    QCOMPARE(::labels(state.rightLegend), right);

    // One column lists every slice; two columns are the two legends.
    const auto columns = state.legendColumns();
    if (state.slices.isEmpty())
        QVERIFY(columns.isEmpty());
    else if (right.isEmpty())
        QCOMPARE(columns, QList<QList<HomeWorkmodScan>>{state.slices});
    else
        QCOMPARE(columns, (QList<QList<HomeWorkmodScan>>{state.leftLegend, state.rightLegend}));

    QFETCH(QString, centre);
    // Returns nothing when there are no slices, so the row's expected centre is an empty string.
    const auto text = state.centreText();
    QCOMPARE(text ? text->share + QLatin1Char(' ') + text->label : QString(), centre);
    if (text)
        QCOMPARE(text->shareColor, state.slices[state.largestIndex].color);

    // The scan records are the scan slices, rewritten in place.
    for (qsizetype j = 0; !state.slices.isEmpty() && j < record.scan.size(); ++j)
        QCOMPARE(record.scan[j], state.slices[3 + j]);
    // Rebuilding changes nothing.
    PieChartWidgetState again;
    // Built again from the record that initData has already rewritten. Equal slices show the
    // relabelling gives the same result when applied twice, for example "3 Level" stays "3 Level".
    again.initData(record);
    QCOMPARE(again.slices, state.slices);
}

void TestPieChart::levelColours()
{
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    // Taken by reference, so indexes are checked against the one palette the state itself uses.
    const QList<QColor> &palette = PieChartWidgetState::palette();
    QCOMPARE(palette.size(), 26);

    // Work modes take positions 0 to 2, level j position 3 + j, wrapping past the palette's end;
    // the empty level is yellow wherever it stands.
    HomeWorkmod record = workmod(1, 1, 1, numberedLevels(25));
    // Makes level 1, which is slice 4, the empty level, to show that its colour beats the palette
    // position.
    record.scan[1].hz = QStringLiteral("空档");
    PieChartWidgetState state;
    state.initData(record);
    // 3 work modes plus 25 levels give 28 slices.
    QCOMPARE(state.slices.size(), 28);
    QCOMPARE(colours(state.slices.mid(0, 3)), (QList<QRgb>{normalColour, lowPowerColour, sleepColour}));
    // Level 0 sits at position 3 and takes palette[3].
    QCOMPARE(state.slices[3].color, palette[3]);
    // Without the empty label this slice would take palette[4].
    QCOMPARE(state.slices[4].color.rgba(), PieChartWidgetState::emptyLevelColor);
    QCOMPARE(state.slices[5].color, palette[5]);
    // Slice 25 uses the palette's last entry, since 26 entries run 0 to 25.
    QCOMPARE(state.slices[25].color, palette[25]);
    // Positions past the end wrap to 3, not 0, so 26 maps to 3 and 27 to 4, and the work-mode
    // positions are never reused.
    QCOMPARE(state.slices[26].color, palette[3]);
    QCOMPARE(state.slices[27].color, palette[4]);
}

void TestPieChart::labelsFollowTheLanguage()
{
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    HomeWorkmod record = workmod(1, 1, 1, {{1, QStringLiteral("3 Level")}, {1, QStringLiteral("空档")}});
    // The widget relabels its own copy of the data. Unlike initData, it leaves the caller's record
    // unchanged, as the end of this test checks.
    PieChartWidget chart(record);
    // "3 Level" is rewritten to "3档" under Chinese.
    QCOMPARE(labels(chart.state().slices), (QStringList{"正常", "低功耗", "睡眠", "3档", "空档"}));

    // The chart rebuilds on a switch and its labels change language, back and forth.
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
    // The switch alone rebuilds the chart's state, with no call from the test.
    QCOMPARE(labels(chart.state().slices), (QStringList{"Normal", "Low power", "Sleep", "3 Level", "Empty Level"}));
    // The empty level keeps its colour across a rebuild.
    QCOMPARE(chart.state().slices[4].color.rgba(), PieChartWidgetState::emptyLevelColor);
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    QCOMPARE(labels(chart.state().slices), (QStringList{"正常", "低功耗", "睡眠", "3档", "空档"}));
    // The caller's record is left as it was.
    QCOMPARE(record.scan[0].hz, QStringLiteral("3 Level"));
}

void TestPieChart::sectionsAndPointing_data()
{
    // -1 means no section is selected.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QPointF>("pointer"); // from the ring's centre, at a window height of 1000
    QTest::addColumn<int>("section");

    // Shares 60, 30, 10 clockwise from three o'clock: 0–216°, 216–324°, 324–360°; the hole reaches 70,
    // a section 36 further, a selected one 54.
    QTest::newRow("first, below right") << -1 << QPointF(0, 90) << 0;
    // The angle is 225° and the radius is about 84.9, inside the second section's 216–324°.
    QTest::newRow("second, above left") << -1 << QPointF(-60, -60) << 1;
    // The angle is about 353.7° and the radius about 90.6, so it lands in 324–360°.
    QTest::newRow("third, just above three o'clock") << -1 << QPointF(90, -10) << 2;
    // A radius of about 42.4 is inside the 70 hole.
    QTest::newRow("in the hole") << -1 << QPointF(30, 30) << -1;
    // 110 is past the normal outer radius of 70 + 36 = 106.
    QTest::newRow("past a section's edge") << -1 << QPointF(0, 110) << -1;
    // A selected section reaches 70 + 54 = 124, so 110 still hits it.
    QTest::newRow("past it, but the section is selected") << 0 << QPointF(0, 110) << 0;
    // 125 is past the selected outer radius of 124.
    QTest::newRow("past a selected section's edge") << 0 << QPointF(0, 125) << -1;
}

void TestPieChart::sectionsAndPointing()
{
    QFETCH(int, selected);
    HomeWorkmod record = workmod(60, 30, 10);
    PieChartWidgetState state;
    state.initData(record);
    // Set before showingSections because the outer radius and title size depend on the selection.
    state.selectedIndex = selected;
    // At a height of 1000 the hole is 70, 0.07 H, matching the 0.07 * 900 check in
    // legendColumnsOnScreen.
    const QList<PieSection> sections = state.showingSections(1000);
    QCOMPARE(sections.size(), 3);
    // The second section starts after 60% of 360°, which is 216, and sweeps 30%, which is 108.
    QCOMPARE(sections[1].startDegrees, 216.0);
    QCOMPARE(sections[1].sweepDegrees, 108.0);
    QCOMPARE(sections[0].innerRadius, 70.0);
    QCOMPARE(sections[0].outerRadius, selected == 0 ? 124.0 : 106.0);
    QCOMPARE(sections[1].outerRadius, 106.0);
    // The title is the share alone, without a percent sign or label.
    QCOMPARE(sections[0].title, QStringLiteral("60"));
    QCOMPARE(sections[0].titleSize, selected == 0 ? 36.0 : 24.0);
    QFETCH(QPointF, pointer);
    QFETCH(int, section);
    // A static lookup that needs only the sections and the pointer's offset from the ring's
    // centre, with no widget.
    QCOMPARE(PieChartWidgetState::sectionAt(sections, pointer), section);
}

void TestPieChart::layoutFollowsTheWindow()
{
    // Five slices keep a left margin in the legend, six lose it; the ring's square is 0.21 H.
    const PieLayout five = PieChartWidgetState::layout(QSizeF(1000, 1000), 800, 5);
    // The ring box starts 30 in from the left edge.
    QCOMPARE(five.ringBox.left(), 30.0);
    QCOMPARE(five.ringBox.width(), 210.0);
    // 255 is 15 past the ring's right edge at 30 + 210 = 240.
    QCOMPARE(five.legendRect.left(), 255.0);
    // 800 − 255 = 545, so the legend ends at the x given as the second argument.
    QCOMPARE(five.legendRect.width(), 545.0);
    QCOMPARE(five.legendRect.height(), 230.0);
    QCOMPARE(five.legendTopMargin, 25.0);
    QCOMPARE(five.legendLeftMargin, 30.0);
    // Six slices drop the legend's left margin from 30 to 0.
    QCOMPARE(PieChartWidgetState::layout(QSizeF(1000, 1000), 800, 6).legendLeftMargin, 0.0);
    // A selected section stays inside the chart.
    QVERIFY(five.ringBox.center().y() - 124 >= 0);
    // 124 is the selected outer radius at a height of 1000.
    QVERIFY(five.ringBox.center().y() + 124 <= five.height);
}

void TestPieChart::pointerOverTheRingSelects()
{
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
    QWidget window;
    whiten(window);
    // The window owns the chart through the parent, so no delete is needed.
    auto *chart = new PieChartWidget(workmod(60, 30, 10), &window);
    chart->setGeometry(0, 0, 600, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // With nothing selected, the accessible name is the centre text of the largest slice.
    QCOMPARE(chart->accessibleName(), QStringLiteral("60% Normal"));

    // The centre is in the chart's own coordinates, as mouseMove on the chart expects.
    const QPointF centre = chart->chartLayout().ringBox.center();
    // Halfway between the inner and outer radius keeps the pointer inside the ring whatever the
    // layout's scale.
    const double middle = (chart->sections()[1].innerRadius + chart->sections()[1].outerRadius) / 2;
    QTest::mouseMove(chart, (centre + QPointF(0, -middle)).toPoint()); // twelve o'clock: low power
    QCOMPARE(chart->state().selectedIndex, 1);
    // The accessible name follows the section under the pointer.
    QCOMPARE(chart->accessibleName(), QStringLiteral("30% Low power"));
    QVERIFY(chart->sections()[1].selected);
    // The wait happens only when pictures are being kept, so the shot catches the section grown.
    if (!qEnvironmentVariableIsEmpty("ZORVEK_SHOT_DIR"))
        QTest::qWait(200); // the picture shows the section grown
    saveShot(window, QRect(0, 0, 600, 200), QStringLiteral("pie_selected"));

    // The hole clears the selection rather than keeping the last section.
    QTest::mouseMove(chart, centre.toPoint()); // the hole
    QCOMPARE(chart->state().selectedIndex, -1);
    // Six o'clock is 90° clockwise, inside the first section's 0–216°.
    QTest::mouseMove(chart, (centre + QPointF(0, middle)).toPoint());
    QCOMPARE(chart->state().selectedIndex, 0);
    QEvent leave(QEvent::Leave);
    // Leaving the widget clears the selection, and the name returns to the largest slice.
    QApplication::sendEvent(chart, &leave);
    QCOMPARE(chart->state().selectedIndex, -1);
    QCOMPARE(chart->accessibleName(), QStringLiteral("60% Normal"));
}

void TestPieChart::legendColumnsOnScreen()
{
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    QWidget window;
    whiten(window);
    // Four levels give seven slices. The left column takes the modes plus levels 1 and 2, as in
    // the seven-level data row.
    auto *chart = new PieChartWidget(workmod(40, 10, 5, numberedLevels(4)), &window);
    chart->setGeometry(10, 10, 560, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Left column: the work modes and levels 1 and 2; right column: levels 3 and 4, side by side.
    const auto indicators = chart->findChildren<Indicator *>(QStringLiteral("pieChartIndicator"));
    QStringList names;
    for (const Indicator *indicator : indicators)
        names << indicator->accessibleName();
    QCOMPARE(names, (QStringList{"正常", "低功耗", "睡眠", "1档", "2档", "3档", "4档"}));
    // Level 3 heads the right column, level with the first left entry.
    QCOMPARE(indicators[5]->y(), indicators[0]->y());
    QVERIFY(indicators[5]->x() > indicators[0]->x() + indicators[0]->width() / 2);
    // Level 3 is slice 5, so it takes palette[5].
    QCOMPARE(indicators[5]->color(), PieChartWidgetState::palette()[5]);

    saveShot(window, QRect(0, 0, 600, 240), QStringLiteral("pie_two_columns"));

    // A language switch relabels the legend; a window resize lays the chart out anew.
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
    names.clear();
    for (const Indicator *indicator : chart->findChildren<Indicator *>(QStringLiteral("pieChartIndicator")))
        names << indicator->accessibleName();
    QCOMPARE(names, (QStringList{"Normal", "Low power", "Sleep", "1 Level", "2 Level", "3 Level", "4 Level"}));
    // The chart keeps its 560 by 200 geometry, yet the layout below uses the window's height of
    // 900.
    window.resize(1000, 900);
    // The ring is 0.21 × 900 = 189 square and keeps its left offset of 30.
    QCOMPARE(chart->chartLayout().ringBox, QRectF(30, chart->chartLayout().ringBox.top(), 0.21 * 900, 0.21 * 900));
    QCOMPARE(chart->sections().constFirst().innerRadius, 0.07 * 900);
}

// Creates the application and runs each private slot, with its data rows, in turn.
QTEST_MAIN(TestPieChart)
#include "tst_pie_chart.moc"
