// The dashboard against the simulated back end: when it asks for what, which reply it keeps, what
// it shows of the figures and the series, its layout, its texts in both languages, and that loads
// change the page in place.
#include "console_fixture.h"

#include "../shell/label_walk.h"
#include "app/app_string.h"
#include "app/even/event_bus.h"
#include "charts/indicator.h"
#include "charts/line_chart_sample12.h"
#include "charts/pie_chart_widget.h"
#include "home_data.h"
#include "pages/dashboard/home_status_panels.h"
#include "pages/dashboard/home_widgets.h"
#include "services/selected_site.h"
#include "test_pictures.h"
#include "widgets/pill_button.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

const QString homePath = QStringLiteral("anggregation/homepage/");
const QString minutePath = QStringLiteral("anggregation/computility/minute/");
const QString hourPath = QStringLiteral("anggregation/computility/hour/");
const QString dayPath = QStringLiteral("anggregation/computility/day/");

// The dashboard of a console opened on the first site, every opening reply in.
struct HomeFixture : ConsoleFixture
{
    HomePage *open()
    {
        if (!openFrame())
            return nullptr;
        return content<HomePage>();
    }

    // The dashboard, then the language switched to (the figures follow at the next load).
    HomePage *openIn(const QString &language)
    {
        HomePage *home = open();
        Localization::instance().switchLanguage(language, false);
        return home;
    }

    // Fires the frame's reload event with that key and waits until the dashboard's replies are in.
    bool reload(HomePage *home, const QString &key = HomePageState::pageKey)
    {
        eventBus().fire(ChangePoolEven{key});
        QCoreApplication::processEvents();
        return waitForDashboard() && home->state()->pendingReplies() == 0;
    }

    // Stores another site and reloads the dashboard for it.
    bool showSite(HomePage *home, int siteId)
    {
        SiteListSimpleEntity site;
        site.id = RecordId(siteId);
        SelectedSite::store(site);
        server().clearRequests();
        return reload(home);
    }

    QStringList dashboardPaths()
    {
        QStringList paths;
        for (const auto &request : server().requests()) {
            const QString path = request.path.section(QStringLiteral("/api/v1/"), 1);
            if (path.startsWith(QLatin1String("anggregation/")))
                paths << path;
        }
        return paths;
    }
};

template <typename T> T *child(QWidget *root, const QString &name)
{
    return root->findChild<T *>(name);
}

bool shown(QWidget *w)
{
    return w && w->isVisible();
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingAndTicksRequestBothKinds();
    void rangeButtonsFetchTheSeriesAlone();
    void pageKeyReloadRule();
    void overtakenRepliesAreHeldBack();
    void figuresShowInCardsAndPanels();
    void missingRecordsAndFailedReplies();
    void failedLoadsSaySoInThePanels();
    void layoutFollowsTheWindow_data();
    void layoutFollowsTheWindow();
    void textsInBothLanguages();
    void cardTitlesKeepTheirUnit_data();
    void cardTitlesKeepTheirUnit();
    void failuresLeaveWhatAlwaysShows_data();
    void failuresLeaveWhatAlwaysShows();
    void titlesAndLegendShowWhole_data();
    void titlesAndLegendShowWhole();
    void loadsChangeThePageInPlace();
};

void TestHomePage::openingAndTicksRequestBothKinds()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    // Opening runs two loads at once, before any site is stored; the frame's choice of site then
    // reloads the page once.
    QCOMPARE(f.dashboardPaths().count(homePath), 2);
    QCOMPARE(f.dashboardPaths().count(minutePath), 2);
    QCOMPARE(f.requestCount(homePath + QStringLiteral("101")), 1);
    QCOMPARE(f.requestCount(minutePath + QStringLiteral("101")), 1);
    QCOMPARE(f.dashboardPaths().size(), 6);
    QCOMPARE(f.server().requestsTo(homePath + QStringLiteral("101")).first().method, QByteArray("GET"));
    QCOMPARE(Storage::getString(PrefKeys::appLeftSel), QStringLiteral("home"));
    QVERIFY(home->state()->homeEntity);
    QVERIFY(home->chart());
    QCOMPARE(home->state()->refreshTimer->interval(), 60000);

    // A tick loads both again.
    f.server().clearRequests();
    home->state()->refreshTimer->setInterval(1);
    QVERIFY(waitFor([&] { return f.requestCount(homePath + QStringLiteral("101")) >= 1; }));
    home->state()->refreshTimer->stop();
    QVERIFY(ConsoleFixture::waitForDashboard());
    QCOMPARE(f.requestCount(minutePath + QStringLiteral("101")), f.requestCount(homePath + QStringLiteral("101")));
    QVERIFY(home->state()->homeEntity);
}

