// The navigation frame's choice of the site: the loading chain when the frame opens, the
// latency shown, the site menu and the picks, and failures of the back end.
#include "frame_fixture.h"

#include "app/safe_text.h"
#include "info_toast/info_toast.h"
#include "models/site_list_simple_entity.h"

#include <QTimer>

namespace {

QString siteJson(const char *text)
{
    return QString::fromUtf8(text);
}

const char *ordosStored =
    R"({"id":101,"name":"Ordos North 鄂尔多斯北","agent_id":"agent-ordos-n","network_latency":42,)"
    R"("online_latest":"2026-12-14 08:55:12","create_at":"2024-03-02 10:00:00",)"
    R"("contract_power":60.5,"contract_power_unit":"MW"})";

} // namespace

class TestSiteSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingStoredSelectsFirstSite();
    void storedSiteStaysWhenMissingFromList();
    void emptyListSelectsNothing();
    void latencyBands_data();
    void latencyBands();
    void contractPower_data();
    void contractPower();
    void twoPicksShareOneDetailsLoad();
    void lateDetailsReplyKeepsNewerPick();
    void failedLoadsChangeNothing();
    void failedPickReturnsToTheSiteInUse_data();
    void failedPickReturnsToTheSiteInUse();
    void frameKeepsStateAcrossPages();
    void siteNamesShownAsPlainText();
};

void TestSiteSelection::nothingStoredSelectsFirstSite()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);

    QCOMPARE(f.requestCount(QStringLiteral("site/list/simple")), 1);
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), 1);
    // The first site, completed with its contract power, as the pages read it.
    QCOMPARE(f.storedSite(), siteJson(ordosStored));
    QCOMPARE(frame->state().siteList.size(), 4);
    QCOMPARE(frame->state().selectedSite->id, 101);
    QCOMPARE(f.titleBar()->sitePill()->siteName(), QStringLiteral("Ordos North 鄂尔多斯北"));
    QCOMPARE(f.titleBar()->latency()->text(), QStringLiteral("42ms"));
    // The dashboard stored its key before the details arrived; the reload names it.
    QCOMPARE(f.pageKeys, QStringList{QStringLiteral("home")});
    QVERIFY(f.siteNames.isEmpty());
}

void TestSiteSelection::storedSiteStaysWhenMissingFromList()
{
    FrameFixture f;
    const char *stored = R"({"id":999,"name":"Closed Site","agent_id":"agent-old","network_latency":250,)"
                         R"("online_latest":"","create_at":"","contract_power":3.5,"contract_power_unit":"MW"})";
    Storage::setString(QStringLiteral("site_select"), siteJson(stored));
    Storage::setString(QStringLiteral("app_left_sel"), QStringLiteral("mboxm"));

    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);

    QCOMPARE(frame->state().selectedSite->id, 999);
    QCOMPARE(f.titleBar()->sitePill()->siteName(), QStringLiteral("Closed Site"));
    QCOMPARE(f.titleBar()->latency()->text(), QStringLiteral("250ms"));
    QCOMPARE(f.titleBar()->latency()->color(), QColor(0xFFFD6A5E));
    // The details hold no such site: the stored record stays as it was, and the page still reloads.
    QCOMPARE(f.storedSite(), siteJson(stored));
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), 1);
    QCOMPARE(f.pageKeys, QStringList{QStringLiteral("home")});
}

void TestSiteSelection::emptyListSelectsNothing()
{
    FrameFixture f;
    f.sites().clear();

    NavigationPage *frame = f.openAndSettle(false);
    QVERIFY(frame);
    QCoreApplication::processEvents();

    QVERIFY(!frame->state().selectedSite);
    QVERIFY(f.storedSite().isEmpty());
    QCOMPARE(f.titleBar()->latency()->text(), QStringLiteral("0ms"));
    QCOMPARE(f.titleBar()->latency()->color(), QColor(0xFF69B784));
    QCOMPARE(f.titleBar()->sitePill()->siteName(), QString());
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), 0);
    QVERIFY(f.pageKeys.isEmpty());

    // A press on the pill reloads the list and, with nothing to offer, opens no menu.
    QSignalSpy list(frame, &NavigationPage::siteListLoaded);
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_COMPARE_WITH_TIMEOUT(list.size(), 1, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(f.requestCount(QStringLiteral("site/list/simple")), 2);
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), 0);
    QVERIFY(f.pageKeys.isEmpty());
}

void TestSiteSelection::latencyBands_data()
{
    QTest::addColumn<int>("latency");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("99 green") << 99 << "99ms" << QColor(0xFF69B784);
    QTest::newRow("100 orange") << 100 << "100ms" << QColor(0xFFFFB866);
    QTest::newRow("200 orange") << 200 << "200ms" << QColor(0xFFFFB866);
    QTest::newRow("201 red") << 201 << "201ms" << QColor(0xFFFD6A5E);
}

