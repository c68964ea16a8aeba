// The window's first frame, the tray icon with its menu, the window buttons and the caption strip of
// the frameless window.
#include "app/localization.h"
#include "desktop/tray.h"
#include "root/my_app.h"
#include "router/app_router.h"
#include "services/storage.h"
#include "shell/window_shell.h"
#include "test_support.h"
#include "widgets/window_buttons.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// A started console and its tray; logged in, it starts on the frame instead of the login page.
struct Console
{
    explicit Console(bool loggedIn = false)
    {
        Storage::setString(QStringLiteral("app_first"), QStringLiteral(" 1"));
        if (loggedIn)
            Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        window = root.start();
        // The tray comes once the window's first frame is shown; the tests check that it came.
        if (QTest::qWaitFor([] { return SystemTray::instance() != nullptr; }))
            tray = SystemTray::instance();
    }
    QAction *action(const char *name) const { return tray->menu()->findChild<QAction *>(QString::fromLatin1(name)); }

    TempStore store;
    SimBackend backend;
    MyApp root;
    MainWindow *window = nullptr;
    SystemTray *tray = nullptr;
};

// A plain top-level window holding the buttons, so they act on it.
struct ButtonHost
{
    ButtonHost()
    {
        host.resize(400, 200);
        buttons = new WindowButtons(&host);
        host.show();
    }
    QWidget host;
    WindowButtons *buttons = nullptr;
};

// Whether no window is left open that would keep the program running.
bool noWindowLeft()
{
    if (!QGuiApplication::quitOnLastWindowClosed())
        return false;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(), [](QWidget *w) {
        return w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
    });
}

} // namespace

class TestWindowChrome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstFrameShowsTheWholeWindow_data();
    void firstFrameShowsTheWholeWindow();
    void trayComesWithTheFirstFrame_data();
    void trayComesWithTheFirstFrame();
    void trayMenuEntries();
    void trayWorksWithoutSystemTray();
    void trayBringsWindowBack_data();
    void trayBringsWindowBack();
    void trayOtherIconEventsIgnored();
    void trayInertEntriesChangeNothing();
    void trayQuitClosesWindow();

    void minimizeButton();
    void maximizeRestoreButton();
    void closeButton();
    void buttonColours();

    void dragAreaMovesWindowByHand();
};

void TestWindowChrome::firstFrameShowsTheWholeWindow_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("login page first") << false;
    QTest::newRow("frame first") << true;
}

// The backing store is made before the window is shown, so the first paint does not repaint the
// window as a whole by itself: what it left in the store must be the whole window, as drawn afresh.
void TestWindowChrome::firstFrameShowsTheWholeWindow()
{
    QFETCH(bool, loggedIn);
    Console console(loggedIn);
    QVERIFY(console.tray); // the first frame is shown
    QBackingStore *store = console.window->backingStore();
    QVERIFY(store);
    QCOMPARE(store->size(), console.window->size());
    const QPaintDevice *device = store->paintDevice();
    QVERIFY(device && device->devType() == QInternal::Image);
    // Compared between events: a blinking caret or a page's reply may have asked for a repaint
    // that the store has not had yet.
    const auto shownAsDrawn = [&] {
        const QImage shown = static_cast<const QImage *>(device)->convertToFormat(QImage::Format_RGB32);
        return shown == console.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QTRY_VERIFY(shownAsDrawn());
}

void TestWindowChrome::trayComesWithTheFirstFrame_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("login page first") << false;
    QTest::newRow("frame first") << true;
}

void TestWindowChrome::trayComesWithTheFirstFrame()
{
    QFETCH(bool, loggedIn);
    Console console(loggedIn);
    QVERIFY(console.window->isVisible());
    QVERIFY(console.tray);
    QCOMPARE(console.tray->parent(), console.window);
    QCOMPARE(router().location(), loggedIn ? QStringLiteral("/home") : QStringLiteral("/login"));
}

