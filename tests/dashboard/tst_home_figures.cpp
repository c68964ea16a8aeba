// The dashboard's figures as data: the shares and axis labels computed from a reply, and what each
// summary card shows (levels on both sides of each threshold, value texts, missing figures).
#include "app/localization.h"
#include "pages/dashboard/home_cards.h"
#include "pages/dashboard/home_page_state.h"

#include <QTest>

using Level = HomeCards::Level;
using Five = QList<double>;
using FiveInts = QList<qint64>;

// Every test function runs against the English texts set in init; only cardsWithoutFigures
// switches to Chinese.
class TestHomeFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so the Chinese switch in cardsWithoutFigures cannot leak
    // into the English subtitles that the cards rows compare.
    void init() { Localization::instance().switchLanguage(QStringLiteral("en"), false); }
    void shares_data();
    void shares();
    void cards_data();
    void cards();
    void cardsWithoutFigures();
};

void TestHomeFigures::shares_data()
{
    QTest::addColumn<FiveInts>("counts");
    // The reply's own columns matter only in rows where every count is 0; there the expected
    // shares and axis equal them.
    QTest::addColumn<Five>("ownPer"); // the reply's own abnormal shares
    QTest::addColumn<FiveInts>("ownY");
    QTest::addColumn<Five>("shares");
    QTest::addColumn<FiveInts>("axis");

    const Five own{0.1, 0.2, 0.3, 0.4, 0.5};
    const FiveInts ownY{2, 4, 6, 8, 10};
    // Shares are each count over the largest count: 5/10 = 0.5 and 2/10 = 0.2. The expected axis
    // marks are the largest count times 1/5 through 5/5, so 10 gives 2, 4, 6, 8, 10.
    QTest::newRow("mixed") << FiveInts{5, 10, 0, 2, 10} << own << ownY << Five{0.5, 1, 0, 0.2, 1}
                           << FiveInts{2, 4, 6, 8, 10};
    // With 7 as the largest count, 7*2/5 = 2.8 and 7*4/5 = 5.6 are expected as 2 and 5, so the
    // marks are rounded down, not to the nearest.
    QTest::newRow("largest 7") << FiveInts{3, 0, 7, 1, 0} << own << ownY << Five{3.0 / 7, 0, 1, 1.0 / 7, 0}
                               << FiveInts{1, 2, 4, 5, 7};
    QTest::newRow("all zero keeps the reply's own") << FiveInts{0, 0, 0, 0, 0} << own << ownY << own << ownY;
    QTest::newRow("all zero without own values")
        << FiveInts{0, 0, 0, 0, 0} << Five{0, 0, 0, 0, 0} << FiveInts{0, 0, 0, 0, 0} << Five{0, 0, 0, 0, 0}
        << FiveInts{0, 0, 0, 0, 0};
    // A single count of 1 gives marks 0.2 to 0.8, all rounded down to 0, and only the top mark is
    // 1.
    QTest::newRow("one") << FiveInts{0, 0, 1, 0, 0} << own << ownY << Five{0, 0, 1, 0, 0} << FiveInts{0, 0, 0, 0, 1};
}

void TestHomeFigures::shares()
{
    QFETCH(FiveInts, counts);
    QFETCH(Five, ownPer);
    QFETCH(FiveInts, ownY);
    QFETCH(Five, shares);
    QFETCH(FiveInts, axis);

    HomeEntity e;
    // The trailing 9s are preset shares. In all-zero rows the status, inlet and outlet shares are
    // expected as 0, so computeShares must overwrite these values, not leave them.
    e.miner_status = HomeMinerStatus{counts[0], counts[1], counts[2], counts[3], counts[4], 9, 9, 9, 9, 9};
    e.miner_except =
        HomeMinerExcept{counts[0], counts[1], counts[2], counts[3], counts[4], ownPer[0], ownPer[1], ownPer[2],
                        ownPer[3], ownPer[4], ownY[0],   ownY[1],   ownY[2],   ownY[3],   ownY[4]};
    HomeTemperatureInletTemp inlet{counts[0], counts[1], counts[2], counts[3], counts[4], 9, 9, 9, 9, 9};
    // The outlet buckets get the counts in reverse order and are read back in reverse below. The
    // same expected shares therefore apply, while the outlet record is filled in a different
    // bucket order.
    HomeTemperatureOutletTemp outlet{counts[4], counts[3], counts[2], counts[1], counts[0], 9, 9, 9, 9, 9};
    e.temperature = HomeTemperature{inlet, outlet};
    HomePageState::computeShares(e);

    // With every count 0 there is no largest count to divide by. The status and temperature shares
    // are expected as 0, while the abnormal record keeps the reply's own shares and axis as the
    // data rows give them.
    const bool allZero = std::all_of(counts.cbegin(), counts.cend(), [](qint64 c) { return c == 0; });
    const Five statusShares = allZero ? Five{0, 0, 0, 0, 0} : shares;
    const HomeMinerStatus &s = *e.miner_status;
    QCOMPARE((Five{s.per1, s.per2, s.per3, s.per4, s.per5}), statusShares);
    const HomeMinerExcept &x = *e.miner_except;
    QCOMPARE((Five{x.per1, x.per2, x.per3, x.per4, x.per5}), shares);
    QCOMPARE((FiveInts{x.y1, x.y2, x.y3, x.y4, x.y5}), axis);
    const auto &in = *e.temperature->inlet_temp;
    QCOMPARE((Five{in.per1, in.per2, in.per3, in.per4, in.per5}), statusShares);
    const auto &out = *e.temperature->outlet_temp;
    QCOMPARE((Five{out.per5, out.per4, out.per3, out.per2, out.per1}), statusShares);
}