void TestSiteSelection::latencyBands()
{
    QFETCH(int, latency);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    FrameFixture f;
    f.sites().front().networkLatency = latency;

    QVERIFY(f.openAndSettle());
    QCOMPARE(f.titleBar()->latency()->text(), text);
    QCOMPARE(f.titleBar()->latency()->color(), color);
    QCOMPARE(f.titleBar()->latency()->accessibleName(), text);
}

void TestSiteSelection::contractPower_data()
{
    QTest::addColumn<QByteArray>("power"); // as the back end sends it
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QString>("stored"); // the tail of the stored site
    QTest::newRow("number") << QByteArray("120.0") << QByteArray(R"("MW")")
                            << R"("contract_power":120.0,"contract_power_unit":"MW"})";
    QTest::newRow("integer") << QByteArray("8500") << QByteArray(R"("kW")")
                             << R"("contract_power":8500.0,"contract_power_unit":"kW"})";
    QTest::newRow("decimal text") << QByteArray(R"("75.25")") << QByteArray(R"("MW")")
                                  << R"("contract_power":75.25,"contract_power_unit":"MW"})";
    QTest::newRow("null") << QByteArray("null") << QByteArray("null")
                          << R"("contract_power":0.0,"contract_power_unit":null})";
    QTest::newRow("other text") << QByteArray(R"("n/a")") << QByteArray("null")
                                << R"("contract_power":0.0,"contract_power_unit":null})";
}

void TestSiteSelection::contractPower()
{
    QFETCH(QByteArray, power);
    QFETCH(QByteArray, unit);
    QFETCH(QString, stored);
    FrameFixture f;
    f.sites().front().contractPower = sim::json::parse(power.toStdString());
    f.sites().front().contractPowerUnit = sim::json::parse(unit.toStdString());

    QVERIFY(f.openAndSettle());
    QVERIFY2(f.storedSite().endsWith(stored), qPrintable(f.storedSite()));
    QVERIFY(f.storedSite().startsWith(QStringLiteral(R"({"id":101,)")));
    // Whatever the contract power, the page is told to reload.
    QCOMPARE(f.pageKeys, QStringList{QStringLiteral("home")});
}

void TestSiteSelection::twoPicksShareOneDetailsLoad()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    QCOMPARE(frame->siteTimer()->interval(), 500);
    QVERIFY(frame->siteTimer()->isSingleShot());
    // The second pick comes within the first one's wait however slow the machine: the wait is
    // long, and cut short once both picks are made.
    frame->setSiteReloadDelay(120000);
    QSignalSpy details(frame, &NavigationPage::siteDetailsLoaded);

    // First pick: the second site.
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("siteMenu")));
    QMenu *menu = FrameFixture::popup(QStringLiteral("siteMenu"));
    QCOMPARE(menu->actions().size(), 4);
    QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Texas Hill Farm"));
    QTRY_COMPARE_WITH_TIMEOUT(details.size(), 1, 10000); // opening the menu reloads the selected site's details
    FrameFixture::choose(menu, QStringLiteral("siteMenuItem_1"));
    QCOMPARE(f.titleBar()->sitePill()->siteName(), QStringLiteral("Texas Hill Farm"));
    QCOMPARE(f.titleBar()->latency()->text(), QStringLiteral("150ms"));
    QVERIFY(f.storedSite().startsWith(QStringLiteral(R"({"id":102,"name":"Texas Hill Farm",)")));
    QVERIFY(frame->siteTimer()->isActive());
    QTRY_COMPARE(f.siteNames, QStringList{QStringLiteral("Texas Hill Farm")});

    // Second pick: the fourth site, which has no contract.
    details.clear();
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("siteMenu")));
    QTRY_COMPARE_WITH_TIMEOUT(details.size(), 1, 10000);
    QCoreApplication::processEvents(); // that load's reload event reaches the sink
    const int detailsBeforePick = f.requestCount(QStringLiteral("site/list/all"));
    const qsizetype keysBeforePick = f.pageKeys.size();
    FrameFixture::choose(FrameFixture::popup(QStringLiteral("siteMenu")), QStringLiteral("siteMenuItem_3"));
    QCOMPARE(f.titleBar()->sitePill()->siteName(), QStringLiteral("Paraguay Itaipu B"));
    QTRY_COMPARE(f.siteNames, (QStringList{QStringLiteral("Texas Hill Farm"), QStringLiteral("Paraguay Itaipu B")}));
    QVERIFY(frame->siteTimer()->isActive());
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), detailsBeforePick);

    // One details load after the second pick, for the site then selected.
    details.clear();
    frame->setSiteReloadDelay(100);
    QTRY_COMPARE_WITH_TIMEOUT(details.size(), 1, 10000);
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), detailsBeforePick + 1);
    QVERIFY(f.storedSite().startsWith(QStringLiteral(R"({"id":104,)")));
    QVERIFY(f.storedSite().endsWith(QStringLiteral(R"("contract_power":0.0,"contract_power_unit":null})")));
    QCoreApplication::processEvents();
    QCOMPARE(f.pageKeys.size(), keysBeforePick + 1);
    QCOMPARE(f.pageKeys.last(), QStringLiteral("home"));
    // The first pick's wait was cancelled: nothing else follows.
    QVERIFY(!frame->siteTimer()->isActive());
    QVERIFY(!details.wait(1800));
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), detailsBeforePick + 1);
}

