// Start-up, window sizes and the route table, through the real application root.
#include "pages/dashboard/home_page.h"
#include "root/my_app.h"
#include "router/app_router.h"
#include "services/storage.h"
#include "shell/window_shell.h"
#include "test_support.h"

#include <QApplication>
#include <QTest>

// Every function except routeTableOrder sets up a TempStore and a SimBackend before MyApp starts,
// so the settings and the back end that start-up reads are the test's own.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAtStart_data();
    void windowAtStart();
    void routeTableOrder();
    void shellRoutesKeepTheFrame();
    void loginRedirect();
    void windowReset();
};

// A stored token starts at /home in a 1174 × 600 frame. With no token, start-up shows the 1206 ×
// 720 login page.
void TestStartup::windowAtStart_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("location");
    QTest::newRow("token stored") << "stored-token" << QSize(1174, 600) << "/home";
    QTest::newRow("no token") << "" << QSize(1206, 720) << "/login";
}

void TestStartup::windowAtStart()
{
    QFETCH(QString, token);
    QFETCH(QSize, size);
    QFETCH(QString, location);
    TempStore store;
    SimBackend backend;
    // The token has to be stored before root.start(), which decides the first route from it.
    if (!token.isEmpty())
        Storage::setString(QStringLiteral("token"), token);

    MyApp root;
    MainWindow *window = root.start();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Zorvek"));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->size(), size);
    // The minimum size equals the starting size, so the window can't be shrunk below it.
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(router().location(), location);
    if (location == QLatin1String("/home")) {
        QVERIFY(router().frame());
        QVERIFY(qobject_cast<HomePage *>(router().frame()->content()));
    } else {
        // The login route sits outside the shell, so no frame exists there.
        QVERIFY(!router().frame());
    }
}

// The complete list of shell route names is compared in order, so adding, removing or reordering a
// route fails this test. The router is read here without starting MyApp.
void TestStartup::routeTableOrder()
{
    const QStringList expected = {"file",        "photo",          "password",     "subscribe",      "recentlyPlayed",
                                  "favorites",   "myProfile",      "recycle",      "transferList",   "settings",
                                  "home",        "mmmonitor",      "zorvektools",  "settingsscreen", "ipconfig",
                                  "mboxm",       "mpoolconfig",    "operationconfig", "powersupply", "tavrodomo",
                                  "mmmoniterpage", "dailyinspection"};
    QStringList names;
    for (const auto &route : router().shellRoutes())
        names << route.name;
    QCOMPARE(names, expected);
}

void TestStartup::shellRoutesKeepTheFrame()
{
    TempStore store;
    SimBackend backend;
    Storage::setString(QStringLiteral("token"), QStringLiteral("t"));
    MyApp root;
    root.start();
    // QPointer is used so that the test can see when the frame or page is deleted.
    QPointer<ShellFrame> frame = router().frame();
    QVERIFY(frame);
    QPointer<QWidget> home = frame->content();

    // A named shell route swaps only the frame's content. The old home page goes later, which is
    // why QTRY_VERIFY waits for it.
    router().goNamed(QStringLiteral("mboxm"));
    QCOMPARE(router().location(), QStringLiteral("/mboxm"));
    QCOMPARE(router().frame(), frame.data());
    QCOMPARE(frame->content()->objectName(), QStringLiteral("MBoxMPage"));
    QTRY_VERIFY(!home); // the old page is gone
    // Navigating stores the route's name as the left menu's selection.
    QCOMPARE(Storage::getString(QStringLiteral("app_left_sel")), QStringLiteral("mboxm"));

    // This page stores ipconfig rather than its own route name, and only once it has loaded, so
    // the check has to wait.
    router().go(QStringLiteral("/dailyinspection"));
    QCOMPARE(router().frame(), frame.data());
    // The page stores its key when it loads, once it sits in the frame.
    QTRY_COMPARE(Storage::getString(QStringLiteral("app_left_sel")), QStringLiteral("ipconfig"));

    // An unknown path is ignored and leaves the location where it was.
    router().go(QStringLiteral("/no-such-route"));
    QCOMPARE(router().location(), QStringLiteral("/dailyinspection"));
}

void TestStartup::loginRedirect()
{
    TempStore store;
    SimBackend backend;
    MyApp root;
    root.start();
    QCOMPARE(router().location(), QStringLiteral("/login"));

    // With a token, the login route sends the user on to the dashboard in a new frame.
    Storage::setString(QStringLiteral("token"), QStringLiteral("t"));
    router().goNamed(QStringLiteral("login"));
    QCOMPARE(router().location(), QStringLiteral("/home"));
    QPointer<ShellFrame> first = router().frame();
    QVERIFY(first);

    // After a logout the login page shows; the next shell route gets a fresh frame.
    Storage::setString(QStringLiteral("token"), QString());
    // An empty token counts as logged out, so the login route shows the login page and the old
    // frame is deleted.
    router().goNamed(QStringLiteral("login"));
    QCOMPARE(router().location(), QStringLiteral("/login"));
    QVERIFY(!router().frame());
    QTRY_VERIFY(!first);
    router().go(QStringLiteral("/home"));
    QVERIFY(router().frame());
}

void TestStartup::windowReset()
{
    TempStore store;
    SimBackend backend;
    MyApp root;
    MainWindow *window = root.start();
    // Resetting to afterLogoutSize gives 1206 × 680 as both the size and the minimum size.
    WindowShell::resetWindow(WindowShell::afterLogoutSize);
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(1206, 680));
    QCOMPARE(window->minimumSize(), QSize(1206, 680));
    const QRect screen = window->screen()->availableGeometry();
    // A tolerance of 2 covers the rounding that halving odd differences between the window and
    // screen sizes can cause.
    QVERIFY((window->geometry().center() - screen.center()).manhattanLength() <= 2); // centred
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