void TestWindowChrome::trayMenuEntries()
{
    Console console;
    QVERIFY(console.tray);
    QMenu *menu = console.tray->menu();
    QVERIFY(menu);
    QCOMPARE(console.tray->icon()->contextMenu(), menu);
    QStringList entries;
    for (QAction *action : menu->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
    }
    const QStringList expected = {"打开主面板", "打开网页版", "|",        "设置", "检测更新",
                                  "|",          "关于",       "帮助中心", "|",    "退出"};
    QCOMPARE(entries, expected);
    QVERIFY(!console.tray->icon()->icon().isNull());
    QVERIFY(!console.tray->icon()->icon().pixmap(16, 16).isNull());
    QCOMPARE(console.tray->icon()->toolTip(), QString());
}

void TestWindowChrome::trayWorksWithoutSystemTray()
{
    // Offscreen there is no tray: the icon is not shown, the console starts all the same.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    Console console;
    QVERIFY(!console.tray->isInstalled());
    QVERIFY(console.window->isVisible());
    QCOMPARE(router().location(), QStringLiteral("/login"));
}

void TestWindowChrome::trayBringsWindowBack_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("byIconClick");
    QTest::newRow("minimised, menu entry") << "minimised" << false;
    QTest::newRow("hidden, menu entry") << "hidden" << false;
    QTest::newRow("minimised, left click") << "minimised" << true;
    QTest::newRow("hidden, left click") << "hidden" << true;
}

void TestWindowChrome::trayBringsWindowBack()
{
    QFETCH(QString, state);
    QFETCH(bool, byIconClick);
    Console console;
    if (state == QLatin1String("minimised"))
        console.window->showMinimized();
    else
        console.window->hide();
    QVERIFY(console.window->isMinimized() || !console.window->isVisible());

    if (byIconClick)
        Q_EMIT console.tray->icon()->activated(QSystemTrayIcon::Trigger);
    else
        console.action("trayOpenMainPanel")->trigger();

    QVERIFY(console.window->isVisible());
    QVERIFY(!console.window->isMinimized());
    QCOMPARE(console.window->size(), QSize(1206, 720));
}

void TestWindowChrome::trayOtherIconEventsIgnored()
{
    Console console;
    console.window->hide();
    for (auto reason : {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Context,
                        QSystemTrayIcon::Unknown})
        Q_EMIT console.tray->icon()->activated(reason);
    QVERIFY(!console.window->isVisible());
}

void TestWindowChrome::trayInertEntriesChangeNothing()
{
    Console console;
    const QRect geometry = console.window->geometry();
    for (const char *name : {"trayOpenWeb", "traySettings", "trayCheckUpdates", "trayAbout", "trayHelpCenter"}) {
        QAction *action = console.action(name);
        QVERIFY2(action, name);
        action->trigger();
    }
    QCoreApplication::processEvents();
    QVERIFY(console.window->isVisible());
    QVERIFY(!console.window->isMinimized());
    QCOMPARE(console.window->geometry(), geometry);
    QCOMPARE(router().location(), QStringLiteral("/login"));
}

void TestWindowChrome::trayQuitClosesWindow()
{
    Console console;
    console.action("trayQuit")->trigger();
    QVERIFY(!console.window->isVisible());
    QVERIFY(noWindowLeft()); // with the last window gone the program ends
}

void TestWindowChrome::minimizeButton()
{
    ButtonHost h;
    QTest::mouseClick(h.buttons->minimizeButton(), Qt::LeftButton);
    QVERIFY(h.host.isMinimized());
}

void TestWindowChrome::maximizeRestoreButton()
{
    Localization::instance().switchLanguage(QStringLiteral("en"), false);
    ButtonHost h;
    WindowButton *maximize = h.buttons->maximizeButton();
    QVERIFY(!maximize->showsRestore());
    QCOMPARE(maximize->accessibleName(), QStringLiteral("Maximize"));

    QTest::mouseClick(maximize, Qt::LeftButton);
    QVERIFY(h.host.isMaximized());
    QVERIFY(maximize->showsRestore());
    QCOMPARE(maximize->accessibleName(), QStringLiteral("Restore"));
    // Read in the language of the moment.
    Localization::instance().switchLanguage(QStringLiteral("zh"), false);
    QCOMPARE(maximize->accessibleName(), QStringLiteral("还原"));

    QTest::mouseClick(maximize, Qt::LeftButton);
    QVERIFY(!h.host.isMaximized());
    QVERIFY(!maximize->showsRestore());

    // The symbol follows the window whoever changes its state.
    h.host.showMaximized();
    QTRY_VERIFY(maximize->showsRestore());
    h.host.showNormal();
    QTRY_VERIFY(!maximize->showsRestore());
}

