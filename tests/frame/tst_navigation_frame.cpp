// The navigation frame's title bar and left menu: logo, colour and language switches, the user
// menu's logout, moving the window, and the menu's navigation.
#include "frame_fixture.h"

#include "pages/navigation/left_menu.h"
#include "root/my_app.h"
#include "ui/app_images.h"
#include "widgets/window_buttons.h"

#include <QEnterEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

// Each private slot runs as one test, and a slot with a _data twin runs once per row that twin
// adds, reading that row through QFETCH. Every test builds its own FrameFixture and opens the
// frame through it.
class TestNavigationFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPictureHasASource();
    void logoCycles();
    void colourSwitch_data();
    void colourSwitch();
    void startUpTakesStoredColour_data();
    void startUpTakesStoredColour();
    void languageSwitch();
    void userMenuClosesWithoutChoice();
    void logout();
    void dragMovesWindow();
    void menuNavigation();
    void menuHighlightFollowsColour();
};

void TestNavigationFrame::everyPictureHasASource()
{
    // These are the fixed pictures of the title bar. Each entry of LeftMenu::entries() then adds
    // its icon, so a new menu item with a missing picture fails here.
    QStringList names = {
        QStringLiteral("images/logo1.png"),
        QStringLiteral("images/logo2.png"),
        QStringLiteral("images/logo3.png"),
        QStringLiteral("images/logo4.png"),
        QStringLiteral("images/logo_sel.png"),
        QStringLiteral("images/icon_wuxian.png"),
        QStringLiteral("images/icon_appbar_jiantou_xia.png"),
        QStringLiteral("images/icon_color_sel.png"),
        QStringLiteral("images/icon_app_news.png"),
        QStringLiteral("images/icon_app_person_blue.png"),
        QStringLiteral("images/icon_app_zh_en.png"),
        QStringLiteral("images/icon_app_en_zh.png"),
    };
    for (const LeftMenuEntry &entry : LeftMenu::entries())
        names << entry.icon;
    for (const QString &name : std::as_const(names)) {
        // The name is the failure message, so a failing check names the picture that is missing or
        // does not render at 21x21.
        QVERIFY2(AppImages::exists(name), qPrintable(name));
        QVERIFY2(!AppImages::pixmap(name, QSize(21, 21)).isNull(), qPrintable(name));
    }
}

void TestNavigationFrame::logoCycles()
{
    FrameFixture f;
    QVERIFY(f.openAndSettle());
    LogoButton *logo = f.titleBar()->logo();
    // The logo starts on logo4. Each click advances one step: logo4, logo_sel, logo1, logo2,
    // logo3, logo4. The fifth click returns to the start, which proves the cycle wraps.
    QCOMPARE(logo->image(), QStringLiteral("images/logo4.png"));
    const QStringList expected = {
        QStringLiteral("images/logo_sel.png"), QStringLiteral("images/logo1.png"), QStringLiteral("images/logo2.png"),
        QStringLiteral("images/logo3.png"),    QStringLiteral("images/logo4.png"),
    };
    for (const QString &next : expected) {
        QTest::mouseClick(logo, Qt::LeftButton);
        QCOMPARE(logo->image(), next);
    }
}

void TestNavigationFrame::colourSwitch_data()
{
    // The rows cover three cases. With nothing stored, opening stores and shows the blue value. A
    // stored name is kept and shown. In every row the first press switches to the other colour,
    // and a second press goes back.
    QTest::addColumn<QString>("stored"); // "app_color" before the frame opens
    QTest::addColumn<QString>("afterOpen");
    QTest::addColumn<QColor>("shownAfterOpen");
    QTest::addColumn<QColor>("firstPress");
    QTest::addColumn<QString>("firstPressName");
    QTest::newRow("nothing stored") << QString() << "0xFF1D93FF" << QColor(0xFF1D93FF) << QColor(0xFF1A6D27)
                                    << "0xFF1A6D27";
    QTest::newRow("green stored") << "0xFF1A6D27"
                                  << "0xFF1A6D27" << QColor(0xFF1A6D27) << QColor(0xFF1D93FF) << "0xFF1D93FF";
    QTest::newRow("blue stored") << "0xFF1D93FF"
                                 << "0xFF1D93FF" << QColor(0xFF1D93FF) << QColor(0xFF1A6D27) << "0xFF1A6D27";
}