void TestSiteSelection::lateDetailsReplyKeepsNewerPick()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    QSignalSpy details(frame, &NavigationPage::siteDetailsLoaded);

    // The details load that opening the menu starts is slow; the user picks before it returns.
    f.server().failNext(QStringLiteral("site/list/all"), 1, sim::Failure::delay(400));
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("siteMenu")));
    FrameFixture::choose(FrameFixture::popup(QStringLiteral("siteMenu")), QStringLiteral("siteMenuItem_2"));
    QVERIFY(f.storedSite().startsWith(QStringLiteral(R"({"id":103,)")));

    QTRY_COMPARE_WITH_TIMEOUT(details.size(), 1, 10000); // the slow reply for the previous site
    QVERIFY2(f.storedSite().startsWith(QStringLiteral(R"({"id":103,)")), qPrintable(f.storedSite()));
    QCOMPARE(f.titleBar()->sitePill()->siteName(), QStringLiteral("Almaty Ridge"));

    QTRY_COMPARE_WITH_TIMEOUT(details.size(), 2, 10000); // the pick's own load completes the picked site
    QVERIFY(f.storedSite().endsWith(QStringLiteral(R"("contract_power":8500.0,"contract_power_unit":"kW"})")));
    f.sim.drain();
}

void TestSiteSelection::failedLoadsChangeNothing()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    const QString stored = f.storedSite();
    const QStringList keys = f.pageKeys;
    QSignalSpy details(frame, &NavigationPage::siteDetailsLoaded);

    // The list reload fails: the menu still opens with the list held.
    f.server().failNext(QStringLiteral("site/list/simple"), 1, sim::Failure::serverError(QStringLiteral("down")));
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("siteMenu")));
    QCOMPARE(FrameFixture::popup(QStringLiteral("siteMenu"))->actions().size(), 4);
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), 1);
    FrameFixture::popup(QStringLiteral("siteMenu"))->close(); // closing without a choice does nothing
    QCOMPARE(f.storedSite(), stored);
    QVERIFY(f.siteNames.isEmpty());

    // The menu opens again; a failed details load of the site in use changes nothing either.
    f.server().failNext(QStringLiteral("site/list/all"), 1, sim::Failure::serverError(QStringLiteral("down")));
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("siteMenu")));
    QTRY_COMPARE_WITH_TIMEOUT(details.size(), 1, 10000);
    FrameFixture::popup(QStringLiteral("siteMenu"))->close();
    QCoreApplication::processEvents();
    QCOMPARE(f.storedSite(), stored);
    QCOMPARE(f.pageKeys, keys);
    QVERIFY(f.siteNames.isEmpty());
    QVERIFY(InfoToast::shownToasts().isEmpty());
}

void TestSiteSelection::failedPickReturnsToTheSiteInUse_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("pageLoadedMeanwhile");
    QTest::newRow("server error") << 0 << "down" << false;
    QTest::newRow("connection dropped") << 1 << "连接错误" << false;
    QTest::newRow("page reloaded while waiting") << 0 << "down" << true;
}