void TestHomePage::rangeButtonsFetchTheSeriesAlone()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    auto *hours = child<PillButton>(home, QStringLiteral("homeRange_1"));
    QVERIFY(hours);
    QCOMPARE(hours->text(), QStringLiteral("小时"));
    QCOMPARE(child<PillButton>(home, QStringLiteral("homeRange_0"))->text(), QStringLiteral("10分钟"));

    f.server().clearRequests();
    QTest::mouseClick(hours, Qt::LeftButton);
    // The choice shows at once, with the no-data picture until the hours arrive.
    QCOMPARE(home->state()->chartRange, 1);
    QVERIFY(!home->chart());
    QVERIFY(shown(child<QLabel>(home, QStringLiteral("homeChartNoData"))));
    QVERIFY(ConsoleFixture::waitForDashboard());
    QCOMPARE(f.dashboardPaths(), QStringList{hourPath + QStringLiteral("101")});
    QVERIFY(home->chart());
    QCOMPARE(home->state()->seriesMap["local"].size(), size_t(168));

    // The same button again fetches again; the next tick keeps the hours.
    QTest::mouseClick(hours, Qt::LeftButton);
    QVERIFY(ConsoleFixture::waitForDashboard());
    home->state()->refreshTimer->setInterval(1);
    QVERIFY(waitFor([&] { return f.requestCount(homePath + QStringLiteral("101")) >= 1; }));
    home->state()->refreshTimer->stop();
    QVERIFY(ConsoleFixture::waitForDashboard());
    QCOMPARE(f.requestCount(minutePath + QStringLiteral("101")), 0);
    QCOMPARE(f.requestCount(hourPath + QStringLiteral("101")), 2 + f.requestCount(homePath + QStringLiteral("101")));

    // Days: the chart reads day labels.
    QTest::mouseClick(child<PillButton>(home, QStringLiteral("homeRange_2")), Qt::LeftButton);
    QVERIFY(ConsoleFixture::waitForDashboard());
    QVERIFY(home->chart());
    QVERIFY(waitFor([&] { return home->chart()->state()->isBuilt(); }));
    QVERIFY(home->chart()->state()->dayLabels);
    QCOMPARE(f.requestCount(dayPath + QStringLiteral("101")), 1);
}

void TestHomePage::pageKeyReloadRule()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    f.server().clearRequests();
    // Another page's key first: had it reloaded anything, the counts below would show it.
    eventBus().fire(ChangePoolEven{QStringLiteral("mboxm")});
    QVERIFY(f.reload(home));
    QCOMPARE(f.dashboardPaths(), (QStringList{homePath + QStringLiteral("101"), minutePath + QStringLiteral("101")}));
}

void TestHomePage::overtakenRepliesAreHeldBack()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    HomePageState *state = home->state();

    // Figures: the older request answers last and well, the newer one fails; the page keeps none.
    f.server().failNext(QStringLiteral("anggregation/homepage/101"), 1, sim::Failure::delay(400));
    f.server().failNext(QStringLiteral("anggregation/homepage/101"), 1, sim::Failure::serverError(QStringLiteral("x")));
    eventBus().fire(ChangePoolEven{HomePageState::pageKey});
    QVERIFY(f.reload(home));
    f.sim.drain();
    QCOMPARE(f.requestCount(homePath + QStringLiteral("101")), 3);
    QVERIFY(!state->homeEntity);
    QVERIFY(!home->pie());
    QVERIFY(!shown(child<HomeText>(home, QStringLiteral("homeCardValue_0"))));

    // Series: minutes asked first and answered last; the hours, asked later, stay.
    f.server().failNext(QStringLiteral("anggregation/computility/minute/101"), 1, sim::Failure::delay(400));
    QTest::mouseClick(child<PillButton>(home, QStringLiteral("homeRange_0")), Qt::LeftButton);
    QTest::mouseClick(child<PillButton>(home, QStringLiteral("homeRange_1")), Qt::LeftButton);
    QVERIFY(ConsoleFixture::waitForDashboard());
    f.sim.drain();
    QCOMPARE(state->chartRange, 1);
    QCOMPARE(state->seriesMap["local"].size(), size_t(168));
    QVERIFY(home->chart());
}