void TestNavigationFrame::colourSwitch()
{
    QFETCH(QString, stored);
    QFETCH(QString, afterOpen);
    QFETCH(QColor, shownAfterOpen);
    QFETCH(QColor, firstPress);
    QFETCH(QString, firstPressName);
    FrameFixture f;
    // The key is written only when the row names a colour, so the "nothing stored" row opens
    // without setting it.
    if (!stored.isEmpty())
        Storage::setString(QStringLiteral("app_color"), stored);

    QVERIFY(f.openAndSettle());
    QCOMPARE(Storage::getString(QStringLiteral("app_color")), afterOpen);
    QCOMPARE(AppColor::main(), shownAfterOpen);
    TitleIcon *colorSwitch = f.titleBar()->colorSwitch();
    QCOMPARE(colorSwitch->color(), shownAfterOpen);

    // Every press changes the colour shown and stores its name.
    QTest::mouseClick(colorSwitch, Qt::LeftButton);
    QCOMPARE(AppColor::main(), firstPress);
    // The background colour shares the main colour's RGB but carries its own alpha.
    QCOMPARE(AppColor::mainBackgrd().rgb(), firstPress.rgb());
    // The alpha is compared with a tolerance, since the value read back from the colour need not
    // equal 0.1 exactly.
    QVERIFY(qAbs(AppColor::mainBackgrd().alphaF() - 0.1f) < 0.001f);
    QCOMPARE(Storage::getString(QStringLiteral("app_color")), firstPressName);
    QCOMPARE(colorSwitch->color(), firstPress);
    QCOMPARE(f.titleBar()->newsIcon()->color(), firstPress);
    // The frame's state keeps the same colour name that storage holds.
    QCOMPARE(f.frame()->state().colorName, Storage::getString(QStringLiteral("app_color")));

    // With the "nothing stored" row: open shows 0xFF1D93FF, the first press gives 0xFF1A6D27, and
    // this press brings back 0xFF1D93FF and stores it again.
    QTest::mouseClick(colorSwitch, Qt::LeftButton);
    QCOMPARE(AppColor::main(), shownAfterOpen);
    QCOMPARE(Storage::getString(QStringLiteral("app_color")), afterOpen);
}

void TestNavigationFrame::startUpTakesStoredColour_data()
{
    // The rows check three things. A known stored name replaces the colour set before start. An
    // unknown name such as "0xFF123456" leaves that earlier colour. So does an empty store.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QColor>("before");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("blue") << "0xFF1D93FF" << QColor(0xFF1A6D27) << QColor(0xFF1D93FF);
    QTest::newRow("green") << "0xFF1A6D27" << QColor(0xFF1D93FF) << QColor(0xFF1A6D27);
    QTest::newRow("unknown name") << "0xFF123456" << QColor(0xFF1A6D27) << QColor(0xFF1A6D27);
    QTest::newRow("nothing") << QString() << QColor(0xFF1A6D27) << QColor(0xFF1A6D27);
}

void TestNavigationFrame::startUpTakesStoredColour()
{
    QFETCH(QString, stored);
    QFETCH(QColor, before);
    QFETCH(QColor, expected);
    TempStore store;
    if (!stored.isEmpty())
        Storage::setString(QStringLiteral("app_color"), stored);
    // The colour is set before start, so the test can see whether start replaced it.
    AppColor::setMain(before);
    {
        // The inner scope destroys the app before its deferred deletions are flushed below.
        MyApp app; // no token: the login page, no frame
        QVERIFY(app.start());
        QCOMPARE(AppColor::main(), expected);
    }
    // This flushes objects queued with deleteLater during teardown, so none outlive this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // AppColor::main is process-wide, so it is put back to green for the tests that follow.
    AppColor::setMain(QColor::fromRgba(AppColor::green));
}