void TestHomeFigures::cards_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QRgb>("valueColor");
    QTest::addColumn<QRgb>("tint");

    // The level is stored as an int to match the int column, and cards() compares int(c.level) the
    // same way.
    const auto row = [](const char *name, int index, double value, Level level, const char *text, const char *image,
                        QRgb valueColor, QRgb tint) {
        QTest::newRow(name) << index << value << int(level) << QString::fromUtf8(text) << QString::fromLatin1(image)
                            << valueColor << tint;
    };
    // Value colours and tints differ for red and green, while orange uses the same colour for
    // both.
    const QRgb red = 0xFFFD6A5E, orange = 0xFFFFB866, green = 0xFF69B784;
    const QRgb redTint = 0xFFE72E2E, orangeTint = 0xFFFFB866, greenTint = 0xFF41B817;
    // The accept rate rows (card 4) bracket its thresholds: below 90 is red, 90 up to under 98 is
    // orange, and 98 or above is green. The text keeps at least one decimal, so 90 shows as 90.0.
    row("accept 89.9", 4, 89.9, Level::Red, "89.9%", "images/icon_sj_zxhgl1.png", red, redTint);
    row("accept 90", 4, 90, Level::Orange, "90.0%", "images/icon_sj_zxhgl2.png", orange, orangeTint);
    row("accept 97.9", 4, 97.9, Level::Orange, "97.9%", "images/icon_sj_zxhgl2.png", orange, orangeTint);
    row("accept 98", 4, 98, Level::Green, "98.0%", "images/icon_sj_zxhgl3.png", green, greenTint);
    row("accept 100", 4, 100, Level::Green, "100.0%", "images/icon_sj_zxhgl3.png", green, greenTint);
    // The efficiency card (card 5) turns orange at 95 and green at 98. 97.99 keeps both decimals,
    // so the text is not cut to one place.
    row("efficiency 94.9", 5, 94.9, Level::Red, "94.9%", "images/icon_sj_slyxl1.png", red, redTint);
    row("efficiency 95", 5, 95, Level::Orange, "95.0%", "images/icon_sj_slyxl2.png", orange, orangeTint);
    row("efficiency 97.99", 5, 97.99, Level::Orange, "97.99%", "images/icon_sj_slyxl2.png", orange, orangeTint);
    row("efficiency 98", 5, 98, Level::Green, "98.0%", "images/icon_sj_slyxl3.png", green, greenTint);
    // The bill ratio card (card 6) runs the other way: up to 50 is green, above 50 up to 95 is
    // orange, and above 95 is red.
    row("bill 50", 6, 50, Level::Green, "50.0%", "images/icon_sj_dfzb3.png", green, greenTint);
    row("bill 50.1", 6, 50.1, Level::Orange, "50.1%", "images/icon_sj_dfzb2.png", orange, orangeTint);
    row("bill 95", 6, 95, Level::Orange, "95.0%", "images/icon_sj_dfzb2.png", orange, orangeTint);
    row("bill 95.1", 6, 95.1, Level::Red, "95.1%", "images/icon_sj_dfzb1.png", red, redTint);
    // Cards without a level use fixed colours: blue for online, hashrate and load, and green for
    // the two pool cards. The count cards show whole numbers, 1238 and 7.
    row("online 1238", 0, 1238, Level::None, "1238", "images/icon_sj_zxds.png", 0xFF1D93FF, 0xFF1D93FF);
    row("hashrate 23.58", 1, 23.58, Level::None, "23.58", "images/icon_sj_sssl.png", 0xFF1D93FF, 0xFF1D93FF);
    row("pools 7", 2, 7, Level::None, "7", "images/icon_sj_kczxs.png", green, greenTint);
    row("pool hashrate 12", 3, 12, Level::None, "12.0", "images/icon_sj_kcsl.png", green, greenTint);
    row("load 0.25", 7, 0.25, Level::None, "0.25", "images/icon_sj_gdfh.png", 0xFF1D93FF, 0xFF1D93FF);
}