void TestHomePage::figuresShowInCardsAndPanels()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    const HomeEntity &e = *home->state()->homeEntity;
    QCOMPARE(child<HomeText>(home, QStringLiteral("homeCardValue_0"))->fullText(), QString::number(e.online_count));
    QCOMPARE(child<HomeText>(home, QStringLiteral("homeCardValue_1"))->fullText(),
             AppString::realText(e.miner_hashrate));
    QCOMPARE(child<HomeText>(home, QStringLiteral("homeCardSubtitle_1"))->fullText(),
             QStringLiteral("实时算力 (") + e.miner_hashrate_unit + QLatin1Char(')'));
    QCOMPARE(child<HomeText>(home, QStringLiteral("homeCardValue_7"))->fullText(),
             AppString::realText(e.electric_load));

    // Bars follow the shares: the fullest bucket spans the row's room.
    auto *status = child<MinerStatusPanel>(home, QStringLiteral("homeMinerStatus"));
    const HomeMinerStatus &s = *e.miner_status;
    const QList<double> per{s.per1, s.per2, s.per3, s.per4, s.per5};
    const int fullest = int(std::max_element(per.cbegin(), per.cend()) - per.cbegin());
    for (int i = 0; i < 5; ++i) {
        QVERIFY(status->bars[i]->width() <= status->bars[fullest]->width());
        QCOMPARE(status->counts[i]->fullText(), QString::number(QList<qint64>{s.st1, s.st2, s.st3, s.st4, s.st5}[i]));
    }
    const int room = status->width() - (15 + 30 + 8) - 15 - 52;
    QVERIFY(qAbs(status->bars[fullest]->width() - room) <= 1);

    // The abnormal axis reads the labels from the top down.
    auto *abnormal = child<AbnormalStatusPanel>(home, QStringLiteral("homeAbnormalStatus"));
    const HomeMinerExcept &x = *e.miner_except;
    QStringList axis;
    for (HomeText *label : std::as_const(abnormal->axisLabels))
        axis << label->text();
    QCOMPARE(axis, (QStringList{QString::number(x.y5), QString::number(x.y4), QString::number(x.y3),
                                QString::number(x.y2), QString::number(x.y1)}));

    // The series unit stands above the chart; the pie shows the work modes.
    QCOMPARE(child<HomeText>(home, QStringLiteral("homeSeriesUnit"))->text(), QStringLiteral("PH/s"));
    QVERIFY(shown(home->pie()));
    QVERIFY(!shown(child<QLabel>(home, QStringLiteral("homeChartNoData"))));
}