void TestNavigationFrame::languageSwitch()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    // Keys recorded while opening are dropped, so only reloads caused by the language switch are
    // counted.
    f.pageKeys.clear();
    TitleIcon *language = f.titleBar()->languageIcon();
    LeftMenu *menu = frame->leftMenu();
    QCOMPARE(language->image(), QStringLiteral("images/icon_app_zh_en.png"));
    QCOMPARE(menu->item(1)->label(), QStringLiteral("矿机监控"));
    QCOMPARE(menu->item(1)->font().pixelSize(), 16);

    // The pointer over the icon tints it.
    QCOMPARE(language->color(), QColor(0xFF333333));
    // This builds an enter event with local, scene and global positions. sendEvent delivers it at
    // once, so the tint can be checked on the next line.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), language->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(language, &enter);
    QCOMPARE(language->color(), AppColor::main());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(language, &leave);
    QCOMPARE(language->color(), QColor(0xFF333333));

    // The first press switches to English. The locale becomes en_US, and the JSON stored under
    // Localization::storageKey holds the language code "en".
    FrameFixture::press(language);
    QCOMPARE(Localization::instance().localeIdentifier(), QStringLiteral("en_US"));
    QVERIFY(!frame->state().isChinese);
    const QJsonObject storedLocale =
        QJsonDocument::fromJson(Storage::getString(Localization::storageKey).toUtf8()).object();
    QCOMPARE(storedLocale.value(Localization::languageCodeMember).toString(), QStringLiteral("en"));
    QCOMPARE(language->image(), QStringLiteral("images/icon_app_en_zh.png"));
    // These are the labels compared exactly, one per menu item in order. english.at(i) would
    // assert if the menu had more than these eight items.
    const QStringList english = {QStringLiteral("Dashboard"), QStringLiteral("Miners"),    QStringLiteral("Coolvane"),
                                 QStringLiteral("Power"),     QStringLiteral("Ops Daily"), QStringLiteral("Day Inspe"),
                                 QStringLiteral("IP Config"), QStringLiteral("Pools ")};
    for (int i = 0; i < menu->count(); ++i)
        QCOMPARE(menu->item(i)->label(), english.at(i));
    // English labels use 14px, while the Chinese label checked above uses 16px.
    QCOMPARE(menu->item(0)->font().pixelSize(), 14);
    // The page shown reloads in the new language; no site request is needed for that.
    QTRY_COMPARE(f.pageKeys, QStringList{QStringLiteral("home")});

    // The second press returns to zh_ZH, and the shown page reloads a second time.
    FrameFixture::press(language);
    QCOMPARE(Localization::instance().localeIdentifier(), QStringLiteral("zh_ZH"));
    QVERIFY(frame->state().isChinese);
    QCOMPARE(QJsonDocument::fromJson(Storage::getString(Localization::storageKey).toUtf8())
                 .object()
                 .value(Localization::languageCodeMember)
                 .toString(),
             QStringLiteral("zh"));
    QCOMPARE(menu->item(7)->label(), QStringLiteral("矿池配置"));
    QCOMPARE(language->image(), QStringLiteral("images/icon_app_zh_en.png"));
    QTRY_COMPARE(f.pageKeys, (QStringList{QStringLiteral("home"), QStringLiteral("home")}));
    // The single site/list/all request is the one made at open, so neither language switch fetched
    // site details.
    QCOMPARE(f.requestCount(QStringLiteral("site/list/all")), 1);
}

void TestNavigationFrame::userMenuClosesWithoutChoice()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    TitleIcon *user = f.titleBar()->userIcon();
    QCOMPARE(user->color(), QColor(0xFF333333));

    FrameFixture::press(user);
    // The popup appears only after events are processed, so it is polled for.
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("userMenu")));
    QMenu *menu = FrameFixture::popup(QStringLiteral("userMenu"));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("退出"));
    QVERIFY(frame->state().userMenuOpen);
    QCOMPARE(user->color(), AppColor::main());

    // Escape closes the menu without choosing. The icon's tint and the open flag clear, while the
    // login and the frame stay as they were.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!frame->state().userMenuOpen);
    QCOMPARE(user->color(), QColor(0xFF333333));
    QVERIFY(UserService::isLogin());
    QCOMPARE(f.frame(), frame);
}