void TestWindowChrome::closeButton()
{
    // In the console the close button ends the program.
    Console console;
    auto *close = console.window->findChild<WindowButton *>(QStringLiteral("windowCloseButton"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!console.window->isVisible());
    QVERIFY(noWindowLeft());
}

void TestWindowChrome::buttonColours()
{
    ButtonHost h;
    const QColor grey(0xFFBDBDBD);
    const QColor icon(0xFF757575);
    for (WindowButton *button : {h.buttons->minimizeButton(), h.buttons->maximizeButton(), h.buttons->closeButton()}) {
        // At rest the window shows through.
        const QColor windowColour = h.host.palette().color(QPalette::Window);
        QCOMPARE(button->grab().toImage().pixelColor(1, 1), windowColour);

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &enter);
        QVERIFY(button->isHovered());
        const QImage hovered = button->grab().toImage();
        QCOMPARE(hovered.pixelColor(1, 1), grey);
        QCOMPARE(hovered.pixelColor(hovered.width() - 2, hovered.height() - 2), grey);

        // The symbol is drawn in the icon grey: its darkest pixel is that grey (the close cross is
        // antialiased, so allow a little blending with the background).
        QColor darkest = grey;
        for (int y = 0; y < hovered.height(); ++y) {
            for (int x = 0; x < hovered.width(); ++x) {
                const QColor c = hovered.pixelColor(x, y);
                if (c.lightness() < darkest.lightness())
                    darkest = c;
            }
        }
        QVERIFY2(std::abs(darkest.red() - icon.red()) <= 16 && std::abs(darkest.green() - icon.green()) <= 16 &&
                     std::abs(darkest.blue() - icon.blue()) <= 16,
                 qPrintable(button->objectName() + QLatin1Char(' ') + darkest.name()));

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QVERIFY(!button->isHovered());
        QCOMPARE(button->grab().toImage().pixelColor(1, 1), windowColour);
    }
}

void TestWindowChrome::dragAreaMovesWindowByHand()
{
    QWidget host;
    host.resize(500, 300);
    auto *area = new WindowDragArea(&host);
    area->setGeometry(0, 0, 500, 40);
    host.move(100, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    const auto send = [area](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, area->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    };
    const QPoint start = host.pos();
    send(QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(area->isMovingManually());
    // Each move is measured from where the pointer grabbed the window.
    QMouseEvent move1(QEvent::MouseMove, QPoint(60, 20), area->mapToGlobal(QPoint(50, 20)) + QPoint(10, 0),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move1);
    QCOMPARE(host.pos(), start + QPoint(10, 0));
    const QPoint grabbedGlobal = area->mapToGlobal(QPoint(50, 20)) - QPoint(10, 0); // before the first move
    QMouseEvent move2(QEvent::MouseMove, QPoint(0, 0), grabbedGlobal + QPoint(-30, 45), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(area, &move2);
    QCOMPARE(host.pos(), start + QPoint(-30, 45));
    send(QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!area->isMovingManually());

    // Moves without the button held, or with the right button, do nothing.
    const QPoint rest = host.pos();
    send(QEvent::MouseMove, {200, 20}, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, {50, 20}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {250, 30}, Qt::NoButton, Qt::RightButton);
    QCOMPARE(host.pos(), rest);

    // A maximised window stays where it is.
    host.showMaximized();
    QTRY_VERIFY(host.isMaximized());
    const QPoint maximisedAt = host.pos();
    send(QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {90, 60}, Qt::NoButton, Qt::LeftButton);
    QVERIFY(!area->isMovingManually());
    QCOMPARE(host.pos(), maximisedAt);
}

QTEST_MAIN(TestWindowChrome)
#include "tst_window_chrome.moc"