void TestHomePage::missingRecordsAndFailedReplies()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    auto *temperature = child<TemperaturePanel>(home, QStringLiteral("homeTemperature"));
    auto *status = child<MinerStatusPanel>(home, QStringLiteral("homeMinerStatus"));
    auto *noData = child<QLabel>(home, QStringLiteral("homeChartNoData"));
    auto *unit = child<HomeText>(home, QStringLiteral("homeSeriesUnit"));

    // 104 carries no temperature record: that panel shows its headers only, the rest shows.
    QVERIFY(f.showSite(home, 104));
    QVERIFY(home->state()->homeEntity);
    QVERIFY(shown(temperature->inletHeader));
    QVERIFY(!shown(temperature->inletBars[0]) && !shown(temperature->bandTexts[0]));
    QVERIFY(shown(status->bars[0]));

    // 103: all abnormal counts 0, so the axis keeps the reply's own labels; its pool series is empty:
    // no chart, but the unit line.
    QVERIFY(f.showSite(home, 103));
    const HomeMinerExcept &x = *home->state()->homeEntity->miner_except;
    const auto &own = f.server().data().home().figures(103)["miner_except"];
    QCOMPARE(x.y5, own["y5"].get<qint64>());
    QCOMPARE(x.per3, own["per3"].get<double>());
    QVERIFY(!home->chart());
    QVERIFY(shown(noData));
    QVERIFY(shown(unit));

    // A failed figures reply after a good one leaves the page without figures; a failed series the
    // picture without unit line.
    QVERIFY(f.showSite(home, 101));
    QVERIFY(home->state()->homeEntity && home->chart());
    f.server().failNext(QStringLiteral("anggregation/.*"), 2, sim::Failure::serverError(QStringLiteral("down")));
    QVERIFY(f.reload(home));
    QVERIFY(!home->state()->homeEntity);
    QVERIFY(!home->pie());
    QVERIFY(!shown(status->bars[0]));
    QVERIFY(shown(child<HomeText>(home, QStringLiteral("homeCardSubtitle_0"))));
    QVERIFY(!shown(child<HomeText>(home, QStringLiteral("homeCardSubtitle_1"))));
    // The failed series says so where the chart would be: no picture of an empty series.
    QVERIFY(!home->chart() && !shown(noData) && !shown(unit));

    // A data member that is not an object counts as a failure.
    f.server().failNext(QStringLiteral("anggregation/homepage/101"), 1,
                        sim::Failure::rawBody("application/json", R"({"code":0,"data":[1,2]})"));
    QVERIFY(f.reload(home));
    QVERIFY(!home->state()->homeEntity);

    // An unknown site: both replies fail, nothing shows, nothing breaks.
    QVERIFY(f.showSite(home, 999));
    QCOMPARE(f.dashboardPaths(), (QStringList{homePath + QStringLiteral("999"), minutePath + QStringLiteral("999")}));
    QVERIFY(!home->state()->homeEntity && !home->chart());
}

void TestHomePage::failedLoadsSaySoInThePanels()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    const auto notices = [&](const QString &panel) {
        auto *notice = child<QWidget>(home, panel)->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
        return shown(notice) ? notice->text() : QString();
    };
    const QStringList figurePanels{QStringLiteral("homeWorkMode"), QStringLiteral("homeMinerStatus"),
                                   QStringLiteral("homeAbnormalStatus"), QStringLiteral("homeTemperature")};
    for (const QString &panel : figurePanels)
        QCOMPARE(notices(panel), QString());

    // Both requests of the reload the language switch starts fail.
    f.server().failNext(homePath + QStringLiteral("101"), 1,
                        sim::Failure::serverError(QStringLiteral("统计服务不可用")));
    f.server().failNext(minutePath + QStringLiteral("101"), 1,
                        sim::Failure::rawBody("application/json", R"({"code":0,"message":"ok","data":[1]})"));
    QWidget *language = f.frame()->titleBar()->languageIcon();
    QTest::mousePress(language, Qt::LeftButton, {}, language->rect().center());
    QVERIFY(waitFor([&] { return !notices(QStringLiteral("homeHashrate")).isEmpty(); }));
    QVERIFY(ConsoleFixture::waitForDashboard());
    for (const QString &panel : figurePanels)
        QCOMPARE(notices(panel), QStringLiteral("Failed to load: 统计服务不可用"));
    QCOMPARE(notices(QStringLiteral("homeHashrate")), QStringLiteral("Failed to load: 数据格式无法识别"));
    QVERIFY(!shown(child<QLabel>(home, QStringLiteral("homeChartNoData"))));

    // The range buttons ask for the series again: the chart comes back, the figures' notices stay.
    QTest::mouseClick(child<PillButton>(home, QStringLiteral("homeRange_1")), Qt::LeftButton);
    QVERIFY(waitFor([&] { return home->chart() != nullptr; }));
    QCOMPARE(notices(QStringLiteral("homeHashrate")), QString());
    QCOMPARE(notices(QStringLiteral("homeMinerStatus")), QStringLiteral("Failed to load: 统计服务不可用"));

    // The next reload brings the figures: no notice is left.
    QTest::mousePress(language, Qt::LeftButton, {}, language->rect().center());
    QVERIFY(waitFor([&] { return home->state()->homeEntity.has_value() && home->pie(); }));
    for (const QString &panel : figurePanels)
        QCOMPARE(notices(panel), QString());
}