void TestNavigationFrame::logout()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    // What a login leaves besides the tokens, with stale pieces of an earlier, longer token.
    Storage::setString(QStringLiteral("user_name"), QStringLiteral("admin"));
    // The stale keys below look like extra numbered pieces. After logout no key starting with
    // "lar_" may remain, including these.
    Storage::saveLargeString(QStringLiteral("at-0123456789-abcdefghij"), QStringLiteral("lar_token"));
    Storage::saveLargeString(QStringLiteral("rt-0123456789"), QStringLiteral("lar_refresh_token"));
    Storage::setString(QStringLiteral("lar_token_7"), QStringLiteral("stale piece"));
    Storage::setString(QStringLiteral("lar_refresh_token_9"), QStringLiteral("stale piece"));
    const QString site = f.storedSite();
    const qsizetype requestsBefore = f.server().requests().size();
    // The dashboard refreshes on a timer; after a logout nothing of it may remain to ask again.
    const QPointer<HomePage> home = FrameFixture::content<HomePage>();
    // The timer must be running before logout, or the later check that the page is gone would
    // prove nothing about it.
    QVERIFY(home && home->state()->refreshTimer && home->state()->refreshTimer->isActive());

    FrameFixture::press(f.titleBar()->userIcon());
    QTRY_VERIFY(FrameFixture::popup(QStringLiteral("userMenu")));
    // The logout action is picked by its object name, not its text.
    FrameFixture::choose(FrameFixture::popup(QStringLiteral("userMenu")), QStringLiteral("logoutAction"));

    QTRY_COMPARE(router().location(), QStringLiteral("/login"));
    QCOMPARE(router().frame(), nullptr);
    // The token keys are kept but emptied: contains() stays true while the value reads as an empty
    // string.
    QVERIFY(Storage::contains(QStringLiteral("token")));
    QCOMPARE(Storage::getString(QStringLiteral("token")), QString());
    QVERIFY(Storage::contains(QStringLiteral("refresh_token")));
    QCOMPARE(Storage::getString(QStringLiteral("refresh_token")), QString());
    for (const QString &key : Storage::keys())
        QVERIFY2(!key.startsWith(QLatin1String("lar_")), qPrintable(key));
    // The site, user name, last menu selection and window geometry all survive the logout.
    QCOMPARE(f.storedSite(), site);
    QCOMPARE(Storage::getString(QStringLiteral("user_name")), QStringLiteral("admin"));
    QCOMPARE(Storage::getString(QStringLiteral("app_left_sel")), QStringLiteral("home"));
    QCOMPARE(f.window->size(), QSize(1206, 680));
    QCOMPARE(f.window->minimumSize(), QSize(1206, 680));
    QVERIFY(f.window->isVisible());
    // Queued events run first, then deferred deletions, so the dashboard and its timer are
    // destroyed and the QPointer reads null.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!home); // with its timer
    QCOMPARE(f.server().requests().size(), requestsBefore); // the back end hears nothing

    // The next login makes a new frame, which loads everything again and shows the same site.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.openAndSettle());
    QVERIFY(f.frame());
    QCOMPARE(f.frame()->state().selectedIndex, 0);
    // The count is 2, one site/list/simple load for each frame opened in this test.
    QCOMPARE(f.requestCount(QStringLiteral("site/list/simple")), 2);
    QCOMPARE(f.titleBar()->sitePill()->siteName(), QStringLiteral("Ordos North 鄂尔多斯北"));
}