void TestSiteSelection::failedPickReturnsToTheSiteInUse()
{
    QFETCH(int, failure);
    QFETCH(QString, message);
    QFETCH(bool, pageLoadedMeanwhile);
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    const QString stored = f.storedSite();
    frame->setSiteReloadDelay(60000);

    // Opening the menu loads the details of the site in use again; their reply must be in before the
    // pick, or it lands among the failed pick's and reloads the pages.
    QSignalSpy inUseDetails(frame, &NavigationPage::siteDetailsLoaded);
    const int keysAtOpen = int(f.pageKeys.size());
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("siteMenu")));
    QTRY_COMPARE_WITH_TIMEOUT(inUseDetails.size(), 1, 10000);
    // That reply reloads the pages once, through a queued event.
    QTRY_COMPARE(int(f.pageKeys.size()), keysAtOpen + 1);
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), 2);
    FrameFixture::choose(FrameFixture::popup(QStringLiteral("siteMenu")), QStringLiteral("siteMenuItem_1"));
    QCOMPARE(f.titleBar()->sitePill()->siteName(), QStringLiteral("Texas Hill Farm"));
    if (pageLoadedMeanwhile) {
        // The language switch reloads the page, which now reads the picked site.
        FrameFixture::press(f.titleBar()->languageIcon());
        QCoreApplication::processEvents();
    }
    const int reloadsBefore = int(f.pageKeys.size());

    // Opening the menu loads the picked site's details, which fail.
    QSignalSpy details(frame, &NavigationPage::siteDetailsLoaded);
    // The network stack sends a dropped read again, more often the busier the machine: every try
    // fails (the failures left over are cleared at the end).
    f.server().failNext(QStringLiteral("site/list/all"), failure == 0 ? 1 : 10,
                        failure == 0 ? sim::Failure::serverError(QStringLiteral("down")) : sim::Failure::drop());
    FrameFixture::press(f.titleBar()->sitePill());

    // The title, the stored site and the pages are back with the site in use.
    QTRY_COMPARE_WITH_TIMEOUT(f.titleBar()->sitePill()->siteName(), QStringLiteral("Ordos North 鄂尔多斯北"), 10000);
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.at(0).at(0).toBool(), false);
    QCOMPARE(f.titleBar()->latency()->text(), QStringLiteral("42ms"));
    QCOMPARE(f.storedSite(), stored);
    QCOMPARE(frame->state().selectedSite->id, 101);
    // The pages hear of the site through queued events.
    QTRY_COMPARE(f.siteNames, (QStringList{QStringLiteral("Texas Hill Farm"), QStringLiteral("Ordos North 鄂尔多斯北")}));
    QVERIFY(!frame->siteTimer()->isActive());
    // A page that loaded the picked site meanwhile loads again; otherwise no page reloads.
    QTRY_COMPARE(int(f.pageKeys.size()), reloadsBefore + (pageLoadedMeanwhile ? 1 : 0));
    QStringList toasts;
    for (InfoToast *toast : InfoToast::shownToasts())
        toasts << toast->title();
    QCOMPARE(toasts, QStringList{message});
    if (auto *menu = FrameFixture::popup(QStringLiteral("siteMenu")))
        menu->close();
    f.server().clearFailures();
    f.sim.drain();
}

void TestSiteSelection::frameKeepsStateAcrossPages()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    frame->setSiteReloadDelay(60000);
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("siteMenu")));
    FrameFixture::choose(FrameFixture::popup(QStringLiteral("siteMenu")), QStringLiteral("siteMenuItem_2"));
    const int listLoads = f.requestCount(QStringLiteral("site/list/simple"));

    router().goNamed(QStringLiteral("mmmoniterpage"));
    router().goNamed(QStringLiteral("ipconfig"));
    QCOMPARE(f.frame(), frame);
    QCOMPARE(frame->content()->objectName(), QStringLiteral("IpConfigPage"));
    QCOMPARE(frame->state().selectedSite->id, 103);
    QCOMPARE(frame->state().siteList.size(), 4);
    QVERIFY(frame->siteTimer()->isActive()); // the pick's wait survives the page change
    QCOMPARE(f.requestCount(QStringLiteral("site/list/simple")), listLoads);
}

void TestSiteSelection::siteNamesShownAsPlainText()
{
    FrameFixture f;
    const QString name = QStringLiteral("<b>R&D</b>\tYard <img src=x>");
    f.sites().front().name = name;
    QVERIFY(f.openAndSettle());
    QCOMPARE(f.titleBar()->sitePill()->siteName(), name);
    // The pill's tool tip shows the name as it stands, never as markup.
    QCOMPARE(f.titleBar()->sitePill()->toolTip(), SafeText::plainToolTip(name));
    QVERIFY(f.titleBar()->sitePill()->toolTip().contains(QStringLiteral("&lt;img src=x&gt;")));
    FrameFixture::press(f.titleBar()->sitePill());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("siteMenu")));
    // The menu entry shows the name as it is: no mnemonic made of "&", no shortcut column made of
    // the tab.
    QAction *first = FrameFixture::popup(QStringLiteral("siteMenu"))->actions().first();
    QCOMPARE(first->text(), QStringLiteral("<b>R&&D</b>    Yard <img src=x>"));
    QVERIFY(first->shortcut().isEmpty());
    FrameFixture::popup(QStringLiteral("siteMenu"))->close();
    f.sim.drain();
}

QTEST_MAIN(TestSiteSelection)
#include "tst_site_selection.moc"