void TestHomePage::layoutFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("after login") << QSize(1206, 720);
    QTest::newRow("large") << QSize(1600, 1000);
}

void TestHomePage::layoutFollowsTheWindow()
{
    QFETCH(QSize, window);
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    f.window->setMinimumSize(window);
    f.window->resize(window);
    QVERIFY(waitFor([&] { return home->pageLayout().W == window.width() && home->pageLayout().H == window.height(); }));
    const double H = window.height();

    const HomeLayout &l = home->pageLayout();
    const QRect hashrate = child<QWidget>(home, QStringLiteral("homeHashrate"))->geometry();
    const QRect work = child<QWidget>(home, QStringLiteral("homeWorkMode"))->geometry();
    QVERIFY(qAbs(hashrate.height() - 0.29 * H) <= 1);
    QVERIFY(qAbs(hashrate.width() * 3.0 - work.width() * 5.0) <= 8);
    const QRect status = child<QWidget>(home, QStringLiteral("homeMinerStatus"))->geometry();
    const QRect abnormal = child<QWidget>(home, QStringLiteral("homeAbnormalStatus"))->geometry();
    const QRect temperature = child<QWidget>(home, QStringLiteral("homeTemperature"))->geometry();
    QVERIFY(qAbs(status.width() * 2.0 - abnormal.width() * 3.0) <= 6);
    QVERIFY(qAbs(abnormal.width() - temperature.width()) <= 1);
    QCOMPARE(abnormal.left() - status.right() - 1, 15);
    // Cards: four to a row, each 2W/H times as wide as high; nothing leaves the page.
    const QRect card = child<QWidget>(home, QStringLiteral("homeCard_0"))->geometry();
    QVERIFY(qAbs(card.width() * H / (2.0 * window.width()) - card.height()) <= 1.5);
    QCOMPARE(child<QWidget>(home, QStringLiteral("homeCard_4"))->geometry().left(), card.left());
    QVERIFY(l.cards[7].right() <= home->width());
    QVERIFY(home->rect().contains(temperature));
    QVERIFY(hashrate.top() > child<QWidget>(home, QStringLiteral("homeCard_7"))->geometry().bottom());
    // The chart fills its panel below the header, 10 from the right edge.
    QVERIFY(home->chart());
    const QRect chart = home->chart()->geometry();
    QCOMPARE(chart.topLeft(), QPoint(0, 50));
    QCOMPARE(chart.width(), hashrate.width() - 10);
    QVERIFY(qAbs(chart.height() - (hashrate.height() - 50)) <= 1);

    if (TestPictures::looking()) {
        for (const QString &language : {QStringLiteral("zh"), QStringLiteral("en")}) {
            Localization::instance().switchLanguage(language, false);
            QVERIFY(f.reload(home));
            QVERIFY(waitFor([&] { return home->chart() && home->chart()->state()->isBuilt(); }));
            TestPictures::look(f.window, QStringLiteral("home_%1_%2").arg(language).arg(window.width()));
        }
    }
}

void TestHomePage::textsInBothLanguages()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (const bool english : {false, true}) {
        Localization::instance().switchLanguage(english ? QStringLiteral("en") : QStringLiteral("zh"), false);
        QVERIFY(f.reload(home));
        const QStringList texts = LabelWalk::visibleTexts(home);
        for (const QString &text : texts) {
            QVERIFY2(!text.contains(LabelWalk::notFoundMarker), qPrintable(text));
            if (english)
                QVERIFY2(!text.contains(han), qPrintable(text));
        }
        const QString all = texts.join(QLatin1Char('\n'));
        const QStringList expected =
            english ? QStringList{QStringLiteral("Hashrate Comparison"), QStringLiteral("10 minutes"),
                                  QStringLiteral("Miners Status"), QStringLiteral("Inlet Temp"),
                                  QStringLiteral("High Temperature Protection")}
                    : QStringList{QStringLiteral("算力对比"), QStringLiteral("10分钟"), QStringLiteral("矿机状态"),
                                  QStringLiteral("进风温度"), QStringLiteral("高温保护")};
        for (const QString &text : expected)
            QVERIFY2(all.contains(text), qPrintable(text));
        // English labels take the wider room.
        auto *status = child<MinerStatusPanel>(home, QStringLiteral("homeMinerStatus"));
        QCOMPARE(status->labels[0]->width(), english ? 60 : 30);
    }
}