void TestNavigationFrame::dragMovesWindow()
{
    FrameFixture f;
    QVERIFY(f.openAndSettle());
    QWidget *area = f.titleBar()->dragArea();
    QVERIFY(area->width() > 100);
    const QPoint before = f.window->pos();
    // The drag starts at the area's centre and moves by (40, 25). The window must move by the same
    // offset, polled because the move may land later.
    const QPoint grab(area->width() / 2, area->height() / 2);
    QTest::mousePress(area, Qt::LeftButton, {}, grab);
    QTest::mouseMove(area, grab + QPoint(40, 25));
    QTest::mouseRelease(area, Qt::LeftButton, {}, grab + QPoint(40, 25));
    QTRY_COMPARE(f.window->pos(), before + QPoint(40, 25));
}

void TestNavigationFrame::menuNavigation()
{
    FrameFixture f;
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    LeftMenu *menu = frame->leftMenu();
    // The menu has 8 items at width 120, and the first is highlighted after open.
    QCOMPARE(menu->count(), 8);
    QCOMPARE(menu->width(), 120);
    QVERIFY(menu->item(0)->isHighlighted());
    QSignalSpy moves(&router(), &AppRouter::locationChanged);

    struct Step
    {
        int item;
        const char *location;
    };
    // The steps visit items 1 to 7 and then return to 0. Each step checks the route, the state's
    // index, that exactly one item is highlighted, and that the frame object stays the same.
    const Step steps[] = {
        {1, "/mmmoniterpage"},   {2, "/mboxm"},    {3, "/powersupply"}, {4, "/operationconfig"},
        {5, "/dailyinspection"}, {6, "/ipconfig"}, {7, "/mpoolconfig"}, {0, "/home"},
    };
    for (const Step &step : steps) {
        QTest::mouseClick(menu->item(step.item), Qt::LeftButton);
        QCOMPARE(router().location(), QString::fromLatin1(step.location));
        QCOMPARE(frame->state().selectedIndex, step.item);
        for (int i = 0; i < menu->count(); ++i)
            QCOMPARE(menu->item(i)->isHighlighted(), i == step.item);
        QCOMPARE(f.frame(), frame);
    }
    // Eight steps give eight locationChanged signals.
    QCOMPARE(moves.size(), 8);

    // The item of the page shown: no navigation, the page stays.
    QWidget *page = frame->content();
    // Clicking the item of the page already shown emits nothing and keeps the same content widget.
    QTest::mouseClick(menu->item(0), Qt::LeftButton);
    QCOMPARE(moves.size(), 8);
    QCOMPARE(frame->content(), page);

    // The highlight follows clicks, not the route: a page opened by code leaves it alone.
    router().goNamed(QStringLiteral("tavrodomo"));
    QVERIFY(menu->item(0)->isHighlighted());
    QCOMPARE(f.requestCount(QStringLiteral("site/list/simple")), 1);
}

void TestNavigationFrame::menuHighlightFollowsColour()
{
    FrameFixture f;
    Storage::setString(QStringLiteral("app_color"), QStringLiteral("0xFF1A6D27"));
    NavigationPage *frame = f.openAndSettle();
    QVERIFY(frame);
    LeftMenuItem *item = frame->leftMenu()->item(0);
    // The lambda grabs the first item and samples the pixel at x = 1, halfway down, where the
    // highlighted item paints its bar.
    const auto barColour = [item] { return item->grab().toImage().pixelColor(1, item->height() / 2); };
    QCOMPARE(barColour(), QColor(0xFF1A6D27));
    // One press switches the stored green to blue, and the bar repaints in blue.
    QTest::mouseClick(f.titleBar()->colorSwitch(), Qt::LeftButton);
    QCOMPARE(barColour(), QColor(0xFF1D93FF));
    // An item not highlighted stays grey.
    const QImage idle = frame->leftMenu()->item(1)->grab().toImage();
    // The same pixel of the second item, which is not highlighted, must read white.
    QCOMPARE(idle.pixelColor(1, idle.height() / 2), QColor(Qt::white));
}

// QTEST_MAIN creates the application and runs every slot. The moc include below is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestNavigationFrame)
#include "tst_navigation_frame.moc"