void TestHomeFigures::cards()
{
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QString, image);
    QFETCH(QRgb, valueColor);
    QFETCH(QRgb, tint);

    HomeEntity e;
    // One value feeds every figure, so whichever card the index picks reads it. The count fields
    // take it truncated, and the rows for count cards use whole values.
    e.online_count = qint64(value);
    e.miner_hashrate = value;
    e.miner_hashrate_unit = QStringLiteral("PH/s");
    e.pool_online = qint64(value);
    e.pool_hashrate = value;
    e.pool_hashrate_unit = QStringLiteral("EH/s");
    e.accept_rate = e.computility_rate = e.electric_bill_precent = e.electric_load = value;
    const HomeCards::Card c = HomeCards::card(index, e);
    QCOMPARE(int(c.level), level);
    QCOMPARE(c.value, text);
    QCOMPARE(c.image, image);
    QCOMPARE(c.valueColor.rgba(), valueColor);
    QCOMPARE(c.tint.rgb(), QColor::fromRgba(tint).rgb());
    // The tint is compared by rgb, which drops alpha, and its alpha is checked separately: every
    // card's tint is expected at 10 percent opacity.
    QCOMPARE(qRound(c.tint.alphaF() * 100), 10);
    // Indexed by card number. The two hashrate titles end with the unit strings set above, in
    // brackets.
    const QStringList subtitles{QStringLiteral("Online Miners"),         QStringLiteral("Real Time Hashrate (PH/s)"),
                                QStringLiteral("Pools Active"),          QStringLiteral("Pools Hashrate (EH/s)"),
                                QStringLiteral("Qualified Online Rate"), QStringLiteral("Hashrate Efficiency"),
                                QStringLiteral("Power Bill Ratio"),      QStringLiteral("Power Load")};
    QCOMPARE(c.subtitle, subtitles.at(index));

    // The same card without that figure: no value line, default tint and icon.
    HomeEntity none;
    const HomeCards::Card bare = HomeCards::card(index, none);
    // A default HomeEntity still has count fields of 0, so cards 0 and 2 show "0", while the other
    // cards, lacking their figure, show no value.
    if (index == 0 || index == 2)
        QCOMPARE(bare.value, QStringLiteral("0")); // counts default to 0
    else
        QCOMPARE(bare.value, QString());
    QCOMPARE(bare.level, Level::None);
    // A card for an empty entity must look like one built with no entity at all, so its icon and
    // tint are compared to the nullopt card.
    QCOMPARE(bare.image, HomeCards::card(index, std::nullopt).image);
    QCOMPARE(bare.tint, HomeCards::card(index, std::nullopt).tint);
}

void TestHomeFigures::cardsWithoutFigures()
{
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    // Without a reply, the two hashrate titles, which carry a unit, are empty; the other titles
    // show in Chinese.
    const QStringList subtitles{QStringLiteral("在线台数"),   QString(),
                                QStringLiteral("矿池在线数"), QString(),
                                QStringLiteral("在线合格率"), QStringLiteral("算力有效率"),
                                QStringLiteral("电费占比"),   QStringLiteral("电力负荷")};
    // subtitles has eight entries, so this loop relies on HomeCards::count being at most eight.
    for (int i = 0; i < HomeCards::count; ++i) {
        const HomeCards::Card c = HomeCards::card(i, std::nullopt);
        QCOMPARE(c.value, QString());
        QCOMPARE(c.subtitle, subtitles.at(i));
        QCOMPARE(c.level, Level::None);
    }
    // Rate cards start red with their first icon.
    QCOMPARE(HomeCards::card(5, std::nullopt).tint.rgb(), QColor::fromRgba(0xFFE72E2E).rgb());
    QCOMPARE(HomeCards::card(5, std::nullopt).image, QStringLiteral("images/icon_sj_slyxl1.png"));
}

QTEST_MAIN(TestHomeFigures)
#include "tst_home_figures.moc"