void TestHomePage::cardTitlesKeepTheirUnit_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("hashrateTitle");
    QTest::newRow("zh") << "zh"
                        << "实时算力";
    QTest::newRow("en") << "en"
                        << "Real Time Hashrate";
}

void TestHomePage::cardTitlesKeepTheirUnit()
{
    QFETCH(QString, language);
    QFETCH(QString, hashrateTitle);
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    const QSize window(1206, 720);
    f.window->setMinimumSize(window);
    f.window->resize(window);
    QVERIFY(waitFor([&] { return home->pageLayout().W == window.width() && home->pageLayout().H == window.height(); }));
    Localization::instance().switchLanguage(language, false);
    QVERIFY(f.reload(home));
    QCoreApplication::processEvents();

    const HomeEntity &e = *home->state()->homeEntity;
    const auto subtitle = [&](int card) {
        return child<HomeText>(home, QStringLiteral("homeCardSubtitle_%1").arg(card));
    };
    QCOMPARE(subtitle(1)->fullText(), hashrateTitle + QStringLiteral(" (") + e.miner_hashrate_unit + QLatin1Char(')'));
    // The unit of each title that carries one stays readable, whatever is cut before it.
    const QList<std::pair<int, QString>> units{{1, e.miner_hashrate_unit}, {3, e.pool_hashrate_unit}};
    for (const auto &[card, unit] : units) {
        HomeText *label = subtitle(card);
        QVERIFY2(label->text().endsWith(QStringLiteral(" (") + unit + QLatin1Char(')')), qPrintable(label->text()));
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
    }
}

void TestHomePage::failuresLeaveWhatAlwaysShows_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh") << "zh";
    QTest::newRow("en") << "en";
}

// A failed load is said in the room of each panel's figures: inside the panel, clear of its title and
// of what the panel shows at all times (the temperature headers, the abnormal panel's value axis).
void TestHomePage::failuresLeaveWhatAlwaysShows()
{
    QFETCH(QString, language);
    HomeFixture f;
    HomePage *home = f.openIn(language);
    QVERIFY(home);
    f.server().failNext(homePath + QStringLiteral("101"), 1,
                        sim::Failure::serverError(QStringLiteral("统计服务不可用")));
    f.server().failNext(minutePath + QStringLiteral("101"), 1,
                        sim::Failure::serverError(QStringLiteral("统计服务不可用")));
    QVERIFY(f.reload(home));
    QCoreApplication::processEvents();

    const auto inPanel = [](QWidget *part, QWidget *panel) {
        return QRect(part->mapTo(panel, QPoint()), part->size());
    };
    const QStringList panels{QStringLiteral("homeHashrate"), QStringLiteral("homeWorkMode"),
                             QStringLiteral("homeMinerStatus"), QStringLiteral("homeAbnormalStatus"),
                             QStringLiteral("homeTemperature")};
    for (const QString &name : panels) {
        auto *panel = child<QWidget>(home, name);
        auto *notice = panel->findChild<QLabel *>(QStringLiteral("loadFailureNotice"));
        QVERIFY2(shown(notice), qPrintable(name));
        const QRect room = inPanel(notice, panel);
        QVERIFY2(panel->rect().contains(room), qPrintable(name));
        // The words fit the room.
        const QRect words = notice->fontMetrics().boundingRect(notice->contentsRect(),
                                                               Qt::TextWordWrap | Qt::AlignCenter, notice->text());
        QVERIFY2(notice->contentsRect().contains(words), qPrintable(name));
        QList<QWidget *> always{child<QWidget>(panel, name + QStringLiteral("Title"))};
        if (name == QLatin1String("homeTemperature"))
            always << child<QWidget>(panel, QStringLiteral("homeInletHeader"))
                   << child<QWidget>(panel, QStringLiteral("homeOutletHeader"));
        if (name == QLatin1String("homeAbnormalStatus"))
            always << child<QWidget>(panel, QStringLiteral("homeAbnormalAxis"));
        for (QWidget *part : std::as_const(always)) {
            QVERIFY2(shown(part), qPrintable(part->objectName()));
            QVERIFY2(!room.intersects(inPanel(part, panel)),
                     qPrintable(QStringLiteral("%1 covers %2").arg(name, part->objectName())));
        }
    }
}

void TestHomePage::titlesAndLegendShowWhole_data()
{
    failuresLeaveWhatAlwaysShows_data();
}

// A reply without units leaves no empty brackets in the card titles, and every entry of the
// work-mode legend shows whole (a long one over two lines), the empty level's included.
void TestHomePage::titlesAndLegendShowWhole()
{
    QFETCH(QString, language);
    HomeFixture f;
    HomePage *home = f.openIn(language);
    QVERIFY(home);
    f.server().failNext(homePath + QStringLiteral("101"), 1,
                        sim::Failure::rawBody("application/json",
                                              R"({"code":0,"message":"ok","data":{)"
                                              R"("miner_hashrate":1.5,"pool_hashrate":1.25,)"
                                              R"("workmod":{"normal":3,"sleep":1,"low_power":2,)"
                                              R"("scan":[{"count":2,"hz":"1"},{"count":1,"hz":""}]}}})"));
    QVERIFY(f.reload(home));
    QVERIFY(waitFor([&] { return home->pie(); }));
    QCoreApplication::processEvents();

    const bool english = language == QLatin1String("en");
    QCOMPARE(child<HomeText>(home, QStringLiteral("homeCardSubtitle_1"))->fullText(),
             english ? QStringLiteral("Real Time Hashrate") : QStringLiteral("实时算力"));
    QCOMPARE(child<HomeText>(home, QStringLiteral("homeCardSubtitle_3"))->fullText(),
             english ? QStringLiteral("Pools Hashrate") : QStringLiteral("矿池算力"));

    QWidget *panel = child<QWidget>(home, QStringLiteral("homeWorkMode"));
    const auto entries = home->pie()->findChildren<Indicator *>(QStringLiteral("pieChartIndicator"));
    QStringList texts;
    for (const Indicator *entry : entries) {
        texts << entry->text();
        // Beside the mark (20 and a gap of 4): every word on a line, and every line in the entry.
        const QRect room(0, 0, entry->width() - 24, entry->height());
        const QFontMetrics metrics(entry->font());
        for (const QString &word : entry->text().split(QLatin1Char(' ')))
            QVERIFY2(metrics.horizontalAdvance(word) <= room.width(), qPrintable(entry->text()));
        const QRect lines = metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, entry->text());
        QVERIFY2(lines.height() <= room.height(), qPrintable(entry->text()));
        QVERIFY2(panel->rect().contains(QRect(entry->mapTo(panel, QPoint()), entry->size())),
                 qPrintable(entry->text()));
    }
    QVERIFY2(texts.contains(english ? QStringLiteral("Empty Level") : QStringLiteral("空档")),
             qPrintable(texts.join(u',')));
}

void TestHomePage::loadsChangeThePageInPlace()
{
    HomeFixture f;
    HomePage *home = f.open();
    QVERIFY(home);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qsizetype before = home->findChildren<QObject *>().size();
    const QPointer<QWidget> card = child<QWidget>(home, QStringLiteral("homeCard_3"));
    for (int i = 0; i < 10; ++i) {
        QVERIFY(f.reload(home));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(home->findChildren<QObject *>().size(), before);
    QCOMPARE(child<QWidget>(home, QStringLiteral("homeCard_3")), card.data());
    QVERIFY(home->chart() && home->pie());
}

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
